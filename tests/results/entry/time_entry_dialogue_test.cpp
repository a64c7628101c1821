// The arrival-entry and forced-start dialogues walked through a VirtualConsole: what the
// screen shows and what MASTFILE.DAT holds after every step.
#include "entry/time_entry_fixture.h"
#include "results/entry/time_entry.h"
#include "results/shell/stops.h"

namespace {

using namespace entry_test;

// Keys in order: relay point 1, added time 100 (one minute), team 1, time 92000. The keys run out
// at the next team prompt. The stored arrival and departure are both 9:20:00 plus 1:00 = 9:21:00,
// and the entry gets input number 1.
TEST_F(TimeEntryDialogue, EnteredTimeIsStoredAtOnceWithTheAddedTimeAndListed) {
  line("1");    // relay point 1
  line("100");  // added time 0:01:00
  line("1");
  line("92000");
  EXPECT_FALSE(run(time_entry));
  const MastRecord t1 = record(1);
  EXPECT_EQ(t1.slots[1].arrival, t(92100));
  EXPECT_EQ(t1.slots[1].departure, t(92100));
  EXPECT_EQ(t1.slots[1].input_seq, 1);
  EXPECT_NE(row(0).find(u8c(u8" 1 : ST1　　加算時間＝0時間01分00秒")), std::string::npos) << row(0);
  EXPECT_EQ(con_->attr_at(0, 8), 0x9F);
  EXPECT_EQ(row(2), u8c(u8"  1 TEAM1                      9:21'00 (  9:20'00 +     1'00 )"));
  EXPECT_NE(row(20).find(u8c(u8"チームＮｏ＝")), std::string::npos);
}

// Any INPUTSEQ key in OPTION.TXT, even with no value, adds the input-number column to the list.
// The "00" in the bracket is the zero added time left by the empty Enter.
TEST_F(TimeEntryDialogue, OptionInputseqShowsTheSequenceNumbers) {
  test_support::write_bytes("OPTION.TXT", "INPUTSEQ=\r\n");  // present, even empty
  line("1");
  enter();
  line("1");
  line("92000");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(2), u8c(u8"  1 TEAM1                      9:20'00 (  9:20'00 +       00 )    (    1)"));
}

// Each case types only a team number that is refused. The notice goes to row 22, and the dialogue
// stays at the team-number prompt.
TEST_F(TimeEntryDialogue, WrongNumbersAndStationsAreNoticedInWhiteOnRed) {
  struct Case {
    const char* typed;
    const char* notice;
  } cases[] = {
      {"999", u8c(u8"チームＮｏ（999）エラー")},
      {"0", u8c(u8"チームＮｏ（0）エラー")},
      {"101", u8c(u8"ST1 は DIV1 の中継所ではありません")},
  };
  for (const Case& c : cases) {
    line("1");
    enter();
    line(c.typed);
    EXPECT_FALSE(run(time_entry));
    EXPECT_EQ(row(22), c.notice);
    EXPECT_EQ(con_->attr_at(22, 0), kNoticeAttr);
    EXPECT_NE(row(20).find(u8c(u8"チームＮｏ＝")), std::string::npos) << c.typed;
  }
  // None of the refused numbers, nor any other team, gets a relay-point-1 time.
  for (const MastRecord& r : read_master()) EXPECT_TRUE(hms_is_none(r.slots[1].arrival)) << r.team_no;
}

// The first run stops after the repeated team number and shows, before any time is typed, that
// 9:20 is already stored.
TEST_F(TimeEntryDialogue, SecondEntryWarnsReplacesAndMovesTheTeamToTheEnd) {
  line("1");
  enter();
  line("1");
  line("92000");
  line("2");
  line("92100");
  line("1");  // again: the notice names the stored time
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(22), u8c(u8"既に  9:20'00 が入力済みです。これから入力されるタイムに置き替わります。"));
  EXPECT_EQ(row(23), u8c(u8"-1 を入力すれば、このチームのこの中継所でのデータが未入力の状態に戻ります。"));
  EXPECT_EQ(con_->attr_at(23, 0), kNoticeAttr);

  // The second run repeats the same keys and goes on to type 9:19 for team 1. The earlier file
  // entries were numbers 1 and 2, so this run's entries are numbers 3, 4 and 5.
  line("1");
  enter();
  line("1");
  line("92000");
  line("2");
  line("92100");
  line("1");
  line("91900");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(record(1).slots[1].arrival, t(91900));
  EXPECT_EQ(record(1).slots[1].input_seq, 3 + 2);  // continues after the first run's numbers
  // The replaced team leaves its old place in the recent list and is listed again at the end. The
  // list therefore holds two rows, not three.
  EXPECT_EQ(row(2).substr(0, 9), "  2 TEAM2");
  EXPECT_EQ(row(3).substr(0, 9), "  1 TEAM1");
  EXPECT_EQ(row(4), "");
}

TEST_F(TimeEntryDialogue, NoticeBeforeTheTimeNamesWhatWillBeReplaced) {
  const std::string minus_one = u8c(u8"-1 を入力すれば、このチームのこの中継所でのデータが未入力の状態に戻ります。");
  struct Case {
    int arrival;    // hhmmss, -1 for not entered
    int departure;
    std::vector<std::string> rows;  // rows 22 onwards
  } cases[] = {
      {-1, -1, {"", "", ""}},
      {-1, 91900, {u8c(u8"このチームのこの中継所での繰上出発タイム  9:19'00 が消えます。"), minus_one, ""}},
      {92000, 92000, {u8c(u8"既に  9:20'00 が入力済みです。これから入力されるタイムに置き替わります。"), minus_one, ""}},
      {0, 0, {u8c(u8"既に       00 が入力済みです。これから入力されるタイムに置き替わります。"), minus_one, ""}},
      {92000, -1, {u8c(u8"既に  9:20'00 が入力済みです。これから入力されるタイムに置き替わります。"), minus_one, ""}},
  };
  // Each case rewrites slot 1 of team 1 in the file and types only the team number. The rows
  // checked are the notices shown before the time prompt.
  for (const Case& c : cases) {
    auto teams = read_master();
    teams[0].slots[1].arrival = c.arrival < 0 ? kHmsNone : t(c.arrival);
    teams[0].slots[1].departure = c.departure < 0 ? kHmsNone : t(c.departure);
    write_master(teams);
    line("1");
    enter();
    line("1");
    EXPECT_FALSE(run(time_entry));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(row(22 + static_cast<int>(i)), c.rows[i]) << c.arrival << " " << c.departure;
      if (!c.rows[i].empty()) {
        EXPECT_EQ(con_->attr_at(22 + static_cast<int>(i), 0), kNoticeAttr);
      }
    }
  }
}

// The team is given an arrival of 9:20 together with a forced-start departure of 9:19 at the same
// slot. Both notices then appear, one per row.
TEST_F(TimeEntryDialogue, MinusOneClearsArrivalAndForcedStartAndTakesANumber) {
  MastRecord t1 = team(1, 0, false, 90000);
  t1.slots[1].arrival = t(92000);
  t1.slots[1].departure = t(91900);  // a forced start recorded here
  t1.slots[1].input_seq = 7;
  auto teams = read_master();
  teams[0] = t1;
  write_master(teams);
  line("1");
  enter();
  line("1");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(22), u8c(u8"既に  9:20'00 が入力済みです。これから入力されるタイムに置き替わります。"));
  EXPECT_EQ(row(23), u8c(u8"このチームのこの中継所での繰上出発タイム  9:19'00 が消えます。"));

  // Typing -1 clears both times. It still takes the next input number, 8, after the stored 7.
  line("1");
  enter();
  line("1");
  line("-1");
  EXPECT_FALSE(run(time_entry));
  const MastRecord after = record(1);
  EXPECT_TRUE(hms_is_none(after.slots[1].arrival));
  EXPECT_TRUE(hms_is_none(after.slots[1].departure));
  EXPECT_EQ(after.slots[1].input_seq, 8);
}

// Each case runs the dialogue again on team 1. seq counts the runs, because every one of them
// takes a new input number whether it stores or clears.
TEST_F(TimeEntryDialogue, ZeroMinusAndNegativeNumbersAsTimes) {
  struct Case {
    const char* typed;
    int stored;  // hhmmss, -1 for not entered
    const char* listed;
  } cases[] = {
      {"0", 0, u8c(u8"  1 TEAM1                           00 (       00 +       00 )")},
      {"-", 0, u8c(u8"  1 TEAM1                           00 (       00 +       00 )")},
      {"-0", 0, u8c(u8"  1 TEAM1                           00 (       00 +       00 )")},
      {"-25", -1, u8c(u8"  1 TEAM1                       NoData (   NoData +       00 )")},
  };
  // 0, "-" and "-0" all store 0:00:00, while -25 clears the slot as -1 does. The list shows a
  // cleared slot as NoData.
  int seq = 0;
  for (const Case& c : cases) {
    line("1");
    enter();
    line("1");
    line(c.typed);
    if (c.stored == 0) keys("y");  // 0:00:00 lies before the start: kept when asked
    EXPECT_FALSE(run(time_entry));
    const StationSlot slot = record(1).slots[1];
    const HmsTime want = c.stored < 0 ? kHmsNone : t(c.stored);
    EXPECT_EQ(slot.arrival, want) << c.typed;
    EXPECT_EQ(slot.departure, want) << c.typed;
    EXPECT_EQ(slot.input_seq, ++seq) << c.typed;  // clearing takes a number too
    EXPECT_EQ(row(2), c.listed);
  }
}

// 96000 has 60 minutes and 92060 has 60 seconds. 990000 plus the added 1:00:00 reaches 100:00:00.
// An empty time only beeps. In every case the same team's time prompt comes back and the slot
// stays empty.
TEST_F(TimeEntryDialogue, UnusableTimesAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* added;
    const char* typed;
    const char* notice;  // nullptr: only the bell
  } cases[] = {
      {"", "96000", u8c(u8"入力タイム（96000）エラー")},    // 60 minutes
      {"", "92060", u8c(u8"入力タイム（92060）エラー")},    // 60 seconds
      {"10000", "990000", u8c(u8"入力タイム（990000）エラー")},  // 100 hours with the added time
      {"", "", nullptr},
  };
  for (const Case& c : cases) {
    line("1");
    line(c.added);
    line("1");
    line(c.typed);
    const int beeps = con_->beep_count();
    EXPECT_FALSE(run(time_entry));
    EXPECT_GT(con_->beep_count(), beeps);
    if (c.notice) {
      EXPECT_EQ(row(22), c.notice) << c.typed;
    }
    EXPECT_NE(row(20).find(u8c(u8"1 TEAM1 のタイム＝")), std::string::npos) << row(20);
    EXPECT_TRUE(hms_is_none(record(1).slots[1].arrival)) << c.typed;
  }
}

// Team 2's stored arrival at relay point 2 makes its next section the fast one when 9:20 is typed
// at relay point 1. Team 1's 9:04 plus the added minute is checked against its 9:00 start.
TEST_F(TimeEntryDialogue, AbnormalSpeedOfEitherSectionIsShownWithTheTypedTime) {
  auto teams = read_master();
  arrive(teams[1], 2, 92200, 1);  // team 2 reached relay point 2 at 9:22:00
  write_master(teams);
  struct Case {
    const char* team;
    const char* added;
    const char* typed;
    const char* shown;  // nullptr: no warning
  } cases[] = {
      {"1", "100", "90400", u8c(u8"入力タイム＝9:04'00（加算後 9:05'00）")},  // 5 km in 5 min
      {"2", "", "92000", u8c(u8"入力タイム＝9:20'00（加算後 9:20'00）")},     // next: 5 km in 2 min
      {"3", "", "92000", nullptr},                                               // 15 km/h
  };
  for (const Case& c : cases) {
    line("1");
    line(c.added);
    line(c.team);
    line(c.typed);
    EXPECT_FALSE(run(time_entry));
    const std::string screen = con_->screen_text();
    EXPECT_EQ(screen.find(u8c(u8"異常スピード")) != std::string::npos, c.shown != nullptr) << screen;
    if (c.shown) {
      EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
      EXPECT_NE(screen.find(u8c(u8"上のメッセージを確認したら Y を入力")), std::string::npos);
      // The same keys are sent again, this time with Y answering the speed warning. That returns
      // to the team prompt with the notice rows cleared.
      line("1");  // again, confirmed: the team prompt follows, the team in the list
      line(c.added);
      line(c.team);
      line(c.typed);
      keys("Y");
      EXPECT_FALSE(run(time_entry));
      EXPECT_EQ(row(2).substr(0, 9), std::string("  ") + c.team + " TEAM" + c.team);
      EXPECT_EQ(row(22), "");
      EXPECT_NE(row(20).find(u8c(u8"チームＮｏ＝")), std::string::npos);
    }
    // The time is already in the file whether or not the warning was confirmed, because the speed
    // check comes after the write.
    EXPECT_NE(record(std::atoi(c.team)).slots[1].arrival, kHmsNone) << c.team;  // written before the check
  }
}

// Sixteen teams are entered at relay point 1. Rows 2 to 16 hold fifteen of them, from team 2 to
// team 16, so team 1 has dropped out of the list but not out of the file.
TEST_F(TimeEntryDialogue, RecentListKeepsTheLastFifteen) {
  line("1");
  enter();
  for (int no = 1; no <= 16; ++no) {
    line(std::to_string(no));
    line(std::to_string(92000 + no));
  }
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(2).substr(0, 9), "  2 TEAM2");
  EXPECT_EQ(row(16).substr(0, 10), " 16 TEAM16");
  for (int no = 1; no <= 16; ++no) EXPECT_EQ(record(no).slots[1].arrival, t(92000 + no)) << no;
}

// Team 3's time is accepted before F5 is pressed. F5 arrives while team 4's time is only partly
// typed, leaves the dialogue by throwing BackToMainMenu, and discards the partial 921.
TEST_F(TimeEntryDialogue, F5InTheMiddleOfASeriesKeepsWhatWasAccepted) {
  line("1");
  enter();
  line("3");
  line("92000");
  line("4");
  keys("921");
  con_->feed_key(KEY_F5);
  EXPECT_THROW(time_entry(), BackToMainMenu);
  EXPECT_EQ(record(3).slots[1].arrival, t(92000));
  EXPECT_TRUE(hms_is_none(record(4).slots[1].arrival));
}

// After an entry, Esc at the team-number prompt and again at the added-time prompt leads to the
// relay point's follow-up menu. That menu lists the check list and the forced-start entry.
TEST_F(TimeEntryDialogue, LeavingARelayPointOffersTheForcedStartEntry) {
  line("1");
  enter();
  line("1");
  line("92000");
  esc();  // team number
  esc();  // added time
  EXPECT_FALSE(run(time_entry));
  EXPECT_NE(row(6).find(u8c(u8"中継所  1 : ST1")), std::string::npos) << row(6);
  EXPECT_NE(row(8).find(u8c(u8"[1] チェックリスト出力")), std::string::npos);
  EXPECT_NE(row(9).find(u8c(u8"[2] 繰上出発タイム入力")), std::string::npos);
  esc();      // post-entry menu
  esc();      // relay-point chooser
  EXPECT_TRUE(run([] {}));
}

}  // namespace
