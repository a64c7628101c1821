// Which rows of the 80x25 screen a shorter terminal shows: rows that show nothing give way
// first, so a header, a prompt and a three-line notice all stay in 24 lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/shell/screen_buffer.h"

namespace {

// A screen with text on the given rows and the cursor on cursor_row.
ScreenBuffer screen_with(const std::vector<int>& rows, int cursor_row) {
  ScreenBuffer screen(80, 25);
  for (int row : rows) {
    screen.move_cursor(row, 0);
    screen.write("x");
  }
  screen.move_cursor(cursor_row, 5);
  return screen;
}

TEST(VisibleRows, BlankRowsGiveWayBeforeAnythingWritten) {
  struct Case {
    const char* name;
    std::vector<int> written;
    int cursor;
    int lines;
    std::vector<int> hidden;
  } cases[] = {
      // Time entry: header at 0, list from 2, prompt at 20, a three-line notice at 22-24.
      {"three-line notice at 24 lines", {0, 2, 3, 20, 22, 23, 24}, 20, 24, {21}},
      {"nothing below the menu", {0, 1, 2, 5, 6, 7, 9, 19}, 19, 24, {24}},
      {"blank rows above the cursor go nearest first", {0, 10, 20, 21, 22, 23, 24}, 24, 23,
       {19, 18}},
      {"tall enough", {0, 24}, 0, 25, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenBuffer screen = screen_with(c.written, c.cursor);
    std::vector<int> shown = visible_rows(screen, c.lines);
    ASSERT_EQ(static_cast<int>(shown.size()), std::min(c.lines, 25));
    std::vector<int> expected;
    for (int row = 0; row < 25; ++row) {
      bool hidden = false;
      for (int h : c.hidden) hidden = hidden || h == row;
      if (!hidden) expected.push_back(row);
    }
    EXPECT_EQ(shown, expected);
  }
}

TEST(VisibleRows, AFullScreenScrollsItsTopRowsAwayButKeepsTheCursor) {
  std::vector<int> all;
  for (int row = 0; row < 25; ++row) all.push_back(row);
  std::vector<int> shown = visible_rows(screen_with(all, 24), 24);
  ASSERT_EQ(shown.size(), 24u);
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), 24);
}

}  // namespace
