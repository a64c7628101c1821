/*
 * Helpers shared by the data-file writers: reading fixed-size record fields, opening a finished
 * file in its associated program, committing an atomic write with a confirmed failure report, and
 * a Y/N question before a certificate document is opened.
 */
#include "results/reports/data_files.h"

#include <cstring>

#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/process.h"
#include "results/shell/sjis.h"

std::string record_text(const char* field, std::size_t size) {
  // strnlen stops at the first NUL or at size, so a field filled to its full size with no
  // terminator still yields at most size bytes.
  return std::string(field, strnlen(field, size));
}

void open_written_file(const char* file) {
  const int error = shell_open(file);
  if (error == 0) return;
  con_print("\n\"%s\" を開けません\n%s\n", file, utf8_to_cp932(std::strerror(error)).c_str());
  wait_confirm();
}

AtomicFile open_data_file(const char* file) { return open_atomic_or_return(file, "w"); }

bool close_written_file(AtomicFile& out) {
  if (out.commit()) return true;
  report_write_failure(out.target(), out.failure());
  wait_confirm();
  return false;
}

void confirm_merge_file_then_open(void (*open_document)()) {
  move_cursor(22, 10);
  const int answer = ask_choice("この差し込みファイルでよろしいですか？（Y / N）", "YyNn");
  if ((answer == 'Y' || answer == 'y') && open_document != nullptr) open_document();
}
