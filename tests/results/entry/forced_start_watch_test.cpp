// The forced-start watch walked through a VirtualConsole with a clock of the test's own:
// the screen before and after the cutoff, the refresh from MASTFILE.DAT, and the one-key
// forced start, which must leave the same master file as typing the teams one by one.
#include <ctime>

#include "entry/time_entry_fixture.h"
#include "results/entry/forced_start_watch.h"
#include "results/entry/time_entry.h"
#include "results/shell/options.h"
#include "results/shell/wall_clock.h"

namespace {

using namespace entry_test;

std::tm clock_at(int hhmmss) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 10;
  tm.tm_mday = 3;
  tm.tm_hour = hhmmss / 10000;
  tm.tm_min = hhmmss / 100 % 100;
  tm.tm_sec = hhmmss % 100;
  return tm;
}

// Relay point 2 with its cutoff 9:45:00 in OPTION.TXT. DIV0 and DIV1 hand over there,
// DIV2 does not pass it. Team 1 arrived in time, team 3 after the cutoff, teams 2 and
// 101 are still on the course, team 201 is not concerned.
class ForcedStartWatch : public TimeEntryDialogue {
 protected:
  void SetUp() override {
    define({0, 5, 10, 15}, {"++++", "+/++", "++/+"});
    std::vector<MastRecord> teams = {team(1, 0, false, 90000), team(2, 0, false, 90000),
                                     team(3, 0, false, 90000), team(101, 1, false, 91500),
                                     team(201, 2, false, 90000)};
    arrive(teams[0], 1, 92000, 1);
    arrive(teams[0], 2, 94000, 3);
    arrive(teams[1], 1, 92500, 2);
    arrive(teams[2], 2, 95000, 4);
    write_master(teams);
    test_support::write_bytes(kOptionFileName, "KURIAGE_TIME2=94500\r\n");
    con_->set_idle_poll_limit(5);
  }
  void TearDown() override { set_clock({}); }

  void at(int hhmmss) {
    set_clock([hhmmss] { return clock_at(hhmmss); });
  }
  // Main menu [5]: relay point 2, the kept cutoff (empty Enter), then the watch.
  void open_watch() {
    line("2");
    enter();
    keys("W");
  }
};

TEST_F(ForcedStartWatch, BeforeTheCutoffItCountsDownAndListsTheTeamsStillOut) {
  at(94000);
  open_watch();
  keys("Y");  // not yet: the bell, nothing written
  const std::string before = test_support::read_bytes(kMastFile);
  const int beeps = con_->beep_count();
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(con_->beep_count() - beeps, 1);
  EXPECT_EQ(test_support::read_bytes(kMastFile), before);

  EXPECT_EQ(row(0), u8c(u8"         2 : ST2　　繰上出発ウォッチ　締切  9:45'00"));
  EXPECT_EQ(row(1), u8c(u8"現在 9:40'00　　締切まで 5'00"));
  EXPECT_EQ(row(2), u8c(u8"到着 1　未着 3　繰上出発済み 0　（この中継所で中継しないチーム 1）"));
  EXPECT_EQ(row(3), u8c(u8"【DIV0】 到着 1　未着 2"));
  EXPECT_EQ(con_->attr_at(3, 0), 0x0E);
  EXPECT_EQ(row(4), "    2 TEAM2                    ST1                    9:25'00");
  EXPECT_EQ(row(5), "    3 TEAM3                    ST2                    9:50'00");
  EXPECT_EQ(row(6), u8c(u8"  到着   1"));
  EXPECT_EQ(row(7), u8c(u8"【DIV1】 到着 0　未着 1"));
  EXPECT_EQ(row(8), "  101 TEAM101                  ST0                    9:15'00");
  EXPECT_EQ(row(9), "");
  EXPECT_EQ(row(20).rfind(u8c(u8"締切時刻になると、未着のチームを一度に繰上出発にできます"), 0), 0u)
      << row(20);
  EXPECT_EQ(con_->screen_text().find("201"), std::string::npos) << con_->screen_text();
}

TEST_F(ForcedStartWatch, AtTheCutoffOneKeyIsOffered) {
  at(94500);
  open_watch();
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(1), u8c(u8"現在 9:45'00　　締切時刻になりました"));
  EXPECT_EQ(con_->attr_at(1, con_->find_in_row(1, u8c(u8"締切時刻"))), 0x0C);
  EXPECT_EQ(row(2), u8c(u8"到着 1　未着 3　繰上出発済み 0　（この中継所で中継しないチーム 1）"));
  EXPECT_EQ(row(20).rfind(u8c(u8"未着の 3 チームを繰上出発にしますか？（Y）"), 0), 0u) << row(20);
}

TEST_F(ForcedStartWatch, ATimeTypedAtAnotherDeskShowsAtTheNextSecond) {
  int calls = 0;
  set_clock([&calls] {
    if (++calls == 2) {  // another desk takes team 2's arrival while the watch is up
      auto teams = read_master();
      arrive(teams[1], 2, 94100, 5);
      write_master(teams);
    }
    return clock_at(calls == 1 ? 94000 : 94001);
  });
  open_watch();
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(1), u8c(u8"現在 9:40'01　　締切まで 4'59"));
  EXPECT_EQ(row(2), u8c(u8"到着 2　未着 2　繰上出発済み 0　（この中継所で中継しないチーム 1）"));
  EXPECT_EQ(row(3), u8c(u8"【DIV0】 到着 2　未着 1"));
  EXPECT_EQ(row(5), u8c(u8"  到着   1   2"));
}

TEST_F(ForcedStartWatch, OneKeyWritesWhatTypingTheTeamsOneByOneWrites) {
  const std::string start = test_support::read_bytes(kMastFile);
  // One by one: relay point 2, the kept cutoff, teams 2, 3 and 101, Esc; Esc leaves the
  // menu that follows.
  line("2");
  enter();
  line("2");
  line("3");
  line("101");
  esc();
  esc();
  EXPECT_TRUE(run([] { forced_start_entry(1, 0); }));
  const std::string typed = test_support::read_bytes(kMastFile);
  ASSERT_NE(typed, start);
  EXPECT_EQ(record(3).slots[2].departure, t(94500));
  EXPECT_EQ(record(101).slots[1].departure, t(94500));

  test_support::write_bytes(kMastFile, start);
  at(94502);
  open_watch();
  keys("Y");
  esc();  // the menu after the forced starts
  EXPECT_TRUE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(test_support::read_bytes(kMastFile), typed);
  EXPECT_EQ(forced_start_time(), t(94500));
  EXPECT_EQ(forced_start_station(), 2);
  // The dialogue ended as after typing: no late team left to warn about, then its menu.
  EXPECT_NE(row(6).find(u8c(u8"中継所  2 : ST2")), std::string::npos) << con_->screen_text();
}

TEST_F(ForcedStartWatch, EscLeavesTheWatchForTheTeamNumberPrompt) {
  at(94500);
  open_watch();
  esc();
  line("2");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(record(2).slots[2].departure, t(94500));
  EXPECT_EQ(record(3).slots[2].departure, t(95000));  // only the team typed
  EXPECT_EQ(row(2), "  2 TEAM2");
  EXPECT_EQ(row(20), u8c(u8"［W］繰上出発ウォッチ"));

  // In the watch of a later visit, team 2 counts as sent off and is no longer out.
  open_watch();
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(2), u8c(u8"到着 1　未着 2　繰上出発済み 1　（この中継所で中継しないチーム 1）"));
  EXPECT_EQ(row(3), u8c(u8"【DIV0】 到着 1　未着 1"));
  EXPECT_EQ(row(4).rfind("    3 TEAM3", 0), 0u) << row(4);
  EXPECT_EQ(row(5), u8c(u8"  到着   1"));
  EXPECT_EQ(row(6), u8c(u8"  繰上   2"));
}

TEST_F(ForcedStartWatch, TheKeptCutoffIsShownUnderTheForcedStartTimePrompt) {
  line("2");
  EXPECT_FALSE(run([] { forced_start_entry(1, 0); }));
  EXPECT_EQ(row(8).rfind(u8c(u8" 2 : ST2　　繰上出発タイム＝"), 0), 0u) << row(8);
  EXPECT_EQ(row(9), u8c(u8"　Enter だけで 9:45'00（OPTION.TXT の KURIAGE_TIME2）"));
  EXPECT_EQ(con_->attr_at(9, 2), 0x0B);
}

TEST(ForcedStartWatchOption, TheKeptCutoffOfARelayPoint) {
  test_support::ScratchDir dir;
  struct Case {
    const char* option;
    int station;
    int cutoff;  // hhmmss; -1: none
  } cases[] = {
      {"KURIAGE_TIME2=94500\r\n", 2, 94500},
      {"KURIAGE_TIME2 = 113000  # 第２中継所\r\n", 2, 113000},
      {"KURIAGE_TIME2=94500\r\n", 1, -1},
      {"KURIAGE_TIME21=94500\r\n", 2, -1},
      {"KURIAGE_TIME2=\r\n", 2, -1},
      {"KURIAGE_TIME2=96000\r\n", 2, -1},  // 60 minutes
      {"KURIAGE_TIME2=abc\r\n", 2, -1},
  };
  for (const Case& c : cases) {
    test_support::write_bytes(kOptionFileName, c.option);
    const std::optional<HmsTime> kept = option_cutoff(c.station);
    if (c.cutoff < 0) {
      EXPECT_FALSE(kept.has_value()) << c.option;
    } else {
      ASSERT_TRUE(kept.has_value()) << c.option;
      EXPECT_EQ(*kept, t(c.cutoff)) << c.option;
    }
  }
}

}  // namespace
