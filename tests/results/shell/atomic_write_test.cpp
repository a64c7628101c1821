// Whole-file writes: a failure at any step (injected through the step hook, or a real
// full device) leaves the previous file as it was and no temporary file behind; the
// report path says which file and why, and returns to the main menu.
#include "results/shell/atomic_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "output_test_fixture.h"
#include "results/shell/console.h"
#include "results/shell/output.h"
#include "results/shell/output_kind.h"
#include "results/shell/sjis.h"
#include "results/shell/stops.h"
#include "support/test_support.h"

namespace {

using output_test::files_in;
using output_test::OutputTest;
using output_test::u8s;
using test_support::read_bytes;
using test_support::write_bytes;

// The hook is installed as a plain function, so the step to break and the error to report travel
// to it through these two globals.
WriteStep g_failing_step = WriteStep::kCreate;
int g_failing_error = 0;

// Returns the chosen error only for the chosen step and 0 for every other one, so in the tests
// below the earlier steps go through and exactly the injected step fails.
int fail_one_step(WriteStep step, const std::string&) {
  return step == g_failing_step ? g_failing_error : 0;
}

// Makes one step fail with one error for the lifetime of the object.
class InjectedFailure {
 public:
  // The globals are set before the hook goes in, so the very first step already sees the chosen
  // failure. The destructor removes the hook at the end of each loop pass or test, so later writes
  // run normally.
  InjectedFailure(WriteStep step, int error) {
    g_failing_step = step;
    g_failing_error = error;
    set_write_step_hook(fail_one_step);
  }
  ~InjectedFailure() { set_write_step_hook(nullptr); }
};

// kRename is followed here only by kSyncFolder, which the failure loop relies on when it expects
// the new text for that step alone.
constexpr WriteStep kEveryStep[] = {WriteStep::kCreate,   WriteStep::kWrite,
                                    WriteStep::kSyncFile, WriteStep::kClose,
                                    WriteStep::kRename,   WriteStep::kSyncFolder};

class AtomicWrite : public OutputTest {
 protected:
  std::string old_text = "old\r\n";
  // Called at the start of every loop pass because the kSyncFolder pass leaves the new text in
  // OUT.TXT.
  void write_old() { write_bytes(race_.file("OUT.TXT"), old_text); }
};

TEST_F(AtomicWrite, WritesTheWholeFileAndLeavesNothingElse) {
  write_old();
  AtomicFile file;
  ASSERT_TRUE(file.open("OUT.TXT", "w"));
  file.stream().write_text("new\n");
  // Opening for "w" leaves the target untouched: only commit() puts the new text in place.
  EXPECT_EQ(read_bytes(race_.file("OUT.TXT")), old_text);  // nothing changes before commit
  ASSERT_TRUE(file.commit());
  // "new\n" comes back as "new\r\n": write_text stores line ends as CRLF.
  EXPECT_EQ(read_bytes(race_.file("OUT.TXT")), "new\r\n");
  EXPECT_EQ(files_in(race_.path()).size(), 2u);  // OUT.TXT and the tmp folder
}

TEST_F(AtomicWrite, AppendingStartsFromThePresentContents) {
  write_old();
  AtomicFile file;
  // "a+t" starts from a copy of the present contents, so "more" lands after "old\r\n".
  ASSERT_TRUE(file.open("OUT.TXT", "a+t"));
  file.stream().write_text("more\n");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_bytes(race_.file("OUT.TXT")), old_text + "more\r\n");
}

// An AtomicFile destroyed without commit() discards its temporary data.
TEST_F(AtomicWrite, AbandonedFileLeavesTheOldOne) {
  write_old();
  {
    AtomicFile file;
    ASSERT_TRUE(file.open("OUT.TXT", "w"));
    file.stream().write_text("half");
  }
  EXPECT_EQ(read_bytes(race_.file("OUT.TXT")), old_text);
  EXPECT_EQ(files_in(race_.path()).size(), 2u);
}

TEST_F(AtomicWrite, AFailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporaryOne) {
  for (WriteStep step : kEveryStep) {
    SCOPED_TRACE(static_cast<int>(step));
    write_old();
    InjectedFailure failure(step, ENOSPC);
    AtomicFile file;
    bool ok = file.open("OUT.TXT", "w");
    // With kCreate injected, open() itself fails, so commit() is skipped; failure() must still
    // name the step and the error.
    if (ok) {
      file.stream().write_text("new\n");
      ok = file.commit();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(file.failure().step, step);
    EXPECT_EQ(file.failure().error, ENOSPC);
    // Only the folder sync comes after the rename: then the new file is in place.
    EXPECT_EQ(read_bytes(race_.file("OUT.TXT")),
              step == WriteStep::kSyncFolder ? "new\r\n" : old_text);
    // The count is checked even on failure: the temporary file is gone whichever step broke.
    EXPECT_EQ(files_in(race_.path()).size(), 2u);
  }
}

TEST_F(AtomicWrite, ARealWriteErrorIsKeptWithTheSystemsReason) {
  // /dev/full refuses every write with ENOSPC. The flush forces the buffered 64 KiB block out, so
  // the error is seen and its errno kept by write_error().
  Stream full = open_stream("/dev/full", "wb");
  ASSERT_TRUE(full.is_open());
  const std::string block(1 << 16, 'x');
  full.write(block.data(), block.size());
  full.flush();
  EXPECT_TRUE(full.has_error());
  EXPECT_EQ(full.write_error(), ENOSPC);
}

TEST_F(AtomicWrite, ReportThatCannotBeWrittenNamesTheFileAndReturnsToTheMenu) {
  write_options(std::string("EDITOR=") + RECORD_ARGS_PROGRAM + "\nLISTFILE=OUT.TXT,0\n");
  // kSyncFolder is left out because after the rename the new file is already in place, so the
  // message about the previous OUT.TXT would not hold.
  for (WriteStep step : {WriteStep::kCreate, WriteStep::kWrite, WriteStep::kSyncFile,
                         WriteStep::kClose, WriteStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    write_old();
    InjectedFailure failure(step, ENOSPC);
    clear_screen();
    con_->feed_key('Y');
    EXPECT_THROW(
        {
          ASSERT_EQ(ask_output_options(false), 0);
          open_fpout().write_text("report\n");
          closefpout_and_callprt("PRINTCMD73");
        },
        BackToMainMenu);
    EXPECT_TRUE(shows(u8"OUT.TXT を書き込めませんでした")) << screen();
    EXPECT_NE(screen().find(std::strerror(ENOSPC)), std::string::npos) << screen();
    EXPECT_TRUE(shows(u8"前の OUT.TXT はそのまま残っています"));
    EXPECT_EQ(read_bytes(race_.file("OUT.TXT")), old_text);
    EXPECT_TRUE(recorded_args().empty());  // nothing handed to the viewer
    // Three entries: OUT.TXT, OPTION.TXT written above, and the tmp folder.
    EXPECT_EQ(files_in(race_.path()).size(), 3u);  // OUT.TXT, OPTION.TXT, tmp
  }
}

TEST_F(AtomicWrite, PrintedReportThatCannotBeWrittenIsNotPrinted) {
  set_out_kind_no(kOutPrinter);
  InjectedFailure failure(WriteStep::kWrite, ENOSPC);
  con_->feed_key('Y');
  EXPECT_THROW(
      {
        open_fpout().write_text("report\n");
        closefpout_and_callprt("PRINTCMD73");
      },
      BackToMainMenu);
  EXPECT_TRUE(shows(u8"を書き込めませんでした")) << screen();
  EXPECT_TRUE(recorded_args().empty());
  // With printer output, the report goes to tmp_, and the failed write leaves nothing there to
  // print.
  EXPECT_TRUE(files_in(tmp_).empty());
}

TEST_F(AtomicWrite, FolderThatCannotTakeAFileIsNoticed) {
  int error = 0;
  EXPECT_TRUE(folder_writable(".", error));
  // folder_writable() probes by creating a file, so an EROFS injected at kCreate makes it false
  // and hands the errno back through its second argument.
  EXPECT_EQ(files_in(race_.path()).size(), 1u);  // the probe leaves nothing
  InjectedFailure failure(WriteStep::kCreate, EROFS);
  EXPECT_FALSE(folder_writable(".", error));
  EXPECT_EQ(error, EROFS);
}

}  // namespace
