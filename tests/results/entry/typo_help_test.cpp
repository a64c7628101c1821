// Help with mistyped team numbers: which numbers are one slip away, which teams are
// offered and in what order, and taking a suggestion with one key at the entry screen.
#include "entry/time_entry_fixture.h"
#include "results/entry/time_entry.h"
#include "results/entry/time_import.h"
#include "results/entry/typo_help.h"

namespace {

using namespace entry_test;

TEST(TypoHelp, OneSlipApart) {
  struct Case {
    const char* typed;
    const char* intended;
    bool slip;
  } cases[] = {
      {"31", "13", true},     // neighbours swapped
      {"132", "123", true},   // neighbours swapped at the end
      {"321", "123", false},  // swapped, but not neighbours
      {"14", "13", true},     // one digit changed
      {"24", "13", false},    // two digits changed
      {"13", "113", true},    // a digit missing
      {"13", "103", true},    // a digit missing in the middle
      {"113", "13", true},    // a digit doubled
      {"133", "13", true},    // ... at the end
      {"153", "13", false},   // a digit too many, not a doubled one
      {"1", "123", false},    // two digits missing
      {"13", "13", false},    // no slip at all
      {"", "1", false},
      {"1a", "11", false},
  };
  for (const Case& c : cases) EXPECT_EQ(one_slip_apart(c.typed, c.intended), c.slip) << c.typed << " " << c.intended;
}

TEST(TypoHelp, SuggestionsOrderedByExpectedArrival) {
  auto team_at = [](int no, int expected_hhmmss) {
    return SuggestedTeam{no, std::to_string(no), expected_hhmmss < 0 ? kHmsNone : t(expected_hhmmss)};
  };
  const std::vector<SuggestedTeam> candidates = {
      team_at(113, 92000), team_at(31, 93000), team_at(14, -1), team_at(12, 91500),
      team_at(103, 91500), team_at(57, 90000)};
  auto numbers = [](const std::vector<SuggestedTeam>& teams) {
    std::vector<int> out;
    for (const SuggestedTeam& s : teams) out.push_back(s.team_no);
    return out;
  };
  // 13: 12 and 103 expected at 9:15 (by number), 113 at 9:20, 31 at 9:30; 14 (not
  // yet seen anywhere) would come last but the list holds three.
  EXPECT_EQ(numbers(pick_suggestions("13", candidates)), (std::vector<int>{12, 103, 113}));
  EXPECT_EQ(numbers(pick_suggestions("75", candidates)), (std::vector<int>{57}));
  EXPECT_EQ(numbers(pick_suggestions("1", candidates)), (std::vector<int>{12, 31, 14}));
  EXPECT_TRUE(pick_suggestions("999", candidates).empty());
  EXPECT_EQ(suggestion_numbers(pick_suggestions("13", candidates)), "12, 103, 113");
}

// Division 0 runs ST0 .. ST3 (teams 1 to 17, 9:00 start); division 1 skips ST1 (team 101).
TEST_F(TimeEntryDialogue, OnlyTeamsStillToComeHereAreSuggested) {
  auto teams = read_master();
  arrive(teams[12], 1, 91624, 1);  // team 13 is already in at relay point 1
  arrive(teams[13], 1, 91700, 2);  // team 14 too
  arrive(teams[10], 1, 91500, 3);  // team 11 left ST1 at 9:15 ...
  arrive(teams[11], 1, 91400, 4);  // ... team 12 at 9:14
  write_master(teams);
  std::vector<int> at_two;
  for (const SuggestedTeam& s : suggest_teams("31", 2)) at_two.push_back(s.team_no);
  // 11 (one digit changed) left ST1 at 9:15, 13 (swapped) at 9:16:24.
  EXPECT_EQ(at_two, (std::vector<int>{11, 13}));
  std::vector<int> at_one;
  for (const SuggestedTeam& s : suggest_teams("1", 1)) at_one.push_back(s.team_no);
  // At ST1 teams 11 to 14 are in; 101 does not run through it; "01" is no team of its own.
  EXPECT_EQ(at_one, (std::vector<int>{2, 3, 4}));
  std::vector<int> ordered;
  for (const SuggestedTeam& s : suggest_teams("21", 2)) ordered.push_back(s.team_no);
  EXPECT_EQ(ordered, (std::vector<int>{12, 11}));  // by the time they left ST1
  std::vector<int> not_yet_seen;
  for (const SuggestedTeam& s : suggest_teams("71", 2)) not_yet_seen.push_back(s.team_no);
  EXPECT_EQ(not_yet_seen, (std::vector<int>{11, 17}));  // 11 came through ST1; 17 not yet
}

TEST_F(TimeEntryDialogue, AMistypedNumberOffersTheTeamsMeantAndOneKeyTakesOne) {
  auto teams = read_master();
  arrive(teams[12], 1, 91624, 1);  // team 13 at ST1
  write_master(teams);
  line("2");
  enter();
  line("31");  // no team 31
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(22), u8c(u8"チームＮｏ（31）エラー"));
  // 13 (swapped) is through ST1; 11 (one digit changed) is not there yet.
  EXPECT_EQ(row(17), u8c(u8"候補 [A]  13 TEAM13                   前の中継所   9:16'24"));
  EXPECT_EQ(row(18), u8c(u8"候補 [B]  11 TEAM11"));
  EXPECT_EQ(row(19), "");
  EXPECT_NE(row(20).find(u8c(u8"チームＮｏ＝")), std::string::npos) << row(20);

  line("2");
  enter();
  line("31");
  keys("a");  // takes team 13
  line("93000");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(record(13).slots[2].arrival, t(93000));
  EXPECT_EQ(row(17), "");
  EXPECT_EQ(row(22), "");
}

TEST_F(TimeEntryDialogue, ATeamAlreadyInIsOfferedAlternativesAtTheTimePrompt) {
  auto teams = read_master();
  arrive(teams[12], 1, 91624, 1);  // team 13 at ST1
  write_master(teams);
  line("1");
  enter();
  line("13");  // already in: the notice, and 10, 11, 12 (all left the start at 9:00) offered
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(22), u8c(u8"既に  9:16'24 が入力済みです。これから入力されるタイムに置き替わります。"));
  EXPECT_EQ(row(17), u8c(u8"候補 [A]  10 TEAM10                   前の中継所   9:00'00"));
  EXPECT_EQ(row(18).rfind(u8c(u8"候補 [B]  11 TEAM11"), 0), 0u) << row(18);
  EXPECT_EQ(row(19).rfind(u8c(u8"候補 [C]  12 TEAM12"), 0), 0u) << row(19);
  EXPECT_NE(row(20).find(u8c(u8"13 TEAM13 のタイム＝")), std::string::npos) << row(20);

  // A letter takes the team meant instead; its time goes there and 13 keeps its own.
  line("1");
  enter();
  line("13");
  keys("B");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(row(22), "");
  EXPECT_NE(row(20).find(u8c(u8"11 TEAM11 のタイム＝")), std::string::npos) << row(20);
  EXPECT_EQ(row(17), "");

  line("1");
  enter();
  line("13");
  keys("b");
  line("91700");
  EXPECT_FALSE(run(time_entry));
  EXPECT_EQ(record(11).slots[1].arrival, t(91700));
  EXPECT_EQ(record(13).slots[1].arrival, t(91624));
}

TEST_F(TimeEntryDialogue, RefusedImportLinesNameTheTeamsMeant) {
  auto teams = read_master();
  arrive(teams[12], 1, 91624, 1);
  write_master(teams);
  test_support::write_bytes("in.txt", "31 93000\r\n101 93010\r\n");
  move_cursor(2, 0);
  EXPECT_EQ(import_times("in.txt", 2, HmsTime{}), 1);  // 101 runs through ST2
  EXPECT_EQ(row(2), u8c(u8"in.txt 1 行目 ﾁｰﾑNoエラー:31　候補: 13, 11"));
}

}  // namespace
