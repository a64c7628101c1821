// The idle main menu and a race file changed under it: a declined rebuild leaves
// MASTFILE.DAT as it was and is not asked again until a race file changes again; the
// first start says that the master file is missing.
#include <gtest/gtest.h>

#include <string>

#include "app_test_support.h"
#include "compute/tiny_race.h"
#include "results/app/main_menu.h"
#include "results/model/master_file.h"
#include "results/setup/master_backup.h"
#include "results/setup/namefile_build.h"
#include "results/setup/race_stamp.h"

namespace {

using test_support::read_bytes;

// The sample race's TEAM.TXT with team 13 renumbered 31, as the organiser's slip.
void renumber_team_13() {
  std::string text = read_bytes("TEAM.TXT");
  const std::size_t at = text.find("\n13\t");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, 2, "31");
  test_support::write_bytes("TEAM.TXT", text);
}

class DeclinedRebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::copy_folder_files(SAMPLE_RACE_DIR, s.dir.path());
    editor_log = s.dir.file("editor.log");
    const std::string editor = s.dir.file("editor.sh");
    test_support::write_bytes(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + editor_log + "'\n");
    ASSERT_EQ(std::system(("chmod +x '" + editor + "'").c_str()), 0);
    setenv("VISUAL", editor.c_str(), 1);
  }
  void TearDown() override { unsetenv("VISUAL"); }
  std::string screen() { return s.con->screen_text(); }

  AppScreen s;
  std::string editor_log;
};

TEST_F(DeclinedRebuild, FirstStartSaysTheMasterFileIsMissing) {
  EXPECT_THROW(main_loop(), VirtualConsole::KeysExhausted);  // at the start-time question
  EXPECT_NE(screen().find(u(u8"MASTFILE.DAT がありませんので\n        EKI.TXT, BUMON.TXT, TEAM.TXT から作ります")),
            std::string::npos)
      << screen();
  EXPECT_EQ(screen().find(u(u8"新しくなっています")), std::string::npos) << screen();
}

TEST_F(DeclinedRebuild, NoKeepsTheFileAndIsNotAskedAgainUntilARaceFileChanges) {
  s.con->feed_keys({'y', 'y', KEY_ESC, 'y'});  // the first build, then the end
  ASSERT_EQ(main_loop(), 0);
  const std::string master = read_bytes(kMastFile);
  renumber_team_13();

  // No carry-over, no to the initialisation, back to the menu; the idle menu then does
  // not ask again, so Esc and y end the program.
  s.con->feed_keys({'n', 'n', '2', KEY_ESC, 'y'});
  EXPECT_EQ(main_loop(), 0) << screen();
  EXPECT_EQ(read_bytes(kMastFile), master);
  EXPECT_FALSE(file_exists(master_backup_name(1)));

  // Changed again: asked again; this time the changed file goes to the editor, which
  // leaves it as it is, so the menu again does not ask.
  std::string team = read_bytes("TEAM.TXT");
  team += "\r\n";
  test_support::write_bytes("TEAM.TXT", team);
  s.con->feed_keys({'n', 'n', '1', KEY_ESC, 'y'});
  EXPECT_EQ(main_loop(), 0) << screen();
  EXPECT_NE(read_bytes(editor_log).find("TEAM.TXT"), std::string::npos);
  EXPECT_EQ(read_bytes(kMastFile), master);
}

TEST_F(DeclinedRebuild, TheOfferNamesTheChangedFile) {
  s.con->feed_keys({'y', 'y', KEY_ESC, 'y'});
  ASSERT_EQ(main_loop(), 0);
  std::string bumon = read_bytes("BUMON.TXT");
  bumon += "\r\n";
  test_support::write_bytes("BUMON.TXT", bumon);
  s.con->feed_keys({'n', 'n'});
  EXPECT_THROW(main_loop(), VirtualConsole::KeysExhausted);
  EXPECT_NE(screen().find(u(u8"MASTFILE.DAT は元のままです\n        [1] BUMON.TXT をエディタで開く")),
            std::string::npos)
      << screen();
  EXPECT_NE(screen().find(u(u8"[3] プログラムを終了する")), std::string::npos);
}

TEST_F(DeclinedRebuild, ThreeEndsTheProgram) {
  s.con->feed_keys({'y', 'y', KEY_ESC, 'y'});
  ASSERT_EQ(main_loop(), 0);
  renumber_team_13();
  s.con->feed_keys({'n', 'n', '3'});
  EXPECT_EXIT(main_loop(), ::testing::ExitedWithCode(0), "");
}

// A MASTFILE.DAT whose teams differ from those it was built with (a file of another race
// copied in) is said at the idle menu; taking it as it is ends the question.
TEST_F(DeclinedRebuild, ForeignMasterFileIsSaidOnceAndCanBeTaken) {
  install_master_maintenance();
  s.con->feed_keys({'y', 'y', KEY_ESC, 'y'});
  ASSERT_EQ(main_loop(), 0);
  std::string master = read_bytes(kMastFile);
  master[7 + 5] ^= 1;  // a byte of the first team's name
  test_support::write_bytes(kMastFile, master);

  s.con->feed_keys({});
  EXPECT_THROW(main_loop(), VirtualConsole::KeysExhausted);
  EXPECT_NE(screen().find(u(u8"MASTFILE.DAT のチーム（番号・部門・名前）が作ったときと違います")), std::string::npos)
      << screen();
  // Said once: the idle menu does not ask again for the same file.
  s.con->feed_keys({KEY_ESC, 'y'});
  EXPECT_EQ(main_loop(), 0) << screen();

  // Changed again and taken as it is: the stamp now knows this file.
  master[7 + 6] ^= 1;
  test_support::write_bytes(kMastFile, master);
  s.con->feed_keys({'4', KEY_ESC, 'y'});
  EXPECT_EQ(main_loop(), 0) << screen();
  EXPECT_EQ(read_build_stamp().teams, master_teams_fingerprint(kMastFile));
  EXPECT_EQ(read_bytes(kMastFile), master);
}

// A master file emptied while the program was not running: at the next start the idle
// menu says what is wrong and rebuilds it, keeping the empty file as a backup.
TEST_F(DeclinedRebuild, DamagedMasterFileIsExplainedAtStartAndRebuilt) {
  install_master_maintenance();
  s.con->feed_keys({'y', 'y', KEY_ESC, 'y'});
  ASSERT_EQ(main_loop(), 0);
  test_support::write_bytes(kMastFile, "");

  s.con->feed_keys({});
  EXPECT_THROW(main_loop(), VirtualConsole::KeysExhausted);
  EXPECT_NE(screen().find(u(u8"MASTFILE.DAT が壊れています\n        ファイルが空です（0 バイト）")), std::string::npos)
      << screen();
  EXPECT_EQ(screen().find("fread error"), std::string::npos);
  // Rebuild, start, carry over (nothing to read), the import's count, the menu; then the end.
  s.con->feed_keys({'2', 'y', 'y', 'y', 'y', KEY_ESC, 'y'});
  EXPECT_EQ(main_loop(), 0) << screen();
  EXPECT_TRUE(check_master_file().ok());
  EXPECT_EQ(tiny_race::read_master().size(), 50u);
  EXPECT_EQ(read_bytes(master_backup_name(1)), "");
}

}  // namespace
