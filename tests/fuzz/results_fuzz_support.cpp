#include "results_fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "results/shell/files.h"
#include "results/shell/output_kind.h"
#include "results/shell/stops.h"
#include "results/shell/virtual_console.h"

namespace fuzz {
namespace {

const char* const kSampleFiles[] = {"EKI.TXT", "BUMON.TXT", "TEAM.TXT", "SENSYU.TXT", "OPTION.TXT"};

std::string sample_file(const std::string& name) {
  std::ifstream in(std::string(SAMPLE_RACE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string& race_folder() {
  static std::string folder;
  return folder;
}

// The folder goes with the process (the replay test leaves nothing behind), unless
// FUZZ_KEEP_FOLDER is set (to look at what a run wrote).
void remove_race_folder() {
  if (std::getenv("FUZZ_KEEP_FOLDER") != nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(race_folder(), ignored);
}

}  // namespace

void set_up_race_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  static StopsThrow stops_throw;
  char folder[] = "/tmp/hakobu-fuzz-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  race_folder() = folder;
  std::atexit(remove_race_folder);
  for (const char* name : kSampleFiles) restore_sample_file(name);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("VISUAL", "true", 1);  // a report file "opened for viewing" comes straight back
  set_out_kind_no(1);           // reports go to the file, never to a print command
}

std::vector<std::string> split_input(const std::uint8_t* data, std::size_t size, std::size_t count) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() + 1 < count) {
    std::size_t at = input.find("~~~~", start);
    // Only a line of its own separates.
    while (at != std::string::npos &&
           !((at == 0 || input[at - 1] == '\n') &&
             (at + 4 == input.size() || input[at + 4] == '\n' || input[at + 4] == '\r'))) {
      at = input.find("~~~~", at + 1);
    }
    if (at == std::string::npos) break;
    parts.push_back(input.substr(start, at - start));
    start = at + 4;
    if (start < input.size() && input[start] == '\r') ++start;
    if (start < input.size() && input[start] == '\n') ++start;
  }
  parts.push_back(input.substr(start));
  return parts;
}

// The race folder is the current folder only while an operation runs: libFuzzer reads
// and writes its corpus by relative names in between.
static std::string in_folder(const std::string& name) { return race_folder() + "/" + name; }

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(in_folder(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void restore_sample_file(const std::string& name) { write_file(name, sample_file(name)); }

std::string read_file(const std::string& name) {
  std::ifstream in(in_folder(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void remove_if_there(const std::string& name) { std::filesystem::remove(in_folder(name)); }

void run(const std::function<void()>& operation, const std::string& keys) {
  const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0 || ::chdir(race_folder().c_str()) != 0) std::abort();
  ScopedVirtualConsole console;
  console->feed_text(keys);
  try {
    operation();
  } catch (const BackToMainMenu&) {
  } catch (const StopReached&) {
  } catch (const VirtualConsole::KeysExhausted&) {
  }
  // FUZZ_SHOW_SCREEN=1 shows where each run ended (to see what a target reaches).
  if (std::getenv("FUZZ_SHOW_SCREEN") != nullptr) {
    std::fprintf(stderr, "%s\n", console->screen_text().c_str());
  }
  close_all(false);
  if (::fchdir(previous) != 0) std::abort();
  ::close(previous);
}

}  // namespace fuzz
