// Fitting a report to the print program's page. The print program lays every page out on a
// fixed grid (80 columns, 50 lines, 11 pt on A4 portrait with 20 mm margins unless the
// organiser changes its format), so a report wider than 80 columns would wrap every line.
// Before a report goes to the default print command, the program measures its widest line
// and puts format commands in front of the text that make the page wide enough: more
// columns with a smaller font, and landscape paper when portrait would make the characters
// smaller than about 7 points. Files written to the file destination are never touched.
#pragma once
#include <string>

// The print program's default page, in millimetres and points.
inline constexpr int kPrintPaperShortMm = 210;    // A4
inline constexpr int kPrintPaperLongMm = 297;
inline constexpr int kPrintMarginMm = 20;         // each side
inline constexpr int kPrintDefaultColumns = 80;
inline constexpr int kPrintDefaultFontPoint = 11;
// The smallest character pitch (a full-width character's cell) that still reads well.
inline constexpr double kPrintMinPitchPoint = 7.0;

// Columns of the widest printed line of a report, as the print program counts them:
// a full-width character takes two columns, a half-width one one, the double-width and
// half-width codes change that; control bytes take none, a tab runs to the next multiple
// of 8, and the rest of a line after a form feed holds format commands, not text.
int widest_line_columns(const std::string& text);

// What fits a line of that many columns: the columns, the font size, the paper direction.
struct PrintFit {
  int columns = kPrintDefaultColumns;
  int font_point = kPrintDefaultFontPoint;
  bool landscape = false;
  double pitch_point = 0;  // a full-width character's cell width, in points
};
PrintFit print_fit_for(int widest_columns);

// The format commands for a report whose widest line has that many columns, such as
// "-W121 -FP7", or "" when it fits the default page as it is.
std::string fitting_format_commands(int widest_columns);

// The report text as the print program gets it: the fitting commands in front, joined to
// the report's own first command line when it begins with a form feed (its own commands
// come after them and so win). The text itself is unchanged when it fits already.
std::string with_fitting_commands(const std::string& text);
