/*
 * Keeps the current output destination kind in one process-wide variable, stores it in
 * SELCTOUT.DAT as four little-endian bytes, and holds the replaceable destination menu.
 * load_output_kind resets the kind to file before reading, so a failed or short read leaves file
 * chosen. set_out_kind_no stores any value, but out_kind_no and destination_name read an
 * out-of-range kind as file, and save_output_kind saves what out_kind_no reports.
 */
#include "results/shell/output_kind.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "results/shell/atomic_write.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/options.h"
#include "results/shell/output.h"

namespace {

int g_out_kind = kOutFile;
DestinationMenu g_destination_menu = &destination_menu;  // a test may put its own in place

bool in_range(int kind) { return kind >= kOutPrinter && kind <= kOutClipboard; }

}  // namespace

int out_kind_no() { return in_range(g_out_kind) ? g_out_kind : kOutFile; }

void set_out_kind_no(int kind) { g_out_kind = kind; }

const char* destination_name(int kind) {
  static const char* const kNames[] = {"プリンタ", "ファイル", "クリップボード"};
  // Indexing works because the names follow kOutPrinter, kOutFile, kOutClipboard as 0, 1, 2.
  return kNames[in_range(kind) ? kind : kOutFile];
}

void load_output_kind() {
  g_out_kind = kOutFile;
  std::ifstream in(os_file_name(kSelctoutFile), std::ios::binary);
  unsigned char bytes[4] = {};
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return;
  // Low byte first: 02 00 00 00 gives 2 (clipboard); FF FF FF FF gives -1, which in_range rejects.
  auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                         static_cast<std::uint32_t>(bytes[1]) << 8 |
                                         static_cast<std::uint32_t>(bytes[2]) << 16 |
                                         static_cast<std::uint32_t>(bytes[3]) << 24);
  if (in_range(value)) g_out_kind = value;
}

// Written as a whole (atomic_write.h), so a failed write never leaves a broken
// SELCTOUT.DAT behind.
bool save_output_kind() {
  // Goes through out_kind_no, so a stored kind of 5 is saved as 1.
  auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(out_kind_no()));
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF),
                         static_cast<char>(value >> 16 & 0xFF),
                         static_cast<char>(value >> 24 & 0xFF)};
  AtomicFile out;
  if (!out.open(kSelctoutFile, "wb")) return false;
  out.stream().write(bytes, sizeof bytes);
  return out.commit();
}

std::string listfile_as_written() {
  std::string value;
  if (!option_value("LISTFILE", value)) value = kDefaultListFile;
  return value;
}

DestinationMenu set_destination_menu(DestinationMenu menu) {
  DestinationMenu previous = g_destination_menu;
  g_destination_menu = menu;
  return previous;
}

void run_destination_menu() {
  if (g_destination_menu != nullptr) {
    g_destination_menu();
  } else {
    beep();
  }
}
