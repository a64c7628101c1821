// Start times: typed per division (main menu [3]) and registered as slot 0 of every team.
#include <gtest/gtest.h>

#include "compute/tiny_race.h"
#include "results/entry/start_time.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/virtual_console.h"

namespace {

using namespace tiny_race;

// Each test starts from three teams written to the master file: team 1 of division 0, team 2 of
// division 0 and team 101 of division 1. Team 1 carries its own 8:50 start and an arrival at relay
// point 1. The event's start times are 9:00 and 9:15, so team 1's start differs from its
// division's.
class StartTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    define({0, 5, 10, 15}, {"++++", "+/++"});
    event_definition().start_times[0] = t(90000);
    event_definition().start_times[1] = t(91500);
    // The 8:50 here is what the prompt of division 0 later shows as already registered, ahead of
    // the event's 9:00.
    MastRecord entered = team(1, 0, false, 85000);
    arrive(entered, 1, 92000, 1);
    write_master({entered, team(2, 0), team(101, 1)});
  }
  // Returns true when the operation finishes and false when the fed keys run out. A test can then
  // stop a dialogue at a prompt and read the screen as it stands.
  bool run(void (*operation)()) {
    try {
      operation();
      return true;
    } catch (const VirtualConsole::KeysExhausted&) {
      return false;
    }
  }
  std::string screen() { return con_->screen_text(); }

  test_support::ScratchDir dir_;
  ScopedVirtualConsole con_;
};

// Confirming with Y overwrites slot 0 of every team with its division's start time. Team 1's 8:50
// becomes 9:00 in both arrival and departure, while its relay-point slot keeps its time and input
// number.
TEST_F(StartTimes, RegisterWritesSlotZeroOfEveryTeamAndNothingElse) {
  const std::vector<MastRecord> before = read_master();
  con_->feed_key('Y');
  EXPECT_TRUE(run([] { start_time_register(); }));
  EXPECT_NE(screen().find(u8c(u8" 2: DIV1                       のスタート時刻＝  9:15'00")), std::string::npos)
      << screen();
  const std::vector<MastRecord> after = read_master();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].slots[0].departure, t(90000));
  EXPECT_EQ(after[0].slots[0].arrival, t(90000));
  EXPECT_EQ(after[1].slots[0].departure, t(90000));
  EXPECT_EQ(after[2].slots[0].arrival, t(91500));
  EXPECT_EQ(after[0].slots[1].arrival, before[0].slots[1].arrival);  // relay points untouched
  EXPECT_EQ(after[0].slots[1].input_seq, 1);
}

// With n the file is compared byte for byte, so any rewrite at all would fail the test.
TEST_F(StartTimes, NoLeavesTheMasterFileAsItWas) {
  const std::string bytes = test_support::read_bytes(kMastFile);
  con_->feed_key('n');
  EXPECT_TRUE(run([] { start_time_register(); }));
  EXPECT_EQ(test_support::read_bytes(kMastFile), bytes);
}

// Keys in order: 86000 is refused with one beep and asked again, 83000 goes to division 0, and 0
// goes to division 1. The first Y registers and the second Y dismisses the confirmation. Team
// 101's midnight start then compares equal to a default HmsTime.
TEST_F(StartTimes, TypedTimesAreRegisteredInvalidOnesAskAgain) {
  con_->feed_text("86000");   // 60 minutes: asked again
  con_->feed_key(KEY_ENTER);
  con_->feed_text("83000");
  con_->feed_key(KEY_ENTER);
  con_->feed_text("0");  // midnight is a valid start
  con_->feed_key(KEY_ENTER);
  con_->feed_key('Y');
  con_->feed_key('Y');  // the word that the times are registered
  EXPECT_TRUE(run(start_time_entry));
  EXPECT_EQ(con_->beep_count(), 1);
  const std::vector<MastRecord> after = read_master();
  EXPECT_EQ(after[0].slots[0].departure, t(83000));
  EXPECT_EQ(after[2].slots[0].departure, HmsTime{});
  EXPECT_NE(screen().find(u8c(u8"MASTFILE.DAT にスタート時刻を登録しました")), std::string::npos) << screen();
}

// Each prompt shows the division's current time: the one its teams hold in the master
// file (division 1: team 1's 8:50), else BUMON.TXT's (division 2); an empty Enter keeps it.
TEST_F(StartTimes, EmptyEnterKeepsTheCurrentTime) {
  // The single Enter keeps division 0's 8:50. The keys then run out at division 1's prompt, and no
  // beep means an empty Enter is not treated as an error.
  con_->feed_key(KEY_ENTER);
  EXPECT_FALSE(run(start_time_entry));  // at the second division's prompt
  EXPECT_EQ(con_->beep_count(), 0);
  EXPECT_EQ(con_->row_text(4), u8c(u8"    （今  8:50'00：登録済み）")) << screen();
  EXPECT_EQ(con_->row_text(5).rfind(u8c(u8" 1: DIV0                       のスタート時刻＝  8:50'00"), 0), 0u)
      << screen();
  EXPECT_EQ(con_->row_text(6), u8c(u8"    （今  9:15'00：BUMON.TXT の StartTime=）")) << screen();
  // A fresh run that asks from division 0 again: Enter, Enter, then the two Y keys. Team 2, which
  // had no 8:50 of its own, receives the kept 8:50 as well.
  con_->feed_key(KEY_ENTER);
  con_->feed_key(KEY_ENTER);
  con_->feed_key('Y');
  con_->feed_key('Y');
  EXPECT_TRUE(run(start_time_entry));
  const std::vector<MastRecord> after = read_master();
  EXPECT_EQ(after[0].slots[0].departure, t(85000));
  EXPECT_EQ(after[1].slots[0].departure, t(85000));  // the division's time, now for all its teams
  EXPECT_EQ(after[2].slots[0].departure, t(91500));
}

// After 8:15 for division 0, Esc at division 1's prompt returns without touching the file. The
// typed time still replaces the in-memory start time of division 0, and division 1 keeps 9:15.
TEST_F(StartTimes, EscKeepsTypedTimesInMemoryOnly) {
  const std::string bytes = test_support::read_bytes(kMastFile);
  con_->feed_text("81500");
  con_->feed_key(KEY_ENTER);
  con_->feed_key(KEY_ESC);
  EXPECT_TRUE(run(start_time_entry));
  EXPECT_EQ(test_support::read_bytes(kMastFile), bytes);
  EXPECT_EQ(event_definition().start_times[0], t(81500));
  EXPECT_EQ(event_definition().start_times[1], t(91500));
}

// Rows 4 and 6 hold the current-time lines, and each prompt sits just below its line (rows 5 and
// 7). The refused 99 leaves row 7 as it was and repeats division 1's prompt on row 8.
TEST_F(StartTimes, PromptsFollowTheTitleEachUnderItsCurrentTime) {
  con_->feed_text("83000");
  con_->feed_key(KEY_ENTER);
  con_->feed_text("99");  // not a time: the bell and the prompt again on the next row
  con_->feed_key(KEY_ENTER);
  con_->feed_key(KEY_ESC);
  EXPECT_TRUE(run(start_time_entry));
  EXPECT_NE(con_->row_text(2).find(u8c(u8"第１走者のスタート時刻入力")), std::string::npos)
      << screen();
  EXPECT_EQ(con_->row_text(5).rfind(u8c(u8" 1: DIV0                       のスタート時刻＝"), 0), 0u)
      << screen();
  EXPECT_EQ(con_->row_text(7).rfind(u8c(u8" 2: DIV1                       のスタート時刻＝"), 0), 0u)
      << screen();
  EXPECT_EQ(con_->row_text(8).rfind(u8c(u8" 2: DIV1                       のスタート時刻＝"), 0), 0u)
      << screen();
}

}  // namespace
