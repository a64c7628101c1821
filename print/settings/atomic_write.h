// The one careful way txp replaces a whole file (TXP.ini, the stored values of a key): the
// bytes go to a temporary file in the target's own folder, which is written, synced to the
// disk and closed, then renamed over the target, and the folder is synced. Every step is
// checked; a failure before the rename leaves the previous file as it was and removes the
// temporary file.
#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace txp {

// The steps of a write, in order.
enum class WriteStep {
  Create,      // the temporary file in the target's folder
  Write,       // the bytes
  SyncFile,    // fsync of the temporary file
  Close,       // its close
  Rename,      // the rename over the target
  SyncFolder,  // fsync of the folder, so the rename itself is on the disk
};

// What went wrong: the step and the system's error number.
struct WriteFailure {
  WriteStep step = WriteStep::Create;
  int error = 0;
};

// For tests: called before each step; a non-zero result is taken as that step's error.
using WriteStepCheck = std::function<int(WriteStep step)>;

// Replaces `target` with `bytes`. False with `failure` (when given) set when a step failed;
// the target then stays as it was unless only the final folder sync failed.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         WriteFailure* failure = nullptr, const WriteStepCheck& check = {});

}  // namespace txp
