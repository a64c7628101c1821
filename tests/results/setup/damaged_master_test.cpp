// A damaged MASTFILE.DAT or NAMEFILE.DAT: what is wrong is said, and the way back keeps
// every time that can still be read; the damaged file itself is kept as a backup.
#include <map>

#include "results/model/master_file.h"
#include "results/setup/master_backup.h"
#include "results/setup/master_recovery.h"
#include "results/setup/namefile_build.h"
#include "setup/setup_fixture.h"
#include "results/setup/build_master.h"
#include "results/setup/convert_old_master.h"

namespace setup_test {
namespace {

// Times at every station of every team, as the entry screens store them.
void enter_all_times() {
  // Every team gets an arrival at each of its sections, timed 90000 + 1500 * k + team number with
  // a running input sequence. These are the times a rebuild must keep.
  std::vector<MastRecord> teams = read_master();
  int seq = 0;
  for (MastRecord& rec : teams) {
    for (int k = 1; k <= event_definition().sections[rec.bumon_no]; ++k) {
      tiny_race::arrive(rec, k, 90000 + 1500 * k + rec.team_no, ++seq);
    }
  }
  tiny_race::write_master(teams);
}

struct Damage {
  const char* name;
  // Changes the bytes of a sound master file (7-byte header, records of `length` bytes).
  void (*damage)(std::string& bytes, int length);
  const char* message;
  // This counts the teams whose every arrival matches the sound file after the rebuild.
  int teams_kept;  // teams whose times all come over
};

// Writes value as two little-endian bytes, the layout of a team number at the start of a record.
void set16(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

class DamagedMaster : public SetupTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // Builds the small race, enters all times and keeps the sound records for comparison.
  void SetUp() override {
    SetupTest::SetUp();
    small_race();
    install_master_maintenance();
    ASSERT_EQ(run([] { build_master(true); }, {'Y', 'Y', 'Y'}), "returned");
    enter_all_times();
    sound = read_master();
  }
  std::vector<MastRecord> sound;
};

TEST_P(DamagedMaster, IsExplainedAndRebuiltKeepingEveryReadableTime) {
  const Damage& c = GetParam();
  std::string bytes = test_support::read_bytes(kMastFile);
  c.damage(bytes, event_definition().sizeof_mastrec);
  test_support::write_bytes(kMastFile, bytes);

  // The check before every entry 3 to 9 explains it and waits for a choice.
  EXPECT_EQ(run([] { mast_format_check(convert_old_master); }, {}), "waiting");
  EXPECT_TRUE(shows("MASTFILE.DAT が壊れています")) << screen();
  EXPECT_TRUE(shows(c.message)) << screen();
  EXPECT_TRUE(shows("[2] EKI.TXT, BUMON.TXT, TEAM.TXT から作り直す\n            （読めるタイムは引き継げます）"))
      << screen();
  EXPECT_FALSE(shows("[1] 最新の控え")) << screen();  // no backup yet
  EXPECT_EQ(test_support::read_bytes(kMastFile), bytes);

  // Rebuilt: start, carry over, the import's count, the list of lost times, the menu.
  EXPECT_EQ(run([] { mast_format_check(convert_old_master); }, {'2', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'}), "menu") << screen();
  EXPECT_TRUE(check_master_file().ok()) << check_master_file().what;
  EXPECT_EQ(test_support::read_bytes(master_backup_name(1)), bytes);
  const std::vector<MastRecord> now = read_master();
  ASSERT_EQ(now.size(), sound.size());
  int kept = 0;
  // A team counts as kept only when every arrival of its sections equals the one entered before
  // the damage.
  for (const MastRecord& before : sound) {
    const MastRecord after = tiny_race::find(now, before.team_no);
    bool same = true;
    for (int k = 1; k <= event_definition().sections[before.bumon_no]; ++k) {
      same = same && after.slots[k].arrival == before.slots[k].arrival;
    }
    kept += same;
  }
  EXPECT_EQ(kept, c.teams_kept);
  EXPECT_EQ(read_names().size(), now.size());
}

// Offsets start after the 7-byte header with n bytes per record, so 7 + n is the second record.
// The stored division byte 7 is shown as 8, one more than stored. An empty file or one cut inside
// the header keeps no times, a garbled header still lets all four teams come over, and a repeated
// team number keeps two.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMaster,
    ::testing::Values(
        Damage{"Empty", [](std::string& b, int) { b.clear(); }, "ファイルが空です（0 バイト）", 0},
        Damage{"CutInTheHeader", [](std::string& b, int) { b.resize(3); },
               "ファイルが途中で切れています（見出しの 7 バイトがありません）", 0},
        Damage{"CutInTheLastRecord", [](std::string& b, int) { b.resize(b.size() - 40); },
               "ファイルが途中で切れています", 3},
        Damage{"GarbledHeader", [](std::string& b, int) { b.replace(0, 7, "\x01\x02\x03\x04\x05\x06\x07"); },
               "見出しが壊れています", 4},
        Damage{"DivisionAboveTheRace", [](std::string& b, int n) { b[7 + n + 3] = 7; },
               "2 番目のレコード（チームＮｏ＝12）:\n        部門Ｎｏ（8）が部門数（2）を超えています", 3},
        Damage{"TeamNumberOutOfRange", [](std::string& b, int) { set16(b, 7, 1200); },
               "1 番目のレコード（チームＮｏ＝1200）:\n        チームＮｏ（1200）が 0 から 999 の範囲の外です", 3},
        Damage{"ImpossibleTime", [](std::string& b, int n) { b[7 + 2 * n + 29 + 18 + 5] = char(200); },
               "3 番目のレコード（チームＮｏ＝3）:\n        1 番目の地点の時刻（200:", 3},
        Damage{"TeamNumberTwice", [](std::string& b, int n) { set16(b, 7 + n, 7); },
               "2 番目のレコード（チームＮｏ＝7）:\n        同じチームＮｏが二度あります", 2}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

// Backup 1 is sound and backup 2 is damaged, so choosing 1 restores from backup 1, the newest
// sound one. The damaged master itself is kept as backup 3.
TEST_F(SetupTest, DamagedMasterIsRestoredFromTheNewestSoundBackup) {
  small_race();
  install_master_maintenance();
  ASSERT_EQ(run([] { build_master(true); }, {'Y', 'Y', 'Y'}), "returned");
  const std::string sound = test_support::read_bytes(kMastFile);
  ASSERT_EQ(run([] { backup_master_file(); }, {}), "returned");
  test_support::write_bytes(master_backup_name(2), "4.0");  // a newer backup, itself damaged
  std::string damaged = sound;
  damaged.resize(damaged.size() - 1);
  test_support::write_bytes(kMastFile, damaged);

  EXPECT_EQ(run([] { mast_format_check(convert_old_master); }, {'1', 'Y'}), "menu") << screen();
  EXPECT_TRUE(shows("MASTFILE.DAT を backup/MASTFILE-0001.DAT から戻しました")) << screen();
  EXPECT_EQ(test_support::read_bytes(kMastFile), sound);
  EXPECT_EQ(test_support::read_bytes(master_backup_name(3)), damaged);
}

TEST_F(SetupTest, DamagedNameFileIsRebuiltFromTheRunnerList) {
  small_race();
  install_master_maintenance();
  ASSERT_EQ(run([] { build_master(true); }, {'Y', 'Y', 'Y'}), "returned");
  const std::string names = test_support::read_bytes(kNameFile);
  // Each damaged form (empty, four bytes, ten bytes short) is found by check_master_files, and the
  // rebuild from SENSYU.TXT gives back the same bytes.
  for (const std::string& damaged : {std::string(), names.substr(0, 4), names.substr(0, names.size() - 10)}) {
    SCOPED_TRACE(damaged.size());
    test_support::write_bytes(kNameFile, damaged);
    EXPECT_EQ(run(check_master_files, {'Y', 'Y'}), "menu") << screen();
    EXPECT_TRUE(shows("NAMEFILE.DAT が壊れています")) << screen();
    EXPECT_EQ(test_support::read_bytes(kNameFile), names);
  }
}

}  // namespace
}  // namespace setup_test
