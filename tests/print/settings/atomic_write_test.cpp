// Whole-file replacement in txp's settings layer: the new bytes arrive complete, and a failure
// at any step (injected through the step check) keeps the previous file and leaves no
// temporary file behind.
#include "print/settings/atomic_write.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace txp;

namespace {

// Each test gets a fresh folder of its own under /tmp, removed in TearDown, so Files() can require
// that exactly the target file is left and no temporary file lingers beside it.
class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/txp-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // mkdtemp fills in the XXXXXX of pattern in place, so dir_ takes the name of the folder it
    // created.
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Lists every entry of the folder, leftovers included; the tests compare it only with a single
  // name or with nothing, so the listing order does not matter.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  fs::path dir_;
};

TEST_F(AtomicWrite, ReplacesTheWholeFileKeepingItsPermissions) {
  const fs::path file = dir_ / "TXP.ini";
  // The old contents are longer than the new ones, so a write that did not truncate would leave a
  // visible tail behind the new bytes.
  std::ofstream(file, std::ios::binary) << "old contents that are longer than the new ones";
  ::chmod(file.c_str(), 0640);
  WriteFailure failure;
  // The length 12 is given explicitly, so the embedded NUL and the bytes after it are part of the
  // data; the CR LF also checks that no line-end translation happens.
  ASSERT_TRUE(WriteFileAtomically(file, std::string("new\r\n\0bytes", 12), &failure));
  EXPECT_EQ(Read(file), std::string("new\r\n\0bytes", 12));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Files(), std::vector<std::string>{"TXP.ini"});
}

TEST_F(AtomicWrite, AFailureAtAnyStepBeforeTheRenameKeepsTheOldFileAndNoTemporaryOne) {
  const fs::path file = dir_ / "TXP.ini";
  // The check is asked once per step in the order listed, so failing at a step means exactly
  // static_cast<int>(step) + 1 checks (Create counts 1, Rename counts 5) and nothing after it
  // runs.
  for (WriteStep step : {WriteStep::Create, WriteStep::Write, WriteStep::SyncFile,
                         WriteStep::Close, WriteStep::Rename}) {
    // Each round starts again from the same old file, so a leftover from an earlier round cannot
    // hide a failure.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "old";
    WriteFailure failure;
    int checks = 0;
    const bool ok = WriteFileAtomically(file, "new", &failure, [&](WriteStep s) {
      ++checks;
      // Any nonzero return counts as the failure of that step; here only the chosen step reports
      // ENOSPC and every other step goes on.
      return s == step ? ENOSPC : 0;
    });
    const int n = static_cast<int>(step);
    EXPECT_FALSE(ok) << n;
    EXPECT_EQ(failure.step, step) << n;
    EXPECT_EQ(failure.error, ENOSPC) << n;
    EXPECT_EQ(checks, n + 1) << "no step after the failed one: " << n;
    EXPECT_EQ(Read(file), "old") << n;
    EXPECT_EQ(Files(), std::vector<std::string>{"TXP.ini"}) << n;
  }
}

// The folder sync comes after the rename, so its failure is still reported as a failure even
// though the new contents are already in the file.
TEST_F(AtomicWrite, AFailedFolderSyncIsReportedAfterTheNewFileIsInPlace) {
  const fs::path file = dir_ / "TXP.ini";
  std::ofstream(file, std::ios::binary) << "old";
  WriteFailure failure;
  EXPECT_FALSE(WriteFileAtomically(file, "new", &failure,
                                   [](WriteStep s) { return s == WriteStep::SyncFolder ? EIO : 0; }));
  EXPECT_EQ(failure.step, WriteStep::SyncFolder);
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Files(), std::vector<std::string>{"TXP.ini"});
}

// The parent folder does not exist, so the very first step fails with the system's ENOENT and
// nothing at all is created in dir_.
TEST_F(AtomicWrite, AFolderThatCannotTakeTheFileFailsWithTheSystemsReason) {
  const fs::path file = dir_ / "missing" / "TXP.ini";
  WriteFailure failure;
  EXPECT_FALSE(WriteFileAtomically(file, "new", &failure));
  EXPECT_EQ(failure.step, WriteStep::Create);
  EXPECT_EQ(failure.error, ENOENT);
  EXPECT_TRUE(Files().empty());
}

}  // namespace
