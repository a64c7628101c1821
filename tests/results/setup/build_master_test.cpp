// Building MASTFILE.DAT and NAMEFILE.DAT from the team and runner lists: the sample
// race, broken lists, the carry-over of entered times and stops while the new file is
// written.
#include <signal.h>

#include <algorithm>
#include <map>

#include "results/setup/build_master.h"
#include "results/setup/file_replace.h"
#include "results/setup/namefile_build.h"
#include "setup/setup_fixture.h"

namespace setup_test {
namespace {

using race_test::write_race_file;

// Keys of a first build: start, register the start times, back to the menu.
const std::initializer_list<int> kFirstBuild = {'Y', 'Y', 'Y'};

// run feeds the listed keys and reports how the operation ended. Here the two keys start the build
// and register the start times, build_master(false) returns 1 for a written file, and the
// temporary master is left with no bytes.
TEST_F(SetupTest, SampleRaceBuildsSortedFreshRecordsWithStartTimesAndNames) {
  sample_race();
  EXPECT_EQ(run([] { EXPECT_EQ(build_master(false), 1); }, {'Y', 'Y'}), "returned");
  EXPECT_FALSE(test_support::read_bytes(kMastTempFile).size());

  const EventDefinition& ev = event_definition();
  const std::vector<MastRecord> teams = read_master();
  ASSERT_EQ(teams.size(), 50u);
  // Records come out ordered by division first, then by team number inside a division.
  EXPECT_TRUE(std::is_sorted(teams.begin(), teams.end(), [](const MastRecord& a, const MastRecord& b) {
    return a.bumon_no != b.bumon_no ? a.bumon_no < b.bumon_no : a.team_no < b.team_no;
  }));
  // These are the start times by division index. The ASSERT_LT below keeps every team's index
  // inside these three entries before it is used.
  const HmsTime starts[] = {t(90000), t(91500), t(100000)};
  for (const MastRecord& rec : teams) {
    SCOPED_TRACE(rec.team_no);
    ASSERT_LT(rec.bumon_no, 3);
    // Slot 0 holds the division start as both departure and arrival. Every later slot is empty,
    // and every time and rank field is at its fresh value.
    EXPECT_EQ(rec.slots[0].departure, starts[rec.bumon_no]);
    EXPECT_EQ(rec.slots[0].arrival, starts[rec.bumon_no]);
    // The loop runs to max_kukan inclusive, the race's longest section count, so teams of shorter
    // divisions are checked in their unused slots too.
    for (int k = 0; k <= ev.max_kukan; ++k) {
      const StationSlot& s = rec.slots[k];
      if (k > 0) {
        EXPECT_EQ(s.departure, kHmsNone);
        EXPECT_EQ(s.arrival, kHmsNone);
      }
      EXPECT_EQ(s.section_time, HmsTime{});
      EXPECT_EQ(s.cumulative_time, HmsTime{});
      EXPECT_EQ(s.section_rank, -1);
      EXPECT_EQ(s.cumulative_rank, -1);
      EXPECT_EQ(s.input_seq, 0);
    }
    // Only teams 115 and 25 of the sample are open entries.
    EXPECT_EQ(rec.open_flag, rec.team_no == 115 || rec.team_no == 25 ? '1' : '0');
  }
  EXPECT_STREQ(teams.front().team_name, "みなと市役所");

  const std::vector<NameRecord> names = read_names();
  // NAMEFILE.DAT has one record per team, in the same order as the master file.
  ASSERT_EQ(names.size(), teams.size());
  for (std::size_t r = 0; r < teams.size(); ++r) EXPECT_EQ(names[r].team_no, teams[r].team_no);
  // runners is indexed by section, so [1] and [7] are the first and seventh runners of this
  // seven-section team.
  const auto& first = names.front();  // team 1, seven sections
  EXPECT_STREQ(first.runners[1], "後藤拓也");
  EXPECT_STREQ(first.runners[7], "松本誠");
  // Team 1 sorts first, so the index built over the new file maps it to position 0.
  EXPECT_EQ(team_index_lookup(mastfile_index(), 1), 0);
  EXPECT_TRUE(shows("MASTFILE.DAT を作り直しました"));
  EXPECT_TRUE(shows("NAMEFILE.DAT を作り直しました"));
}

// The second key, N, declines registering start times, so slot 0 of every team stays kHmsNone.
TEST_F(SetupTest, DecliningTheStartTimesLeavesThemOpen) {
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, {'Y', 'N', 'Y'}), "returned");
  for (const MastRecord& rec : read_master()) EXPECT_EQ(rec.slots[0].departure, kHmsNone);
}

// Within each division teams are sorted by number: 7 and 12 in the first, 3 and 5 in the second.
// The screen shows the team count of each division and their total.
TEST_F(SetupTest, SmallRaceListsTeamsByDivisionWithOpenEntriesAndRunnerNames) {
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  const std::vector<MastRecord> teams = read_master();
  ASSERT_EQ(teams.size(), 4u);
  const int order[] = {7, 12, 3, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(teams[i].team_no, order[i]);
  EXPECT_EQ(teams[2].open_flag, '1');
  EXPECT_EQ(teams[3].open_flag, '0');
  EXPECT_TRUE(shows(" 1: 一般の部   2チーム\n 2: 女子の部   2チーム\n")) << screen();
  EXPECT_TRUE(shows("        合計   4チーム")) << screen();

  const std::vector<NameRecord> names = read_names();
  ASSERT_EQ(names.size(), 4u);
  // names[0] is team 7, whose runner line has fewer names than its sections, so its remaining
  // entries stay empty.
  EXPECT_STREQ(names[0].runners[1], "太郎");  // fewer names than sections
  EXPECT_STREQ(names[0].runners[2], "");
  EXPECT_STREQ(names[1].runners[3], "三郎");
  EXPECT_STREQ(names[3].runners[2], "桃子");
  EXPECT_STREQ(names[2].runners[1], "");  // not in SENSYU.TXT
}

// Answering N at the first question returns 0 before anything is written, so no master file
// appears.
TEST_F(SetupTest, NoAtTheQuestionBuildsNothing) {
  small_race();
  EXPECT_EQ(run([] { EXPECT_EQ(build_master(true), 0); }, {'N'}), "returned");
  EXPECT_FALSE(file_exists(kMastFile));
}

// Separators: the comma keeps inner blanks, characters of regular expressions work,
// over-long names are cut whole and the change is shown.
TEST_F(SetupTest, FieldSeparatorsAndCutNames) {
  // Each FS= line sets the separator for the lines after it, and an empty FS= goes back to blanks.
  // The '*' line ends the list, so team 999 after it is never read and four teams remain.
  small_race();
  write_race_file("TEAM.TXT",
                  "FS=,\n"
                  "12, 西浜 ＡＣ ,1\n"
                  "FS=|\n"
                  "7|港|1|備考 open\n"
                  "FS=.\n"
                  "3.あいうえおかきくけこさしす.2\n"
                  "FS=\n"
                  "5 北町 2 走友会\n"
                  "*\n"
                  "999\n");
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  std::map<int, MastRecord> by_no;
  for (const MastRecord& r : read_master()) by_no[r.team_no] = r;
  ASSERT_EQ(by_no.size(), 4u);
  // With a comma separator the blanks around the field are dropped, but the blank inside the name
  // is kept.
  EXPECT_STREQ(by_no[12].team_name, "西浜 ＡＣ");
  EXPECT_STREQ(by_no[7].team_name, "港");
  // Team 7, whose line carries a fourth field, comes out marked open.
  EXPECT_EQ(by_no[7].open_flag, '1');
  // The thirteen-character name is cut to twelve whole characters.
  EXPECT_STREQ(by_no[3].team_name, "あいうえおかきくけこさし");
  EXPECT_STREQ(by_no[5].team_name, "北町");  // blanks end the name
  // The list's division 2 is stored as bumon_no 1, one less than written.
  EXPECT_EQ(by_no[5].bumon_no, 1);
  // Each changed name is shown with its old and its new form.
  EXPECT_TRUE(shows("\" 西浜 ＡＣ \" → \"西浜 ＡＣ\""));
  EXPECT_TRUE(shows("\"あいうえおかきくけこさしす\" → \"あいうえおかきくけこさし\""));
}

// One broken-list case. name becomes the test's suffix, text is the whole content written to file,
// and each of messages must appear on screen.
struct BrokenList {
  const char* name;
  const char* file;      // the list written
  const char* text;
  std::vector<const char*> messages;
};

class BrokenLists : public SetupTest, public ::testing::WithParamInterface<BrokenList> {};

// A good first build is saved byte for byte. The broken list then replaces its file, and the
// matching build runs: build_master for TEAM.TXT, build_namefile for SENSYU.TXT.
TEST_P(BrokenLists, AreReportedAndLeaveTheMasterFileAlone) {
  const BrokenList& c = GetParam();
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  const std::string master = test_support::read_bytes(kMastFile);
  const std::string names = test_support::read_bytes(kNameFile);
  write_race_file(c.file, c.text);

  const bool team_list = std::string(c.file) == "TEAM.TXT";
  auto operation = team_list ? std::function<void()>([] { build_master(true); })
                             : std::function<void()>([] { build_namefile(); });
  // TEAM.TXT needs a Y to start the build before the fix prompt, while the runner list goes
  // straight to that prompt. The 0 there leads back to the menu, as the expected result shows.
  EXPECT_EQ(run(operation, team_list ? std::initializer_list<int>{'Y', '0'}
                                     : std::initializer_list<int>{'0'}),
            "menu");
  for (const char* message : c.messages) EXPECT_TRUE(shows(message)) << message << "\n" << screen();
  EXPECT_TRUE(shows(std::string(c.file) + " を修正してください"));
  // The editor is opened on the broken list. Both data files keep their saved bytes, and no
  // temporary file is left.
  EXPECT_NE(editor_log().find(c.file), std::string::npos);
  EXPECT_EQ(test_support::read_bytes(kMastFile), master);
  EXPECT_EQ(test_support::read_bytes(kNameFile), names);
  EXPECT_FALSE(file_exists(kMastTempFile));
  EXPECT_FALSE(file_exists("NAMEFILE.TMP"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenLists,
    ::testing::Values(
        BrokenList{"NoName", "TEAM.TXT", "12 西浜 1\n# x\n7\n",
                   {"\nチーム名がありません\n", "ファイル \"TEAM.TXT\" の 3行目"}},
        BrokenList{"NoDivision", "TEAM.TXT", "12 西浜\n",
                   {"\n部門Ｎｏの指定がありません(1)\n", "ファイル \"TEAM.TXT\" の 1行目"}},
        BrokenList{"DivisionNotADigit", "TEAM.TXT", "\n12 西浜 一\n",
                   {"\n部門Ｎｏの指定がありません(2)\n", "ファイル \"TEAM.TXT\" の 2行目"}},
        BrokenList{"DuplicateTeam", "TEAM.TXT", "12 西浜 1\n12 東浜 2\n",
                   {"12 東浜 2\n    チームNo（12）が重複している。\n"}},
        BrokenList{"TeamOverThreeDigits", "TEAM.TXT", "1000 西浜 1\n",
                   {"1000 西浜 1\n    チームNoは３桁以内。\n"}},
        BrokenList{"DivisionOutOfRange", "TEAM.TXT", "12 西浜 3\n7 東浜 0\n",
                   {"12 西浜 3\n    部門No（3）不正。\n", "7 東浜 0\n    部門No（0）不正。\n"}},
        BrokenList{"NoTeams", "TEAM.TXT", "# 空\n*\n12 西浜 1\n",
                   {"\nTEAM.TXT に有効なデータがありません\n"}},
        BrokenList{"FsLength", "TEAM.TXT", "# 固定長\n  FS = Length\n12 西浜 1\n",
                   {"\nファイル \"TEAM.TXT\" の FS= 指定が不正です\n2 行目\n"
                    "FS=Length の指定は ver3.40 からできなくなりました\n"}},
        BrokenList{"FsLong", "TEAM.TXT", "FS=;;\n12 西浜 1\n",
                   {"\nファイル \"TEAM.TXT\" の FS= 指定が不正です\n1 行目\n\n"}},
        BrokenList{"DuplicateRunnerTeam", "SENSYU.TXT", "12 一郎\n7 太郎\n\n12 二郎\n",
                   {"\nチームＮｏ＝12 が重複しています\n4 行目\n"}}),
    [](const ::testing::TestParamInfo<BrokenList>& info) { return info.param.name; });

// The 501st team is a line to correct; stopping at the fix prompt ends the program.
TEST_F(SetupTest, MoreThanFiveHundredTeamsGoToTheFixPromptAndMayStop) {
  // EXPECT_EXIT runs build_master in a child process, so the keys are fed beforehand rather than
  // through run. Y starts the build, and 1 then Y at the fix prompt end the program with exit code
  // 1.
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  const std::string master = test_support::read_bytes(kMastFile);
  std::string list;
  for (int no = 1; no <= 501; ++no) list += std::to_string(no) + " T" + std::to_string(no) + " 1\n";
  write_race_file("TEAM.TXT", list);
  console_->feed_keys({'Y', '1', 'Y'});
  EXPECT_EXIT(build_master(true), ::testing::ExitedWithCode(1), "");
  EXPECT_NE(fatal_screen().find("チーム数 > 500\nファイル \"TEAM.TXT\" の 501行目\n"), std::string::npos)
      << fatal_screen();
  EXPECT_NE(fatal_screen().find("TEAM.TXT を修正してください"), std::string::npos);
  // The master file from the first build is untouched, and no temporary file is left.
  EXPECT_EQ(test_support::read_bytes(kMastFile), master);
  EXPECT_FALSE(file_exists(kMastTempFile));
}

TEST_F(SetupTest, FiveHundredTeamsAreBuilt) {
  small_race();
  std::string list;
  // Numbers are written from 500 down to 1. no % 2 + 1 puts even numbers in division 1 and odd
  // ones in division 2, so sorting gives 2, 4 … 500 at positions 0 to 249, then 1, 3 … 499 at 250
  // to 499.
  for (int no = 500; no >= 1; --no) list += std::to_string(no) + " T " + std::to_string(no % 2 + 1) + "\n";
  write_race_file("TEAM.TXT", list);
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  const std::vector<MastRecord> teams = read_master();
  ASSERT_EQ(teams.size(), 500u);
  EXPECT_EQ(teams.front().team_no, 2);  // division 1: the even numbers
  EXPECT_EQ(teams[249].team_no, 500);
  EXPECT_EQ(teams[250].team_no, 1);
  EXPECT_EQ(teams.back().team_no, 499);
}

// Times entered at the start, relay points and the goal, as the entry screens store them.
void enter_times() {
  std::vector<MastRecord> teams = read_master();
  int seq = 0;
  for (MastRecord& rec : teams) {
    const int sections = event_definition().sections[rec.bumon_no];
    for (int k = 1; k <= sections; ++k) {
      // Each arrival at point k is 90000 + 1500 * k + team number, so team 7 gets 91507 at point 1
      // and team 12 gets 91512. seq runs 1, 2, 3 … across all teams in file order.
      tiny_race::arrive(rec, k, 90000 + 1500 * k + rec.team_no, ++seq);
    }
  }
  // In file order teams[1] is team 12.
  teams[1].slots[1].departure = t(93000);  // a forced start at the first relay point
  tiny_race::write_master(teams);
}

TEST_F(SetupTest, CarryOverKeepsEveryEnteredTimeOfTeamsStillListed) {
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  enter_times();
  std::map<int, MastRecord> before;
  for (const MastRecord& r : read_master()) before[r.team_no] = r;

  // A renamed team, a team gone, a new team.
  write_race_file("TEAM.TXT", "12 西浜ＡＣ 1\n7 港ランナーズＢ 1\n5 北町走友会 2\n20 新顔 2\n");
  // Team 3 leaves the list, team 7 is renamed and team 20 joins the list's division 2. The six Y's
  // accept each question up to the menu.
  EXPECT_EQ(run([] { EXPECT_EQ(build_master(true), 1); }, {'Y', 'Y', 'Y', 'Y', 'Y', 'Y'}), "returned");
  // Team 3, no longer listed, is named with the times it loses before the file is replaced.
  EXPECT_TRUE(shows("チームＮｏ＝3 女子選抜：" + std::to_string(event_definition().sections[1]) + " 件\n"))
      << screen();

  std::map<int, MastRecord> after;
  for (const MastRecord& r : read_master()) after[r.team_no] = r;
  ASSERT_EQ(after.size(), 4u);
  EXPECT_STREQ(after[7].team_name, "港ランナーズＢ");
  // For the three teams still listed, every slot from 0 up keeps its arrival, departure and input
  // sequence number, including team 12's forced departure.
  for (int no : {12, 7, 5}) {
    SCOPED_TRACE(no);
    const int sections = event_definition().sections[after[no].bumon_no];
    for (int k = 0; k <= sections; ++k) {
      EXPECT_EQ(after[no].slots[k].arrival, before[no].slots[k].arrival) << k;
      EXPECT_EQ(after[no].slots[k].departure, before[no].slots[k].departure) << k;
      EXPECT_EQ(after[no].slots[k].input_seq, before[no].slots[k].input_seq) << k;
    }
  }
  // Team 20 never had times entered, so its first point stays empty.
  EXPECT_EQ(after[20].slots[1].arrival, kHmsNone);
  // Carried over: no registration, but the new team gets its division's start.
  EXPECT_EQ(after[20].slots[0].departure, before[5].slots[0].departure);
  EXPECT_EQ(after[20].slots[0].arrival, before[5].slots[0].departure);
}

TEST_F(SetupTest, DecliningBothQuestionsKeepsTheOldFile) {
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  enter_times();
  const std::string master = test_support::read_bytes(kMastFile);
  write_race_file("TEAM.TXT", "12 西浜ＡＣ 1\n");
  // Y starts the build. Declining the carry-over and then the warning that all times will be reset
  // makes build_master return 0 and keeps the old file byte for byte.
  EXPECT_EQ(run([] { EXPECT_EQ(build_master(true), 0); }, {'Y', 'N', 'N'}), "returned");
  EXPECT_TRUE(shows("タイムデータがすべて初期化されます"));
  EXPECT_EQ(test_support::read_bytes(kMastFile), master);
  EXPECT_FALSE(file_exists(kMastTempFile));
}

// Crash tests: the process is killed at one step of writing the new master file.
const char* g_kill_step = "";
// g_kill_step and g_kill_count pick the one probe call at which kill_at ends the process.
int g_kill_count = 0;
void kill_at(const char* step, int count) {
  // SIGKILL cannot be caught, so nothing after the matching step runs in the child.
  if (std::string(step) == g_kill_step && count == g_kill_count) raise(SIGKILL);
}

// Each point restores the old master, feeds keys for a fresh build and kills the child at one
// step. Killed at the first or fourth record or after the flush, the old file is still on disk
// unchanged. Killed after the rename, the complete new file is there instead.
TEST_F(SetupTest, KilledWhileWritingLeavesTheOldOrTheNewFileWhole) {
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  enter_times();
  const std::string old_master = test_support::read_bytes(kMastFile);
  write_race_file("TEAM.TXT", "12 西浜ＡＣ 1\n7 港ランナーズ 1\n5 北町走友会 2\n20 新顔 2\n3 女子選抜 2\n");

  struct Point {
    const char* step;
    int count;
    bool new_file;
  };
  for (const Point& p : {Point{"record", 1, false}, Point{"record", 4, false},
                         Point{"flushed", 0, false}, Point{"renamed", 0, true}}) {
    SCOPED_TRACE(std::string(p.step) + std::to_string(p.count));
    // The old file is written back so that every point starts from the same state.
    test_support::write_bytes(kMastFile, old_master);
    g_kill_step = p.step;
    g_kill_count = p.count;
    console_->feed_keys({'Y', 'N', 'Y', 'Y', 'Y'});
    // set_write_probe runs inside the child, so the probe never reaches the test process.
    EXPECT_EXIT(
        {
          set_write_probe(kill_at);
          build_master(true);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::string now = test_support::read_bytes(kMastFile);
    if (!p.new_file) {
      EXPECT_EQ(now, old_master);
      continue;
    }
    // The new file is whole: the header plus five records of the race's record size.
    ASSERT_EQ(now.size(), kMastHeaderBytes + 5u * event_definition().sizeof_mastrec);
    const std::vector<MastRecord> teams = read_master();
    // Sorted, the second division holds 3, 5 and 20, so team 20 is last. teams[0] is team 7, which
    // has its start time but none of the arrivals entered before, as no times were carried over.
    EXPECT_EQ(teams[4].team_no, 20);
    EXPECT_EQ(teams[0].slots[0].departure, t(90000));  // registered before the rename
    EXPECT_EQ(teams[0].slots[1].arrival, kHmsNone);
  }
}

// With FS=Tab, blanks around a tab-separated name are trimmed. The names follow master order 7,
// 12, 3, 5, so team 12, now absent from the list, has no runner.
TEST_F(SetupTest, NameFileFollowsRunnerListEdits) {
  small_race();
  EXPECT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
  write_race_file("SENSYU.TXT", "FS=Tab\n5\t  春子 \t夏子\n3\t秋子\n");
  EXPECT_EQ(run([] { EXPECT_EQ(build_namefile(), 1); }, {}), "returned");
  const std::vector<NameRecord> names = read_names();
  EXPECT_STREQ(names[3].runners[1], "春子");
  EXPECT_STREQ(names[3].runners[2], "夏子");
  EXPECT_STREQ(names[2].runners[1], "秋子");
  EXPECT_STREQ(names[1].runners[1], "");

  remove_file(kMastFile);
  // Without a master file build_namefile returns 0.
  EXPECT_EQ(build_namefile(), 0);
}

}  // namespace
}  // namespace setup_test
