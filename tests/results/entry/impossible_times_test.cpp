// Times that cannot be right: found on a team's course, noticed and asked at the entry
// screens, and named by the consistency warnings before every report.
#include "entry/time_entry_fixture.h"
#include "results/entry/impossible_times.h"
#include "results/entry/time_entry.h"
#include "results/entry/warnings.h"

namespace {

using namespace entry_test;

// Division 0 runs ST0 (start) .. ST3 (goal), three sections; its teams start at 9:00.
struct CourseCase {
  const char* what;
  std::vector<std::pair<int, std::pair<int, int>>> slots;  // slot, arrival, departure (-1: none)
  int slot;       // the slot looked at
  bool found;
  bool departure;  // the time found is the forced-start departure
  int earlier_slot;
};

TEST_F(TimeEntryDialogue, ImpossibleTimesOnACourse) {
  event_definition().start_times[0] = t(90000);
  const CourseCase cases[] = {
      {"after the start", {{1, {91500, 91500}}}, 1, false, false, 0},
      {"before the start", {{1, {81624, 81624}}}, 1, true, false, 0},
      {"at the start's very second", {{1, {90000, 90000}}}, 1, true, false, 0},
      {"not after the previous relay point", {{1, {92000, 92000}}, {2, {92000, 92000}}}, 2, true, false, 1},
      {"a missing relay point is passed over", {{1, {92000, 92000}}, {3, {91900, 91900}}}, 3, true, false, 1},
      {"after a forced start the departure counts", {{1, {92000, 91800}}, {2, {91900, 91900}}}, 2, false, false, 0},
      {"before the previous forced start", {{1, {92000, 91800}}, {2, {91700, 91700}}}, 2, true, false, 1},
      {"forced start before the previous relay point", {{1, {92000, 92000}}, {2, {-1, 91900}}}, 2, true, true, 1},
      {"forced start after it", {{1, {92000, 92000}}, {2, {-1, 92100}}}, 2, false, false, 0},
      {"a slot without a time", {{1, {92000, 92000}}}, 2, false, false, 0},
  };
  for (const CourseCase& c : cases) {
    MastRecord rec = team(1, 0, false, 90000);
    for (const auto& [k, times] : c.slots) {
      rec.slots[k].arrival = times.first < 0 ? kHmsNone : t(times.first);
      rec.slots[k].departure = times.second < 0 ? kHmsNone : t(times.second);
    }
    const auto found = impossible_time_at(rec, c.slot);
    ASSERT_EQ(found.has_value(), c.found) << c.what;
    if (!found) continue;
    EXPECT_EQ(found->slot, c.slot) << c.what;
    EXPECT_EQ(found->departure, c.departure) << c.what;
    EXPECT_EQ(found->earlier_slot, c.earlier_slot) << c.what;
    EXPECT_EQ(impossible_times(rec).size(), 1u) << c.what;
  }
  // Without any earlier time the division's start time is the measure.
  MastRecord no_start = team(2, 0);
  no_start.slots[0].arrival = no_start.slots[0].departure = kHmsNone;
  arrive(no_start, 2, 85959, 1);
  const auto found = impossible_time_at(no_start, 2);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->earlier_slot, -1);
  EXPECT_EQ(impossible_time_text(no_start, *found),
            test_support::to_cp932(u8c(u8"ST2の到着 8:59'59 が 部門のスタート時刻 9:00'00 より前です。")));
  // A time put before a later one shows up at the later station.
  MastRecord later = team(3, 0, false, 90000);
  arrive(later, 2, 93000, 1);
  arrive(later, 1, 93500, 2);
  const auto around = impossible_time_around(later, 1);
  ASSERT_TRUE(around.has_value());
  EXPECT_EQ(around->slot, 2);
  EXPECT_EQ(impossible_time_text(later, *around),
            test_support::to_cp932(u8c(u8"ST2の到着 9:30'00 が ST1の出発 9:35'00 以前です。")));
}

// The situation that went wrong: 8:16:24 typed for team 13 at relay point 1 (9:00 start).
TEST_F(TimeEntryDialogue, ImpossibleArrivalIsNoticedAndAskedBeforeItIsKept) {
  line("1");
  enter();
  line("13");
  line("81624");
  const int beeps = con_->beep_count();
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(con_->beep_count() - beeps, 1);
  EXPECT_EQ(row(22), u8c(u8"警告！ありえないタイムです　チームＮｏ=13 TEAM13"));
  EXPECT_EQ(row(23), u8c(u8"ST1の到着 8:16'24 が ST0のスタート 9:00'00 以前です。"));
  EXPECT_EQ(con_->attr_at(22, 0), kNoticeAttr);
  EXPECT_EQ(row(20), u8c(u8"このタイムで登録しますか？（Y / N）[ ]"));
  EXPECT_TRUE(hms_is_none(record(13).slots[1].arrival));  // nothing written while asking

  // N: the time is asked again and nothing is written; the right time then goes in, and
  // the notice does not stay under the next team's prompt.
  line("1");
  enter();
  line("13");
  line("81624");
  keys("n");
  line("91624");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(record(13).slots[1].arrival, t(91624));
  EXPECT_NE(row(20).find(u8c(u8"チームＮｏ＝")), std::string::npos) << row(20);
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(row(23), "");

  // Y keeps it as typed.
  line("1");
  enter();
  line("14");
  line("81624");
  keys("y");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(record(14).slots[1].arrival, t(81624));
  EXPECT_EQ(row(22), "");
}

TEST_F(TimeEntryDialogue, ReplacementNoticeOfThePreviousTeamIsGoneAtTheNextPrompt) {
  auto teams = read_master();
  arrive(teams[0], 1, 92000, 1);
  write_master(teams);
  line("1");
  enter();
  line("1");  // the notice names the stored time
  line("92010");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(record(1).slots[1].arrival, t(92010));
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(row(23), "");
}

TEST_F(TimeEntryDialogue, ForcedStartsThatCannotBeAreRefusedOrAsked) {
  auto teams = read_master();
  arrive(teams[0], 1, 92000, 1);  // team 1 at relay point 1 at 9:20
  write_master(teams);

  // 13 typed as the forced-start time is 0:00:13, before every start: refused, asked again.
  line("2");
  line("13");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(9), u8c(u8"繰上出発タイム（13）エラー　スタート時刻 9:00'00 以前です"));
  EXPECT_EQ(row(10).rfind(u8c(u8" 2 : ST2　　繰上出発タイム＝"), 0), 0u) << row(10);

  // At the goal there is nobody to send off.
  line("3");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_NE(con_->screen_text().find(u8c(u8"ST3 はどの部門でもスタートかゴールです。繰上出発はできません")),
            std::string::npos)
      << con_->screen_text();

  // A forced start at 9:15 for team 1, which left relay point 1 at 9:20: asked; N writes nothing.
  line("2");
  line("91500");
  line("1");
  keys("n");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(record(1).slots[2].departure, kHmsNone);
  EXPECT_EQ(row(22), "");
  line("2");
  line("91500");
  line("1");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(22), u8c(u8"警告！ありえないタイムです　チームＮｏ=1 TEAM1"));
  EXPECT_EQ(row(23), u8c(u8"ST2の繰上出発 9:15'00 が ST1の出発 9:20'00 以前です。"));
  keys("y");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
}

TEST_F(TimeEntryDialogue, ForcedStartAtTheGoalOfOneDivisionIsRefusedForItsTeams) {
  // ST2 is a relay point of division 0 but here division 1's goal.
  define({0, 5, 10, 15}, {"++++", "+/+/"});
  std::vector<MastRecord> teams{team(1, 0, false, 90000), team(101, 1, false, 91500)};
  write_master(teams);
  line("2");
  line("100000");
  line("101");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(22), u8c(u8"ST2 は DIV1 のゴールです。繰上出発はできません"));
  EXPECT_EQ(find(read_master(), 101).slots[1].departure, kHmsNone);
}

TEST_F(TimeEntryDialogue, WarningsBeforeEveryReportNameEveryTeamWithAnImpossibleTime) {
  auto teams = read_master();
  for (int i = 0; i < 7; ++i) arrive(teams[i], 1, 81600 + i, i + 1);  // seven teams before the start
  arrive(teams[8], 1, 91000, 8);
  write_master(teams);
  keys("Y");
  EXPECT_EQ(impossible_time_check(), 7);
  const std::string s = con_->screen_text();
  EXPECT_NE(s.find(u8c(u8"警告 チームＮｏ=1 TEAM1（DIV0）")), std::string::npos) << s;
  EXPECT_NE(s.find(u8c(u8"第1中継所 ST1の到着 8:16'00 が ST0のスタート 9:00'00 以前です。")), std::string::npos) << s;
  EXPECT_NE(s.find(u8c(u8"ほかにありえないタイムのあるチームＮｏ= 6 7")), std::string::npos) << s;
  EXPECT_NE(s.find(u8c(u8"警告は全部で 7件あります。初めの 5件だけを表示しました。")), std::string::npos) << s;
  EXPECT_EQ(s.find(u8c(u8"チームＮｏ=9 ")), std::string::npos) << s;
  EXPECT_EQ(con_->keys_left(), 0u);

  // The check submenu's list shows every one of them.
  keys("Y");
  impossible_time_list();
  const std::string all = con_->screen_text();
  for (int no = 1; no <= 7; ++no) {
    EXPECT_NE(all.find(u8c(u8"警告 チームＮｏ=") + std::to_string(no) + " TEAM"), std::string::npos) << no;
  }
  EXPECT_NE(all.find(u8c(u8"ありえないタイムは全部で 7 件あります")), std::string::npos) << all;
}

}  // namespace
