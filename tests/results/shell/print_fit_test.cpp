// Fitting a report to the print program's page: the widest line as the print program counts
// it, and the format commands that make a page hold it with characters of at least 7 points.
#include <gtest/gtest.h>

#include <string>

#include "results/shell/print_fit.h"
#include "support/test_support.h"

namespace {

using test_support::to_cp932;

std::string u8(const char8_t* text) { return to_cp932(reinterpret_cast<const char*>(text)); }

TEST(PrintFit, WidestLineCountsColumnsAsThePrintProgramDoes) {
  struct Case {
    const char* label;
    std::string text;
    int columns;
  } cases[] = {
      {"empty", "", 0},
      {"half-width letters", "abc\r\nabcdef\r\n", 6},
      {"full-width characters take two", u8(u8"順位　チーム名\r\n"), 14},
      {"half-width katakana take one", u8(u8"ｶﾝﾏ\r\n"), 3},
      {"a ruled line takes two per character", u8(u8"┃━━┃\r\n"), 8},
      {"a tab runs to the next multiple of 8", "ab\tc\r\n", 9},
      {"double width (^N) doubles, ^O ends it", "\x0E" "ab\x0F" "cd\r\n", 6},
      {"double width carries over the line end", "\x0E" "a\r\nbcd\r\n", 6},
      {"the command line after a form feed is not printed",
       "\f-W200 -H60 and many more words than that\r\nab\r\n", 2},
      {"a form feed inside a line is dropped", "ab\fcd\r\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(widest_line_columns(c.text), c.columns);
  }
}

TEST(PrintFit, CommandsMakeTheLineFitWithReadableCharacters) {
  struct Case {
    int widest;
    const char* commands;
  } cases[] = {
      {0, ""},
      {79, ""},                      // the default 80 columns hold it
      {80, "-W81 -FP11"},            // a full line would end in an empty one
      {83, "-W84 -FP11"},
      {120, "-W121 -FP7"},           // the division result list: portrait still reads well
      {136, "-W137 -FP7"},
      {137, "-W138 -FP9 -DY"},       // below 7 points on portrait: landscape
      {207, "-W208 -FP7 -DY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widest);
    EXPECT_EQ(fitting_format_commands(c.widest), c.commands);
    if (c.widest >= kPrintDefaultColumns) {
      const PrintFit fit = print_fit_for(c.widest);
      EXPECT_GT(fit.columns, c.widest);
      EXPECT_GE(fit.pitch_point, kPrintMinPitchPoint);
      EXPECT_LE(fit.font_point, fit.pitch_point);
    }
  }
}

TEST(PrintFit, CommandsGoInFrontOrJoinTheReportsOwnCommandLine) {
  const std::string wide(100, 'x');
  EXPECT_EQ(with_fitting_commands("ab\r\n"), "ab\r\n");
  EXPECT_EQ(with_fitting_commands(wide + "\r\n"), "\f-W101 -FP9\r\n" + wide + "\r\n");
  // The report's own commands follow and so win; no empty first page.
  EXPECT_EQ(with_fitting_commands("\f-NS5\r\n" + wide + "\r\n"), "\f-W101 -FP9 -NS5\r\n" + wide + "\r\n");
}

}  // namespace
