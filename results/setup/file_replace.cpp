/*
 * Replaces a file in one step: replace_with finishes the temporary file, then moves it over the
 * target. Each step is reported to an optional test probe, and any failure is fatal. TempFileGuard
 * deletes an abandoned temporary file unless release() cleared its name.
 */
#include "results/setup/file_replace.h"

#include "results/shell/atomic_write.h"
#include "results/shell/stops.h"

namespace {

WriteProbe g_probe = nullptr;

[[noreturn]] void replacement_failed(const std::string& target, const WriteFailure& failure) {
  report_write_failure(target, failure);
  fatal_stop();
}

}  // namespace

void set_write_probe(WriteProbe probe) { g_probe = probe; }

void write_probe(const char* step, int count) {
  if (g_probe != nullptr) g_probe(step, count);
}

void replace_with(Stream& temp, const std::string& target) {
  // The name is taken before finish_temp_file, which closes the stream.
  const std::string temp_name = temp.name();
  WriteFailure failure;
  if (!finish_temp_file(temp, target, failure)) replacement_failed(target, failure);
  write_probe("flushed", 0);
  if (!move_into_place(temp_name, target, failure)) replacement_failed(target, failure);
  write_probe("renamed", 0);
}

TempFileGuard::~TempFileGuard() {
  if (!name_.empty() && file_exists(name_)) remove_file(name_);
}
