// Screen operations and status elements drawn on a VirtualConsole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "results/shell/console.h"
#include "results/shell/output_kind.h"
#include "results/shell/virtual_console.h"
#include "support/test_support.h"

namespace {

using test_support::ScratchDir;
using test_support::to_cp932;
using test_support::to_utf8;
using test_support::write_bytes;

using test_support::u8s;

class ConsoleScreen : public ::testing::Test {
 protected:
  // The help path points at a file in the scratch directory that the fixture never writes, so the
  // F1 hint stays off unless a test creates a help page itself.
  void SetUp() override { set_help_file_path(scratch.file("no-help.html")); }
  // An empty path undoes the setting, so later tests do not see a path inside a scratch directory
  // that has since been removed.
  void TearDown() override { set_help_file_path(""); }

  // The tests expect the working folder to be this directory: show_working_folder prints
  // scratch.path(), and the Japanese-folder test changes back to it when it is done.
  ScratchDir scratch;
  ScopedVirtualConsole vc;
};

// Text and a colour are placed at both corners, so the clear is seen to reset the first and last
// cells, the current colour and the cursor.
TEST_F(ConsoleScreen, ClearScreenBlanksEveryCellAndHomesTheCursor) {
  set_colour(kAttrNotice);
  con_write("abc");
  move_cursor(24, 79);
  con_write("z");
  clear_screen();
  EXPECT_EQ(cursor_position(), (CursorPos{0, 0}));
  EXPECT_EQ(current_colour(), kAttrDefault);
  // All 25 rows are blank and trimmed to nothing, which leaves only the 24 newlines that join
  // them.
  EXPECT_EQ(vc->screen_text(), std::string(24, '\n'));
  EXPECT_EQ(vc->attr_at(0, 0), kAttrCleared);
  EXPECT_EQ(vc->attr_at(24, 79), kAttrCleared);
}

// "[2] " takes 4 columns and the six double-byte characters take 12, so writing from column 10
// ends at 10+4+12 = 26; the last painted cell is 25 and cell 26 keeps the cleared attribute.
TEST_F(ConsoleScreen, TextTakesTheCurrentColourAndDoubleByteCharactersTakeTwoColumns) {
  move_cursor(3, 10);
  set_colour(kAttrRed);
  con_write("[2] 出力先の変更");
  EXPECT_EQ(vc->row_text(3), std::string(10, ' ') + u8s(u8"[2] 出力先の変更"));
  EXPECT_EQ(cursor_position(), (CursorPos{3, 10 + 4 + 6 * 2}));
  EXPECT_EQ(vc->attr_at(3, 10), kAttrRed);
  EXPECT_EQ(vc->attr_at(3, 25), kAttrRed);
  EXPECT_EQ(vc->attr_at(3, 26), kAttrCleared);
  // The field is four columns wide from column 14 and holds exactly the two double-byte characters
  // 出力.
  EXPECT_EQ(vc->text_at(3, 14, 4), u8s(u8"出力"));
}

TEST_F(ConsoleScreen, ConPrintFormatsLikePrintfAndHandlesLongText) {
  // "%04d" leaves 2024 at four digits, and "%02d" turns 3 into "03".
  con_print("%s %04d/%02d", "HAKOBU32", 2024, 3);
  EXPECT_EQ(vc->row_text(0), "HAKOBU32 2024/03");
  // The 300 x's and the bar wrap at 80 columns: rows 0 to 2 take 240, and row 3 takes the last 60
  // followed by the bar.
  std::string long_text(300, 'x');
  clear_screen();
  con_print("%s|", long_text.c_str());
  EXPECT_EQ(vc->row_text(3), std::string(60, 'x') + "|");
}

TEST_F(ConsoleScreen, TextWrapsAtTheLastColumn) {
  // From column 75 only five cells are left, so "abcde" fills columns 75 to 79 and "fgh" carries
  // on at the start of row 6, with the cursor at column 3.
  move_cursor(5, 75);
  con_write("abcdefgh");
  EXPECT_EQ(vc->row_text(5), std::string(75, ' ') + "abcde");
  EXPECT_EQ(vc->row_text(6), "fgh");
  EXPECT_EQ(cursor_position(), (CursorPos{6, 3}));
}

TEST_F(ConsoleScreen, DoubleByteCharacterThatWouldNotFitStartsOnTheNextRow) {
  // Column 79 is the last one, so a two-cell character cannot start there; the whole character
  // moves to row 1 and row 0 stays empty.
  move_cursor(0, 79);
  con_write("駅伝");
  EXPECT_EQ(vc->row_text(0), "");
  EXPECT_EQ(vc->row_text(1), u8s(u8"駅伝"));
}

TEST_F(ConsoleScreen, TextPastTheLastRowScrollsTheScreenUp) {
  for (int i = 0; i < 30; ++i) con_print("line %d\n", i);
  // 30 lines and the cursor's empty line: the first six have left the 25-row screen.
  EXPECT_EQ(vc->row_text(0), "line 6");
  EXPECT_EQ(vc->row_text(23), "line 29");
  EXPECT_EQ(vc->row_text(24), "");
  EXPECT_EQ(cursor_position(), (CursorPos{24, 0}));
  // The cursor is already on the bottom row, so this text lands there and causes no further
  // scrolling.
  con_write("last");
  EXPECT_EQ(vc->row_text(24), "last");
}

// The newline on row 24 scrolls everything up one row: the green cells move to row 23 together
// with their text, and the new bottom row comes in with the cleared attribute.
TEST_F(ConsoleScreen, ScrollingKeepsColoursWithTheirText) {
  move_cursor(24, 0);
  set_colour(kAttrGreen);
  con_write("green\n");
  EXPECT_EQ(vc->row_text(23), "green");
  EXPECT_EQ(vc->attr_at(23, 0), kAttrGreen);
  EXPECT_EQ(vc->attr_at(24, 0), kAttrCleared);
}

TEST_F(ConsoleScreen, ControlCharactersMoveTheCursorAsOnAConsole) {
  // The tab moves from column 2 to column 8, so 'c' lands at 8. The carriage return goes back to
  // column 0, and 'X' overwrites 'a'.
  con_write("ab\tc\rX\n");
  EXPECT_EQ(vc->row_text(0), "Xb      c");
  // The backspace steps back over 'c', so 'Z' replaces it. The bell writes nothing and only adds
  // one to the beep count.
  con_write("abc\bZ\a");
  EXPECT_EQ(vc->row_text(1), "abZ");
  EXPECT_EQ(vc->beep_count(), 1);
}

TEST_F(ConsoleScreen, CursorBackStopsAtColumnZero) {
  move_cursor(4, 6);
  // 6 - 2 gives 4. The next call would reach -6, and it is clamped to column 0.
  cursor_back(2);
  EXPECT_EQ(cursor_position(), (CursorPos{4, 4}));
  cursor_back(10);
  EXPECT_EQ(cursor_position(), (CursorPos{4, 0}));
}

// Each case refills rows 0 to 4 with yellow digits, parks the cursor at (4,7) and runs one
// clearing call. The check is that only the listed cells lose their text and colour, and that the
// cursor does not move.
TEST_F(ConsoleScreen, ClearingOperationsBlankTheirCellsOnly) {
  struct Case {
    const char* name;
    void (*clear)();
    std::vector<int> blank_rows;  // rows 0 to 4 checked
    int partial_row;              // row blanked from column 5, or -1
  };
  // The row arguments are inclusive: clear_top_rows(2) blanks rows 0 to 2, and clear_from_row(3)
  // blanks row 3 onwards. clear_to_end_of_row(1, 5) keeps columns 0 to 4 of row 1.
  const Case cases[] = {
      {"clear_row", [] { clear_row(2); }, {2}, -1},
      {"clear_to_end_of_row", [] { clear_to_end_of_row(1, 5); }, {}, 1},
      {"clear_top_rows", [] { clear_top_rows(2); }, {0, 1, 2}, -1},
      {"clear_from_row", [] { clear_from_row(3); }, {3, 4}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_screen();
    for (int r = 0; r < 5; ++r) {
      move_cursor(r, 0);
      // The colour is set before each row is written, so every row starts out yellow.
      set_colour(kAttrYellow);
      con_write("0123456789");
    }
    move_cursor(4, 7);
    c.clear();
    EXPECT_EQ(cursor_position(), (CursorPos{4, 7})) << "the cursor stays";
    for (int r = 0; r < 5; ++r) {
      bool blank = std::find(c.blank_rows.begin(), c.blank_rows.end(), r) != c.blank_rows.end();
      if (blank) {
        EXPECT_EQ(vc->row_text(r), "") << "row " << r;
        EXPECT_EQ(vc->attr_at(r, 0), kAttrCleared);
      } else if (r == c.partial_row) {
        EXPECT_EQ(vc->row_text(r), "01234") << "row " << r;
        EXPECT_EQ(vc->attr_at(r, 4), kAttrYellow);
        EXPECT_EQ(vc->attr_at(r, 5), kAttrCleared);
      } else {
        EXPECT_EQ(vc->row_text(r), "0123456789") << "row " << r;
      }
    }
  }
}

TEST_F(ConsoleScreen, TitleAndBeepReachTheConsole) {
  // The title comes back from the console exactly as given, and each beep() call adds one to the
  // count.
  set_console_title("第１回テスト駅伝");
  EXPECT_EQ(vc->title(), "第１回テスト駅伝");
  beep();
  beep();
  EXPECT_EQ(vc->beep_count(), 2);
}

// --- status elements ------------------------------------------------------------------

TEST_F(ConsoleScreen, KeyHintsAppearInTableOrderEachInItsColour) {
  struct Case {
    int flags;
    int start_col;
    const char8_t* text;  // from start_col
    int columns;          // return value
  };
  // Esc hint: "Esc" 3 + "ｷｰ" 2 + "で戻る" 6 = 11 columns. F5 hint: 2+2+4+4 = 12. F1 hint: 12. F2
  // hint: 2+2+12 = 16. Single spaces join the hints, and the order is the table's, not the order
  // of the flag bits. Starting away from column 0 adds a leading space (12 columns).
  const Case cases[] = {
      {HINT_ESC, 0, u8"Escｷｰで戻る", 11},
      {HINT_ESC, 3, u8" Escｷｰで戻る", 12},
      {HINT_F5 | HINT_ESC, 0, u8"Escｷｰで戻る F5ｷｰで大ﾒﾆｭｰ", 11 + 1 + 12},
      {HINT_ESC | HINT_F1 | HINT_F2 | HINT_F5, 0,
       u8"Escｷｰで戻る F1ｷｰでヘルプ F2ｷｰで出力先変更 F5ｷｰで大ﾒﾆｭｰ", 11 + 1 + 12 + 1 + 16 + 1 + 12},
      {0, 0, u8"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    clear_screen();
    move_cursor(7, c.start_col);
    // The return value is the number of columns drawn; the cursor advances by exactly that much,
    // and the colour goes back to the default.
    EXPECT_EQ(show_key_hints(c.flags), c.columns);
    // Only the first part of the read cells, as long as the expected text, is compared, so blank
    // cells after the hints do not matter.
    EXPECT_EQ(vc->text_at(7, c.start_col, 79 - c.start_col).substr(0, u8s(c.text).size()),
              u8s(c.text));
    EXPECT_EQ(cursor_position(), (CursorPos{7, c.start_col + c.columns}));
    EXPECT_EQ(current_colour(), kAttrDefault);
  }
  // Colours, hint by hint, on the full row.
  clear_screen();
  show_key_hints(HINT_ESC | HINT_F1 | HINT_F2 | HINT_F5);
  // With all four hints the columns are: Esc 0 to 10, F1 12 to 23, F2 25 to 40, F5 42 to 53, and
  // 54 is the first cleared cell. The attributes are compared as raw values.
  EXPECT_EQ(vc->attr_at(0, 0), 0x2F);
  EXPECT_EQ(vc->attr_at(0, 10), 0x2F);
  EXPECT_EQ(vc->attr_at(0, 12), 0x2F);  // F1 hint
  EXPECT_EQ(vc->attr_at(0, 25), 0xCF);  // F2 hint
  EXPECT_EQ(vc->attr_at(0, 42), 0x5F);  // F5 hint
  EXPECT_EQ(vc->attr_at(0, 53), 0x5F);
  EXPECT_EQ(vc->attr_at(0, 54), kAttrCleared);
}

TEST_F(ConsoleScreen, SelectPromptPutsTheCursorInsideItsBrackets) {
  // 選択 takes columns 10 to 13 and '[' sits at 14, so the cursor waits at 15 between the brackets.
  // After ']' and a space, the Esc hint runs from 18 to 28 and the F5 hint starts at 30.
  show_select_prompt(10, 21, HINT_ESC | HINT_F5);
  EXPECT_EQ(vc->row_text(21),
            std::string(10, ' ') + u8s(u8"選択[ ] Escｷｰで戻る F5ｷｰで大ﾒﾆｭｰ"));
  EXPECT_EQ(cursor_position(), (CursorPos{21, 15}));
  EXPECT_EQ(vc->attr_at(21, 18), 0x2F);
  EXPECT_EQ(vc->attr_at(21, 30), 0x5F);
}

TEST_F(ConsoleScreen, SelectPromptWithoutHints) {
  // With no hints the row ends at ']', and the cursor is still placed at 15.
  show_select_prompt(10, 18, 0);
  EXPECT_EQ(vc->row_text(18), std::string(10, ' ') + u8s(u8"選択[ ]"));
  EXPECT_EQ(cursor_position(), (CursorPos{18, 15}));
}

TEST_F(ConsoleScreen, WorkingFolderShowsTheFullPathInThePathColour) {
  // The label 作業フォルダ→ takes 4+8+2 = 14 columns, so the path starts at column 14 and its last byte
  // is at 14 + size - 1.
  show_working_folder(0, 2);
  const std::string label = u8s(u8"作業フォルダ→");
  EXPECT_EQ(vc->row_text(2), label + scratch.path());
  EXPECT_EQ(vc->attr_at(2, 0), kAttrDefault);
  EXPECT_EQ(vc->attr_at(2, 14), kAttrBar);
  EXPECT_EQ(vc->attr_at(2, 14 + static_cast<int>(scratch.path().size()) - 1), kAttrBar);
  EXPECT_EQ(current_colour(), kAttrDefault);
}

TEST_F(ConsoleScreen, WorkingFolderWithJapaneseNameIsShownAsText) {
  ScratchDir inner(false);
  // The folder is made inside a second scratch directory, so that the displayed name contains
  // double-byte text.
  std::string folder = inner.path() + u8s(u8"/駅伝フォルダ");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  show_working_folder(0, 2);
  EXPECT_EQ(vc->row_text(2), u8s(u8"作業フォルダ→") + folder);
  // Going back to scratch restores the working folder that the other tests rely on.
  ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
}

TEST_F(ConsoleScreen, OutputDestinationShowsTheKindAndTheListFile) {
  struct Case {
    int kind;
    const char* option_file;  // OPTION.TXT contents, nullptr for none
    const char8_t* text;
  };
  // With kind 7 the display is the same as for the file destination. A LISTFILE value is shown as
  // written, including its ",1" suffix.
  const Case cases[] = {
      {kOutPrinter, nullptr, u8"出力先→プリンタ"},
      {kOutClipboard, nullptr, u8"出力先→クリップボード"},
      {kOutFile, nullptr, u8"出力先→ファイル（OUT.TXT）"},
      {kOutFile, "LISTFILE=kekka.txt,1\r\n", u8"出力先→ファイル（kekka.txt,1）"},
      {7, nullptr, u8"出力先→ファイル（OUT.TXT）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(to_utf8(c.option_file ? c.option_file : "-") + std::to_string(c.kind));
    // OPTION.TXT is written or removed in the working folder before each case, because every case
    // reads it afresh.
    if (c.option_file != nullptr) {
      write_bytes(scratch.file("OPTION.TXT"), c.option_file);
    } else {
      ::unlink(scratch.file("OPTION.TXT").c_str());
    }
    set_out_kind_no(c.kind);
    clear_screen();
    show_output_destination(0, 4);
    EXPECT_EQ(vc->row_text(4), u8s(c.text));
    EXPECT_EQ(vc->attr_at(4, 7), kAttrDefault);  // the label's last half
    EXPECT_EQ(vc->attr_at(4, 8), kAttrNotice);
    // In CP932 a character's byte count equals its column count, so the byte length of the row
    // gives one past its last column.
    int end = static_cast<int>(to_cp932(vc->row_text(4)).size());
    EXPECT_EQ(vc->attr_at(4, end - 1), kAttrNotice);
    EXPECT_EQ(current_colour(), kAttrDefault);
  }
  // The output kind is shared state, so it is set back to the file destination for the tests that
  // follow.
  set_out_kind_no(kOutFile);
}

TEST_F(ConsoleScreen, SubmenuHeaderShowsTheHelpHintOnlyWhenTheHelpPageExists) {
  // With no help page, the header writes nothing on row 0 and only moves the cursor to column 2.
  show_submenu_header();
  EXPECT_EQ(cursor_position(), (CursorPos{0, 2}));
  EXPECT_EQ(vc->row_text(0), "");

  write_bytes(scratch.file("help.html"), "<html></html>");
  set_help_file_path(scratch.file("help.html"));
  clear_screen();
  show_submenu_header();
  // The F1 hint (12 columns) plus two spaces gives 14, which is where the cursor ends.
  EXPECT_EQ(vc->text_at(0, 0, 14), u8s(u8"F1ｷｰでヘルプ  "));
  EXPECT_EQ(vc->attr_at(0, 0), kAttrHintF1);
  EXPECT_EQ(cursor_position(), (CursorPos{0, 14}));
}

}  // namespace
