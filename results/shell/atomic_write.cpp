/*
 * Writes a file completely or not at all. AtomicFile::open creates a hidden temporary beside the
 * target, and the caller writes through stream(). commit then flushes, syncs and closes the
 * temporary, renames it over the target and syncs the folder. A hook set with set_write_step_hook
 * can make any step fail, and each failure records its step and an errno in failure(). abandon,
 * also run by the destructor and by move assignment, closes the stream and deletes any temporary
 * still owned. open_atomic_or_return and commit_or_return turn a failure into a console report and
 * a return to the main menu.
 */
#include "results/shell/atomic_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "results/shell/console.h"
#include "results/shell/sjis.h"
#include "results/shell/stops.h"

namespace {

WriteStepHook g_hook = nullptr;

// The injected error of a step, 0 when the step is to run.
int injected(WriteStep step, const std::string& target) {
  return g_hook != nullptr ? g_hook(step, target) : 0;
}

// An error of 0 becomes EIO, so a recorded failure always has a reason to print.
bool fail(WriteFailure& failure, WriteStep step, int error) {
  failure.step = step;
  failure.error = error != 0 ? error : EIO;
  return false;
}

// The folder part of an operating-system path ("." for a bare name).
std::string folder_of(const std::string& os_name) {
  const std::size_t slash = os_name.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/MAST" gives "/", "a/b/MAST" gives "a/b" and "MAST" gives ".".
  return slash == 0 ? "/" : os_name.substr(0, slash);
}

// The permissions a new file gets: those of the file it replaces, else the usual ones.
mode_t new_file_mode(const std::string& os_target) {
  struct stat st {};
  // Only the permission bits of the replaced file are kept, not its file type.
  if (::stat(os_target.c_str(), &st) == 0) return st.st_mode & 07777;
  // umask can only be read by setting it, so it is set to 0 and immediately restored.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool sync_folder(const std::string& os_folder) {
  const int fd = ::open(os_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  // close may change errno, so the fsync error is put back for callers that read errno.
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

// Copies the target's present bytes into the new file (appending); false on a read or
// write failure. A missing target is an empty one.
bool copy_present_contents(const std::string& os_target, std::FILE* out) {
  std::FILE* in = std::fopen(os_target.c_str(), "rbe");
  // ENOENT means there is nothing to copy yet, which counts as success; any other open error
  // fails.
  if (in == nullptr) return errno == ENOENT;
  char buffer[8192];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (std::fwrite(buffer, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  if (std::ferror(in)) ok = false;
  const int error = errno;
  std::fclose(in);
  errno = error;
  return ok;
}

}  // namespace

void set_write_step_hook(WriteStepHook hook) { g_hook = hook; }

bool sync_stream(Stream& stream, int& error) {
  error = injected(WriteStep::kSyncFile, stream.name());
  if (error == 0 && !stream.sync()) {
    // A failed sync reports an earlier write error of the stream first, then errno, then EIO.
    error = stream.write_error() != 0 ? stream.write_error() : errno;
    if (error == 0) error = EIO;
  }
  return error == 0;
}

bool finish_temp_file(Stream& temp, const std::string& target, WriteFailure& failure) {
  int error = injected(WriteStep::kWrite, target);
  // flush pushes buffered data out so that a full disk shows here, before the file is synced.
  if (error == 0 && (!temp.flush() || temp.has_error())) {
    error = temp.write_error() != 0 ? temp.write_error() : EIO;
  }
  if (error != 0) {
    temp.close();
    return fail(failure, WriteStep::kWrite, error);
  }
  if (!sync_stream(temp, error)) {
    temp.close();
    return fail(failure, WriteStep::kSyncFile, error);
  }
  error = injected(WriteStep::kClose, target);
  // Closing can report a delayed write error, so its result is checked too.
  if (error == 0 && temp.close() != 0) error = errno;
  if (error != 0) {
    temp.close();
    return fail(failure, WriteStep::kClose, error);
  }
  return true;
}

bool move_into_place(const std::string& temp_name, const std::string& target,
                     WriteFailure& failure) {
  int error = injected(WriteStep::kRename, target);
  // The temporary sits in the target's folder, so the rename replaces the target in one step.
  if (error == 0 && !rename_file(temp_name, target)) error = errno;
  if (error != 0) return fail(failure, WriteStep::kRename, error);
  error = injected(WriteStep::kSyncFolder, target);
  // Syncing the folder makes the rename itself reach the disk, not only the file's bytes.
  if (error == 0 && !sync_folder(folder_of(os_file_name(target)))) error = errno;
  if (error != 0) return fail(failure, WriteStep::kSyncFolder, error);
  return true;
}

// ---------------------------------------------------------------------------------------
// AtomicFile

AtomicFile::~AtomicFile() { abandon(); }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : stream_(std::move(other.stream_)),
      target_(std::move(other.target_)),
      temp_name_(std::move(other.temp_name_)),
      failure_(other.failure_) {
  // The moved-from object gives up the temporary, so only this object deletes it.
  other.temp_name_.clear();
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    // Any temporary this object already owns is deleted before it takes the other's.
    abandon();
    stream_ = std::move(other.stream_);
    target_ = std::move(other.target_);
    temp_name_ = std::move(other.temp_name_);
    failure_ = other.failure_;
    other.temp_name_.clear();
  }
  return *this;
}

bool AtomicFile::open(const std::string& target, const char* mode) {
  abandon();
  target_ = target;
  failure_ = WriteFailure{};
  const std::string os_target = os_file_name(target);
  const std::string os_folder = folder_of(os_target);
  // A hidden name in the same folder, so the rename never crosses file systems.
  const std::size_t slash = os_target.rfind('/');
  const std::string base = slash == std::string::npos ? os_target : os_target.substr(slash + 1);
  // For a bare name B the pattern is ".B.XXXXXX" in the current folder, and for dir/B it is
  // "dir/.B.XXXXXX"; mkostemp replaces the Xs.
  std::string pattern = (os_folder == "." && slash == std::string::npos ? "" : os_folder + "/") +
                        "." + base + ".XXXXXX";
  int error = injected(WriteStep::kCreate, target);
  if (error != 0) return fail(failure_, WriteStep::kCreate, error);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return fail(failure_, WriteStep::kCreate, errno);
  ::fchmod(fd, new_file_mode(os_target));
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) {
    error = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    return fail(failure_, WriteStep::kCreate, error);
  }
  // Stored in the same encoding as target names, since remove_file and rename_file are called with
  // it.
  temp_name_ = utf8_to_cp932(pattern);
  // A mode without 'b' makes the stream a text stream.
  stream_ = adopt_stream(file, temp_name_, std::strchr(mode, 'b') == nullptr);
  // An append mode starts the temporary with the target's current bytes, so commit leaves the old
  // contents followed by the new.
  if (mode[0] == 'a' && !copy_present_contents(os_target, file)) {
    error = errno;
    abandon();
    return fail(failure_, WriteStep::kWrite, error);
  }
  return true;
}

bool AtomicFile::commit() {
  // Committing with no open temporary, or a second time, fails with EBADF at the create step.
  if (temp_name_.empty()) return fail(failure_, WriteStep::kCreate, EBADF);
  if (!finish_temp_file(stream_, target_, failure_) ||
      !move_into_place(temp_name_, target_, failure_)) {
    // After a failed folder sync the rename has already happened, so the temporary name is now the
    // target's and must not be removed.
    if (failure_.step != WriteStep::kSyncFolder) abandon();
    temp_name_.clear();
    return false;
  }
  temp_name_.clear();
  return true;
}

void AtomicFile::abandon() {
  stream_.close();
  // Clearing the name makes a later abandon, including the destructor after commit, leave the file
  // alone.
  if (!temp_name_.empty()) {
    remove_file(temp_name_);
    temp_name_.clear();
  }
}

// ---------------------------------------------------------------------------------------
// The organiser's side

void report_write_failure(const std::string& target, const WriteFailure& failure) {
  const std::string reason = utf8_to_cp932(std::strerror(failure.error));
  con_print("\n%s を書き込めませんでした\n理由: %s\n", target.c_str(), reason.c_str());
  // At this step the new file is already in place and only its reaching the disk is unconfirmed,
  // so the message about the previous file is not shown.
  if (failure.step == WriteStep::kSyncFolder) {
    con_print("ディスクへの保存を確認できませんでした\n");
    return;
  }
  // A failure before the rename leaves the target as it was, so an existing target still holds its
  // old contents.
  if (file_exists(target)) con_print("前の %s はそのまま残っています\n", target.c_str());
  con_print("ディスクの空きと、フォルダに書き込めるかを確かめてください\n");
}

AtomicFile open_atomic_or_return(const std::string& target, const char* mode) {
  AtomicFile file;
  if (!file.open(target, mode)) {
    report_write_failure(target, file.failure());
    wait_confirm();
    back_to_main_menu();
  }
  return file;
}

void commit_or_return(AtomicFile& file) {
  if (file.commit()) return;
  report_write_failure(file.target(), file.failure());
  wait_confirm();
  back_to_main_menu();
}

bool folder_writable(const std::string& folder, int& error) {
  AtomicFile probe;
  // An empty folder or "." probes the current folder with a bare name.
  const std::string target = folder.empty() || folder == "." ? std::string("hakobu32.probe")
                                                             : folder + "/hakobu32.probe";
  error = 0;
  if (probe.open(target, "wb")) return true;  // the probe is removed unwritten
  error = probe.failure().error;
  return false;
}
