// A rebuild never loses a time: the old MASTFILE.DAT is kept as a numbered backup, the
// teams whose times do not come over are named before anything is replaced, a team new
// in TEAM.TXT gets its division's start, and the stamp beside the master file notices
// every change of the race files.
#include <utime.h>

#include <map>

#include "results/entry/start_time.h"
#include "results/setup/build_master.h"
#include "results/setup/master_backup.h"
#include "results/setup/race_stamp.h"
#include "setup/setup_fixture.h"

namespace setup_test {
namespace {

using race_test::write_race_file;

// The sample race's TEAM.TXT with one team number changed, as an organiser's slip.
void renumber_team(const std::string& from, const std::string& to) {
  std::string text = test_support::read_bytes("TEAM.TXT");
  const std::size_t at = text.find("\n" + from + "\t");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, from.size(), to);
  test_support::write_bytes("TEAM.TXT", text);
}

// Times at the first `stations` relay points of one team, as the entry screens store them.
void enter_times_of(int team_no, int stations) {
  std::vector<MastRecord> teams = read_master();
  for (MastRecord& rec : teams) {
    if (rec.team_no != team_no) continue;
    for (int k = 1; k <= stations; ++k) tiny_race::arrive(rec, k, 100000 + 1000 * k, k);
  }
  tiny_race::write_master(teams);
}

class RebuildSafety : public SetupTest {
 protected:
  // The sample race built once, as the first start does, with times of team 13.
  void sample_race_with_times() {
    sample_race();
    ASSERT_EQ(run([] { EXPECT_EQ(build_master(false), 1); }, {'Y', 'Y'}), "returned");
    enter_times_of(13, 3);
  }
};

TEST_F(RebuildSafety, RenumberedTeamIsNamedAndTheOldFileIsKeptByteForByte) {
  sample_race_with_times();
  const std::string old_master = test_support::read_bytes(kMastFile);
  renumber_team("13", "31");

  // Up to the question after the list: nothing replaced yet.
  EXPECT_EQ(run([] { build_master(false); }, {'Y', 'Y'}), "waiting");
  EXPECT_TRUE(shows("次のチームのタイムは引き継がれません")) << screen();
  EXPECT_TRUE(shows("チームＮｏ＝13 県立病院：3 件")) << screen();
  EXPECT_TRUE(shows("このまま作り直しますか？（Y / N）")) << screen();
  EXPECT_EQ(test_support::read_bytes(kMastFile), old_master);
  EXPECT_FALSE(file_exists(kMastTempFile));

  // Going on: the backup holds the old file, the new file team 31 with its start.
  EXPECT_EQ(run([] { EXPECT_EQ(build_master(false), 1); }, {'Y', 'Y', 'Y', 'Y'}), "returned");
  EXPECT_EQ(test_support::read_bytes(master_backup_name(1)), old_master);
  EXPECT_TRUE(shows("旧 MASTFILE.DAT を backup/MASTFILE-0001.DAT に保存しました")) << screen();
  const std::vector<MastRecord> teams = read_master();
  const MastRecord renumbered = tiny_race::find(teams, 31);
  ASSERT_EQ(renumbered.team_no, 31);
  EXPECT_EQ(renumbered.slots[0].departure, t(90000));  // as the division's other teams
  EXPECT_EQ(renumbered.slots[0].arrival, t(90000));
  EXPECT_EQ(renumbered.slots[1].arrival, kHmsNone);
  EXPECT_EQ(tiny_race::find(teams, 13).team_no, 0);
  EXPECT_TRUE(shows("チームＮｏ＝31 県立病院：スタート  9:00'00 を登録（他チームと同じ）")) << screen();
}

TEST_F(RebuildSafety, NoAfterTheListKeepsTheOldFileAndMakesNoBackup) {
  sample_race_with_times();
  const std::string old_master = test_support::read_bytes(kMastFile);
  renumber_team("13", "31");
  EXPECT_EQ(run([] { EXPECT_EQ(build_master(false), 0); }, {'Y', 'Y', 'N'}), "returned");
  EXPECT_EQ(test_support::read_bytes(kMastFile), old_master);
  EXPECT_FALSE(file_exists(master_backup_name(1)));
  EXPECT_FALSE(file_exists(kMastTempFile));
}

TEST_F(RebuildSafety, TheCarryOverAnswerIsNotOverwritten) {
  sample_race_with_times();
  renumber_team("13", "31");
  EXPECT_EQ(run([] { build_master(false); }, {'Y'}), "waiting");
  // The answer stays in its brackets; the import's lines start on the next row.
  EXPECT_TRUE(shows("旧 MASTFILE.DAT のタイムデータを引き継ぎますか？（Y / N）[Y]\n")) << screen();
}

// A team new in TEAM.TXT takes the start time its division's teams hold (here changed
// from BUMON.TXT's by the start-time entry); in a division whose teams hold none, the
// StartTime= of BUMON.TXT.
TEST_F(RebuildSafety, NewTeamsGetTheirDivisionsStart) {
  small_race();
  ASSERT_EQ(run([] { build_master(true); }, {'Y', 'N', 'Y'}), "returned");  // starts not registered
  std::vector<MastRecord> teams = read_master();
  for (MastRecord& rec : teams) {
    if (rec.bumon_no == 0) rec.slots[0].departure = rec.slots[0].arrival = t(90500);
  }
  tiny_race::write_master(teams);
  write_race_file("TEAM.TXT", "12 西浜ＡＣ 1\n3 女子選抜 2 open\n7 港ランナーズ 1\n5 北町走友会 2\n"
                              "8 新人 1\n9 新顔 2\n");
  EXPECT_EQ(run([] { build_master(true); }, {'Y', 'Y', 'Y', 'Y'}), "returned");
  std::map<int, MastRecord> by_no;
  for (const MastRecord& r : read_master()) by_no[r.team_no] = r;
  EXPECT_EQ(by_no[8].slots[0].departure, t(90500));
  EXPECT_EQ(by_no[9].slots[0].departure, t(91500));
  EXPECT_EQ(by_no[3].slots[0].departure, t(91500));  // its start was never registered
  EXPECT_EQ(by_no[12].slots[0].departure, t(90500));
  EXPECT_TRUE(shows("チームＮｏ＝8 新人：スタート  9:05'00 を登録（他チームと同じ）"))
      << screen();
  EXPECT_TRUE(shows("チームＮｏ＝9 新顔：スタート  9:15'00 を登録（BUMON.TXT）"))
      << screen();
}

TEST_F(RebuildSafety, BackupsAreNumberedUpwardsAndTheNewestTwentyKept) {
  small_race();
  ASSERT_EQ(run([] { build_master(true); }, {'Y', 'Y', 'Y'}), "returned");
  for (int i = 1; i <= kBackupsKept + 3; ++i) {
    std::string bytes = test_support::read_bytes(kMastFile);
    bytes += static_cast<char>(i);  // each copy tells which one it is
    test_support::write_bytes(kMastFile, bytes);
    std::string name;
    EXPECT_EQ(run([&] { name = backup_master_file(); }, {}), "returned");
    EXPECT_EQ(name, master_backup_name(i));
    EXPECT_EQ(newest_master_backup_number(), i);
    EXPECT_EQ(test_support::read_bytes(master_backup_name(i)), bytes);
  }
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(file_exists(master_backup_name(i))) << i;
  for (int i = 4; i <= kBackupsKept + 3; ++i) EXPECT_TRUE(file_exists(master_backup_name(i))) << i;
}

TEST_F(RebuildSafety, StampNoticesEveryChangeOfTheRaceFilesWhateverTheirTimes) {
  small_race();
  ASSERT_EQ(run([] { build_master(true); }, {'Y', 'Y', 'Y'}), "returned");
  const BuildStamp built = read_build_stamp();
  ASSERT_TRUE(built.master_known);
  ASSERT_TRUE(built.names_known);
  EXPECT_EQ(built.race, race_fingerprint());
  EXPECT_EQ(built.teams, master_teams_fingerprint(kMastFile));
  EXPECT_EQ(built.sensyu, file_fingerprint(kSensyuFile));

  // A corrected TEAM.TXT of the same size copied with its old file time kept.
  struct stat before;
  ASSERT_EQ(::stat("TEAM.TXT", &before), 0);
  std::string team = test_support::read_bytes("TEAM.TXT");
  const std::size_t at = team.find("12 ");
  ASSERT_NE(at, std::string::npos);
  team.replace(at, 3, "21 ");
  test_support::write_bytes("TEAM.TXT", team);
  const utimbuf old_times{before.st_atime, before.st_mtime};
  ASSERT_EQ(utime("TEAM.TXT", &old_times), 0);
  EXPECT_NE(race_fingerprint(), built.race);

  // Times entered do not change the team part of the master file.
  enter_times_of(7, 2);
  EXPECT_EQ(master_teams_fingerprint(kMastFile), built.teams);
}

}  // namespace
}  // namespace setup_test
