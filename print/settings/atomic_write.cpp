/*
 * Replaces a file by writing the bytes to a hidden temporary file beside it, syncing and closing
 * that file, renaming it over the target and then syncing the folder. Before each step the
 * optional check may fail it. A failure before the rename deletes the temporary file, closing it
 * first when needed, and every failure reports its step and an error number.
 */
#include "print/settings/atomic_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace txp {

namespace {

// The permissions a new file gets: those of the file it replaces, else the usual ones.
mode_t NewFileMode(const std::filesystem::path& target) {
  struct stat st {};
  // An existing target keeps its permission bits; otherwise the file gets 0666 less the umask,
  // which is 0644 under umask 022.
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // umask can only be read by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Loops over partial writes and retries on EINTR; returns 0 on success or the errno.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;  // some file systems cannot
  ::close(fd);
  return error;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         WriteFailure* failure, const WriteStepCheck& check) {
  auto injected = [&](WriteStep step) { return check ? check(step) : 0; };
  auto fail = [&](WriteStep step, int error) {
    // An error of 0 is reported as EIO, so every failure carries a non-zero number.
    if (failure) *failure = {step, error != 0 ? error : EIO};
    return false;
  };
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // A hidden name in the same folder, so the rename never crosses file systems.
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  std::string temp = (folder / name).string();
  if (int error = injected(WriteStep::Create)) return fail(WriteStep::Create, error);
  // mkostemp fills in the X's of temp in place, so temp then names the real file for unlink and
  // rename.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(WriteStep::Create, errno);
  ::fchmod(fd, NewFileMode(target));

  // Before the rename a failed step closes and removes the temporary file.
  auto abandon = [&](WriteStep step, int error, bool open) {
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    return fail(step, error);
  };
  int error = injected(WriteStep::Write);
  if (error == 0) error = WriteAll(fd, bytes);
  if (error != 0) return abandon(WriteStep::Write, error, true);
  error = injected(WriteStep::SyncFile);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) return abandon(WriteStep::SyncFile, error, true);
  error = injected(WriteStep::Close);
  if (error != 0) return abandon(WriteStep::Close, error, true);
  // Passes open = false so the descriptor is not closed a second time.
  if (::close(fd) != 0) return abandon(WriteStep::Close, errno, false);
  error = injected(WriteStep::Rename);
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) return abandon(WriteStep::Rename, error, false);
  error = injected(WriteStep::SyncFolder);
  if (error == 0) error = SyncFolder(folder);
  // The rename has already happened, so nothing is removed and the target holds the new bytes.
  if (error != 0) return fail(WriteStep::SyncFolder, error);
  return true;
}

}  // namespace txp
