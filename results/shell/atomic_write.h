// The one careful way the results program writes a whole file (reports, HTML pages, data
// files, the master and name files): the contents go to a temporary file in the target's
// own folder, which is flushed, synced to the disk and closed, then renamed over the
// target, and the folder is synced. Every step is checked. A failure before the rename
// leaves the previous file exactly as it was and removes the temporary file, so a full
// disk or a read-only folder never leaves a file cut short.
#pragma once
#include <cstdio>
#include <string>

#include "results/shell/files.h"

// The steps of a write, in order.
enum class WriteStep {
  kCreate,      // the temporary file in the target's folder
  kWrite,       // the contents (a failed write or flush of the stream)
  kSyncFile,    // fsync of the temporary file
  kClose,       // its close
  kRename,      // the rename over the target
  kSyncFolder,  // fsync of the folder, so the rename itself is on the disk
};

// What went wrong: the step and the system's error number.
struct WriteFailure {
  WriteStep step = WriteStep::kCreate;
  int error = 0;
};

// Test seam: called before each step with the file concerned; a non-zero result is taken
// as the system's error of that step. Crash tests end the process there instead.
using WriteStepHook = int (*)(WriteStep step, const std::string& target);
void set_write_step_hook(WriteStepHook hook);

// Flush and fsync of a file written in place (a master file record), through the same
// step hook (kSyncFile with the stream's name). False with the system's error in `error`.
bool sync_stream(Stream& stream, int& error);

// The first half of a commit: the stream's write errors, flush, fsync, close. False with
// `failure` set when a step failed (the stream is closed either way).
bool finish_temp_file(Stream& temp, const std::string& target, WriteFailure& failure);
// The second half: renames the finished temporary file over the target and syncs the
// folder. False with `failure` set when a step failed.
bool move_into_place(const std::string& temp_name, const std::string& target,
                     WriteFailure& failure);

// A whole file being written. The stream writes to a temporary file beside the target;
// commit() puts it in place. An AtomicFile that goes away uncommitted (an error, F5)
// removes its temporary file and leaves the target untouched.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts writing `target`. mode as for a stream: "w"/"wt" text, "wb" binary; "a", "at"
  // or "a+t" start from a copy of the target's present contents (appending). False with
  // failure() set when the temporary file cannot be made.
  bool open(const std::string& target, const char* mode);
  bool is_open() const { return stream_.is_open(); }
  Stream& stream() { return stream_; }
  const std::string& target() const { return target_; }
  // Puts the written contents in place; false with failure() set (the target then stays
  // as it was, unless only the final folder sync failed).
  bool commit();
  // Drops what was written; the target stays as it was.
  void abandon();
  const WriteFailure& failure() const { return failure_; }

 private:
  Stream stream_;
  std::string target_;
  std::string temp_name_;
  WriteFailure failure_;
};

// Explains on the console that `target` could not be written: the file, the system's
// reason, and whether the previous file is still there.
void report_write_failure(const std::string& target, const WriteFailure& failure);
// AtomicFile::open; when it fails, the explanation, a confirmation, and back to the main
// menu.
AtomicFile open_atomic_or_return(const std::string& target, const char* mode);
// AtomicFile::commit; when it fails, the explanation, a confirmation, and back to the
// main menu.
void commit_or_return(AtomicFile& file);

// Whether a file can be created in the folder (the working folder at start); false with
// the system's error number in `error`.
bool folder_writable(const std::string& folder, int& error);
