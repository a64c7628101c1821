#include "results/shell/print_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr int kDefaultLines = 50;
constexpr int kTabColumns = 8;

// The print program's lead bytes (its own rule, narrower than this program's).
bool print_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// The size a decoration code selects (high nibble vertical, low nibble horizontal, in
// halves of the normal size), or 0 when the byte selects none.
int size_code_of(unsigned char c) {
  switch (c) {
    case 0x0F: return 0x22;  // ^O normal
    case 0x0E: return 0x24;  // ^N double width
    case 0x16: return 0x42;  // ^V double height
    case 0x06: return 0x44;  // ^F double width and height
    case 0x14: return 0x12;  // ^T half height
    case 0x19: return 0x21;  // ^Y half width
    case 0x11: return 0x11;  // ^Q half width and height
    default: return 0;
  }
}

bool size_digit(char c) { return c == '1' || c == '2' || c == '4'; }

}  // namespace

int widest_line_columns(const std::string& text) {
  int widest = 0;
  int column = 0;
  int size = 0x22;
  bool line_start = true;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      column = 0;
      line_start = true;
      continue;
    }
    if (c == '\f' && line_start) {  // a command line: nothing of it is printed
      while (i + 1 < n && text[i + 1] != '\n') ++i;
      continue;
    }
    line_start = false;
    if (print_lead_byte(c) && i + 1 < n) {
      const auto trail = static_cast<unsigned char>(text[++i]);
      const bool half_width_rule = c == 0x86 && trail >= 0x43 && trail <= 0x8F;
      const bool rule = (c == 0x84 && trail >= 0x9F && trail <= 0xBE) || (c == 0x86 && trail >= 0xA2 && trail <= 0xED);
      column += half_width_rule ? 1 : rule ? 2 : (size & 0x0F);
    } else if (c == '\t') {
      column = kTabColumns * ((column + kTabColumns) / kTabColumns);
    } else if (c < 0x20) {
      if (const int code = size_code_of(c)) {
        size = code;
      } else if (c == 0x13 && i + 2 < n && size_digit(text[i + 1]) && size_digit(text[i + 2])) {
        size = (text[i + 1] - '0') * 16 + (text[i + 2] - '0');
        i += 2;
      } else if (c == 0x01) {
        i = std::min(n - 1, i + 3);
      } else if (c == 0x02) {
        i = std::min(n - 1, i + 1);
      }
    } else {
      column += ((std::max(size, 0x22) / 2) & 7);
    }
    widest = std::max(widest, column);
  }
  return widest;
}

PrintFit print_fit_for(int widest_columns) {
  PrintFit fit;
  // A line of exactly W columns ends the print program's line, and the line feed after it
  // then makes an empty line: one column more keeps such a line whole.
  fit.columns = std::max(kPrintDefaultColumns, widest_columns + 1);
  auto pitch_on = [&](int width_mm) { return 2.0 * width_mm / fit.columns / kMmPerPoint; };
  const int portrait_mm = kPrintPaperShortMm - 2 * kPrintMarginMm;
  const int landscape_mm = kPrintPaperLongMm - 2 * kPrintMarginMm;
  fit.pitch_point = pitch_on(portrait_mm);
  int line_mm = kPrintPaperLongMm - 2 * kPrintMarginMm;
  if (fit.pitch_point < kPrintMinPitchPoint) {
    fit.landscape = true;
    fit.pitch_point = pitch_on(landscape_mm);
    line_mm = kPrintPaperShortMm - 2 * kPrintMarginMm;
  }
  // The glyphs must fit their cells across and their lines down.
  const double line_point = static_cast<double>(line_mm) / kDefaultLines / kMmPerPoint;
  const int fitting = static_cast<int>(std::floor(std::min(fit.pitch_point, line_point)));
  fit.font_point = std::clamp(fitting, 6, kPrintDefaultFontPoint);
  return fit;
}

std::string fitting_format_commands(int widest_columns) {
  if (widest_columns < kPrintDefaultColumns) return "";
  const PrintFit fit = print_fit_for(widest_columns);
  char commands[64];
  std::snprintf(commands, sizeof commands, "-W%d -FP%d%s", fit.columns, fit.font_point,
                fit.landscape ? " -DY" : "");
  return commands;
}

std::string with_fitting_commands(const std::string& text) {
  const std::string commands = fitting_format_commands(widest_line_columns(text));
  if (commands.empty()) return text;
  if (!text.empty() && text[0] == '\f') return "\f" + commands + " " + text.substr(1);
  return "\f" + commands + "\r\n" + text;
}
