#include "results/reports/live_pages.h"

#include <sys/stat.h>
#include <time.h>

#include <exception>
#include <fstream>
#include <iterator>

#include "results/compute/results_compute.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/reports/html_pages.h"
#include "results/shell/files.h"
#include "results/shell/options.h"
#include "results/shell/virtual_console.h"

namespace {

struct LiveState {
  double last_look = -1e9;   // when the files were last looked at
  double last_write = -1e9;  // when the pages were last written
  std::string stamp;         // times and sizes of the watched files at the last look
  std::uint64_t written = 0; // contents hash the pages were last written from
};

LiveState g_live;
LiveClock g_live_clock = nullptr;

constexpr double kLookSeconds = 1.0;
// Enough confirmations for every warning the computation can show before it goes on.
constexpr int kConfirmations = 64;

double now_seconds() {
  if (g_live_clock != nullptr) return g_live_clock();
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

const char* const kWatchedFiles[] = {kMastFile, kNameFile, kOptionFileName};

// Modification times (nanoseconds) and sizes of the watched files, as one text.
std::string files_stamp() {
  std::string stamp;
  for (const char* name : kWatchedFiles) {
    struct stat st {};
    if (::stat(os_file_name(name).c_str(), &st) != 0) {
      stamp += "-;";
      continue;
    }
    stamp += std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "," +
             std::to_string(st.st_size) + ";";
  }
  return stamp;
}

// Computes the results and writes both sites, on a console nobody sees. False when
// anything stopped it (the pages of that try may be partly new, each one whole).
bool write_live_pages() {
  ScopedVirtualConsole quiet;
  quiet->set_idle_poll_limit(1);
  for (int i = 0; i < kConfirmations; ++i) quiet->feed_key('Y');
  try {
    if (prepare_results(0, 0, kFurthestPoint) != 0) return false;
    write_pc_site();
    write_mobile_site();
    return true;
  } catch (...) {
    // A failed open or write returns to the main menu elsewhere; here the next change
    // tries again, and entry goes on undisturbed.
    return false;
  }
}

}  // namespace

int live_pages_interval() {
  const int seconds = option_int("HTML_LIVE", 0);
  return seconds > 0 ? seconds : 0;
}

std::uint64_t live_pages_contents_hash() {
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  bool any = false;
  for (const char* name : kWatchedFiles) {
    std::ifstream in(os_file_name(name), std::ios::binary);
    if (!in) continue;
    if (name == kMastFile) any = true;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
    hash = (hash ^ 0xFF) * 1099511628211ULL;  // file boundary
  }
  return any ? hash : 0;
}

void live_pages_tick() {
  const double now = now_seconds();
  if (now - g_live.last_look < kLookSeconds) return;
  g_live.last_look = now;
  const int interval = live_pages_interval();
  if (interval <= 0) return;
  const std::string stamp = files_stamp();
  const bool changed = stamp != g_live.stamp;
  // An unchanged stamp after a written page means nothing new; a change waits for the
  // interval, and is looked at again on every tick until then.
  if (!changed && g_live.written != 0) return;
  if (now - g_live.last_write < interval) return;
  // The race description is loaded by the first entry that needs it; until then (and
  // while it is being reloaded) there is nothing to write from.
  if (event_definition().bumon_suu <= 0) return;
  const std::uint64_t before = live_pages_contents_hash();
  if (before == 0) return;
  g_live.stamp = stamp;
  if (before == g_live.written) return;
  if (!write_live_pages()) return;
  g_live.last_write = now;
  // The computation rewrote MASTFILE.DAT: what it wrote is the state the pages show.
  g_live.written = live_pages_contents_hash();
  g_live.stamp = files_stamp();
}

void set_live_clock(LiveClock clock) {
  g_live_clock = clock;
  g_live = LiveState{};
}
