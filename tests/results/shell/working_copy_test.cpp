// Editing CP932 files through a UTF-8 working copy, with fake editor programs: what the
// editor sees, what comes back, and every way the file is left as it was.
#include "results/shell/working_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>
#include <string>

#include "results/shell/process.h"
#include "results/shell/virtual_console.h"
#include "stops_test_console.h"
#include "support/test_support.h"

namespace {

using test_support::read_bytes;
using test_support::ScratchDir;
using test_support::to_cp932;
using test_support::write_bytes;

TEST(WorkingCopyText, FileBytesToEditorTextAndBack) {
  struct Case {
    const char* name;
    std::string file;          // bytes on disk
    std::string editor_sees;   // UTF-8 text in the working copy
    std::string edited;        // what the editor leaves
    std::string comes_back;    // bytes written back
  } cases[] = {
      {"CP932 with CR LF", to_cp932(u8c(u8"港公園\t5.2\r\n")), u8c(u8"港公園\t5.2\n"),
       u8c(u8"港公園\t5.2\n中央橋\t9.85\n"), to_cp932(u8c(u8"港公園\t5.2\r\n中央橋\t9.85\r\n"))},
      {"LF only stays LF", to_cp932(u8c(u8"一般の部\n")), u8c(u8"一般の部\n"),
       u8c(u8"高校の部\n"), to_cp932(u8c(u8"高校の部\n"))},
      {"a new file gets CR LF", "", "", "EVENTNAME=x\n", "EVENTNAME=x\r\n"},
      {"CR LF written by the editor stays one line end", "a\r\n", "a\n", "a\r\nb\n",
       "a\r\nb\r\n"},
      {"a UTF-8 file stays UTF-8", u8c(u8"市役所前\t0\r\n"), u8c(u8"市役所前\t0\n"),
       u8c(u8"市役所前\t0\n😀\n"), u8c(u8"市役所前\t0\r\n😀\r\n")},
      {"a trail byte 0x5C survives", to_cp932(u8c(u8"表\r\n")), u8c(u8"表\n"), u8c(u8"表示\n"),
       to_cp932(u8c(u8"表示\r\n"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string utf8;
    bool crlf = false, was_utf8 = false;
    ASSERT_TRUE(text_for_editor(c.file, utf8, crlf, was_utf8));
    EXPECT_EQ(utf8, c.editor_sees);
    std::string back;
    UnfitCharacter unfit;
    ASSERT_TRUE(text_from_editor(c.edited, crlf, was_utf8, back, unfit));
    EXPECT_EQ(back, c.comes_back);
  }
}

TEST(WorkingCopyText, TheFirstCharacterWithoutACp932FormIsNamed) {
  struct Case {
    std::string edited;
    int line, column;
    std::uint32_t code;
  } cases[] = {
      {u8c(u8"港公園\t5.2\n中央橋😀\n"), 2, 4, 0x1F600},
      {u8c(u8"é\n"), 1, 1, 0xE9},
      {u8c(u8"a\nb\nxy\u2600z\n"), 3, 3, 0x2600},
      {"ok\n\xff\n", 2, 1, 0xFF},  // not UTF-8 at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited);
    std::string back = "untouched";
    UnfitCharacter unfit;
    EXPECT_FALSE(text_from_editor(c.edited, true, false, back, unfit));
    EXPECT_EQ(unfit.line, c.line);
    EXPECT_EQ(unfit.column, c.column);
    EXPECT_EQ(unfit.code, c.code);
  }
  // Bytes that are neither CP932 nor UTF-8 get no working copy.
  std::string utf8;
  bool crlf = false, was_utf8 = false;
  EXPECT_FALSE(text_for_editor("\x81\x20\xff", utf8, crlf, was_utf8));
}

// A fake editor: a shell script run with the arguments the program gives it.
class FakeEditor : public ::testing::Test {
 protected:
  // Writes the script; "$f" in body is the file it was handed (its last argument).
  std::string editor(const std::string& body) {
    std::string path = dir.file("editor.sh");
    write_bytes(path, "#!/bin/sh\nfor f in \"$@\"; do :; done\nprintf '%s\\n' \"$@\" > '" +
                          dir.file("args.txt") + "'\ncat \"$f\" > '" + dir.file("seen.txt") +
                          "' 2>/dev/null\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  int edit(const std::string& file, const std::vector<std::string>& command) {
    return edit_through_working_copy(file, [&](const std::string& copy, const std::string& folder) {
      std::vector<std::string> args(command.begin() + 1, command.end());
      args.push_back(copy);
      return run_program(command[0], args, true, folder);
    });
  }
  // Sets the file's time back, so a rewrite would show.
  void age(const std::string& file) {
    utimbuf old{1000000000, 1000000000};
    utime(file.c_str(), &old);
  }
  time_t mtime(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_mtime;
  }

  ScratchDir dir;
  ScopedVirtualConsole vc;
};

TEST_F(FakeEditor, AChangeMadeInUtf8ArrivesAsCp932WithCrLf) {
  const std::string original = to_cp932(u8c(u8"市役所前\t0\r\n港公園\t5.2\r\n"));
  write_bytes("EKI.TXT", original);
  std::string script = editor(u8c(u8"printf '中央橋\\t9.85\\n' >> \"$f\""));
  EXPECT_EQ(edit("EKI.TXT", {script}), 0);
  EXPECT_EQ(read_bytes(dir.file("seen.txt")), u8c(u8"市役所前\t0\n港公園\t5.2\n"));
  EXPECT_EQ(read_bytes("EKI.TXT"), original + to_cp932(u8c(u8"中央橋\t9.85\r\n")));
  EXPECT_EQ(vc->suspend_count(), 1);  // the editor had the terminal
}

TEST_F(FakeEditor, AnEditorCommandWithArgumentsGetsThemBeforeTheCopy) {
  write_bytes("TEAM.TXT", "1\tA\t1\r\n");
  std::string script = editor("printf '2\\tB\\t1\\n' >> \"$f\"");
  EXPECT_EQ(edit("TEAM.TXT", {script, "--wait", "-n"}), 0);
  std::string args = read_bytes(dir.file("args.txt"));
  EXPECT_EQ(args, "--wait\n-n\nTEAM.TXT\n");  // its own name, in the copy's folder
  EXPECT_EQ(read_bytes("TEAM.TXT"), "1\tA\t1\r\n2\tB\t1\r\n");
}

TEST_F(FakeEditor, ACharacterOutsideCp932LeavesTheFileAndIsNamed) {
  const std::string original = to_cp932(u8c(u8"一般の部\r\n"));
  write_bytes("BUMON.TXT", original);
  age("BUMON.TXT");
  std::string script = editor(u8c(u8"printf 'MaxSpeed=24.0 😀\\n' >> \"$f\""));
  vc->feed_key('Y');
  EXPECT_EQ(edit("BUMON.TXT", {script}), 0);
  EXPECT_EQ(read_bytes("BUMON.TXT"), original);
  EXPECT_EQ(mtime("BUMON.TXT"), 1000000000);
  std::string screen = vc->screen_text();
  EXPECT_NE(screen.find(u8c(u8"BUMON.TXT の 2 行目 15 文字目の文字（U+1F600）はシフトJIS で書けません")),
            std::string::npos)
      << screen;
  // What was typed is kept in the working copy the screen names.
  std::string kept = screen.substr(screen.find(u8c(u8"編集した内容は\n")) + std::string(u8c(u8"編集した内容は\n")).size());
  kept = kept.substr(0, kept.find('\n'));
  // (Outside the macro: its text of the arguments is CP932, which has no 😀.)
  const std::string typed = u8c(u8"一般の部\nMaxSpeed=24.0 😀\n");
  EXPECT_EQ(read_bytes(kept), typed) << kept;
  std::string folder = kept.substr(0, kept.rfind('/'));
  std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(FakeEditor, AFailingEditorChangesNothing) {
  const std::string original = to_cp932(u8c(u8"1\t後藤拓也\r\n"));
  write_bytes("SENSYU.TXT", original);
  age("SENSYU.TXT");
  std::string script = editor(u8c(u8"printf '2\\t阿部健太\\n' >> \"$f\"; exit 3"));
  vc->feed_key('Y');
  EXPECT_EQ(edit("SENSYU.TXT", {script}), 0);
  EXPECT_EQ(read_bytes("SENSYU.TXT"), original);
  EXPECT_EQ(mtime("SENSYU.TXT"), 1000000000);
  EXPECT_NE(vc->screen_text().find(u8c(u8"エディタが終了コード 3 で終わりました\nSENSYU.TXT は変更していません")),
            std::string::npos)
      << vc->screen_text();
}

TEST_F(FakeEditor, AnEditorThatChangesNothingLeavesTheFileTimeAlone) {
  // A rewrite would make EKI.TXT newer than MASTFILE.DAT and start a rebuild.
  write_bytes("EKI.TXT", to_cp932(u8c(u8"市役所前\t0\r\n")));
  age("EKI.TXT");
  EXPECT_EQ(edit("EKI.TXT", {editor("true")}), 0);
  EXPECT_EQ(mtime("EKI.TXT"), 1000000000);
  EXPECT_EQ(vc->keys_left(), 0);
}

TEST_F(FakeEditor, ANewFileIsMadeOnlyWhenTheEditorWroteSomething) {
  EXPECT_EQ(edit("NEW.TXT", {editor("true")}), 0);
  EXPECT_FALSE(std::ifstream("NEW.TXT").good());
  EXPECT_EQ(edit("NEW.TXT", {editor(u8c(u8"printf '大会\\n' > \"$f\""))}), 0);
  EXPECT_EQ(read_bytes("NEW.TXT"), to_cp932(u8c(u8"大会\r\n")));
}

TEST_F(FakeEditor, TheTextFileEditorOfTheMenusGoesThroughTheCopy) {
  // $VISUAL with a wait flag, as a window editor needs; a file below a folder.
  ::setenv("VISUAL", (editor(u8c(u8"printf '第２回\n' >> \"$f\"")) + " --wait").c_str(), 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  mkdir("html", 0755);
  write_bytes("html/memo.txt", to_cp932(u8c(u8"第１回\r\n")));
  edit_text_file("html/memo.txt", EditMode::kNoWait);
  ::unsetenv("VISUAL");
  EXPECT_EQ(read_bytes(dir.file("args.txt")), "--wait\nhtml/memo.txt\n");
  EXPECT_EQ(read_bytes(dir.file("seen.txt")), u8c(u8"第１回\n"));
  EXPECT_EQ(read_bytes("html/memo.txt"), to_cp932(u8c(u8"第１回\r\n第２回\r\n")));
}

TEST_F(FakeEditor, AReportIsReadInThePagerAsUtf8WithoutAGraphicalSession) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const std::string report = to_cp932(u8c(u8"部門別成績一覧表\r\n１位\r\n"));
  write_bytes("OUT.TXT", report);
  ::setenv("PAGER", (editor("true") + " -R").c_str(), 1);
  view_report("OUT.TXT");
  ::unsetenv("PAGER");
  EXPECT_EQ(read_bytes(dir.file("seen.txt")), u8c(u8"部門別成績一覧表\n１位\n"));
  EXPECT_EQ(read_bytes(dir.file("args.txt")).substr(0, 3), "-R\n");
  EXPECT_EQ(read_bytes("OUT.TXT"), report);
  EXPECT_EQ(vc->suspend_count(), 1);  // the pager had the terminal and was waited for
}

TEST_F(FakeEditor, AnEditorThatCannotStartReportsItsError) {
  write_bytes("EKI.TXT", "x\r\n");
  EXPECT_EQ(edit("EKI.TXT", {"/no/such/editor"}), ENOENT);
  EXPECT_EQ(read_bytes("EKI.TXT"), "x\r\n");
}

}  // namespace
