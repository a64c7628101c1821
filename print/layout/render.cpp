// Page geometry for one device and the drawing of one page onto a canvas.
#include "print/layout/render.h"

#include <algorithm>
#include <cstdio>

namespace txp {

PageMetrics ComputeMetrics(const DeviceGeometry& d, const PrintFormat& f) {
  PageMetrics m;
  m.device = d;
  // Unprintable strips to the right of and below the printable area, in dots; physical 5100,
  // offset 100 and printable 4900 leave a right gap of 100.
  m.right_gap = d.physical_width - d.offset_x - d.printable_width;
  m.bottom_gap = d.physical_height - d.printable_height - d.offset_y;

  FontSpec& font = m.base_font;
  // Points become dots: 10 points at 600 dpi give 6000 / 72 = 83 dots high and 41 wide. Style bit
  // 2 makes the font bold and bit 1 makes it italic.
  font.height = f.FontPoint * d.dpi_y / 72;
  font.width = font.height / 2;
  font.weight = (f.FontStyle & 2) ? 700 : 400;
  font.italic = (f.FontStyle & 1) != 0;
  font.charset = f.FontCharSet;
  font.quality = 1;
  font.pitch = f.FontPitch;
  font.face = f.FontName;

  // Dots per millimetre times 100, so millimetre margins come out in centi-dots; 600 dpi gives
  // 2362.
  const int32_t kx = d.dpi_x * 10000 / 2540;  // centi-dots per mm
  const int32_t ky = d.dpi_y * 10000 / 2540;
  // Edges are measured from the printable corner, so the offset is taken off: a 20 mm margin at
  // 600 dpi with offset 100 gives 47240 - 10000 = 37240.
  m.left = f.LeftMgnMm.value * kx - d.offset_x * 100;
  m.top = f.TopMgnMm.value * ky - d.offset_y * 100;
  m.right = (m.right_gap + d.printable_width) * 100 - f.RightMgnMm.value * kx;
  m.bottom = (m.bottom_gap + d.printable_height) * 100 - f.BottomMgnMm.value * ky;

  int32_t body_end = m.bottom;
  // When the page number is printed, the footer sits one font height above the bottom edge, and
  // the body ends a further PageMargin millimetres above it.
  if (f.PagePrn == 1) {
    m.footer_top = m.bottom / 100 - font.height;
    body_end = m.bottom - font.height * 100 - f.PageMargin.value * ky;
  }
  // max stops a zero column or line count from dividing by zero.
  m.column_pitch = (m.right - m.left) / std::max(1, f.Width.value);
  m.line_pitch = (body_end - m.top) / std::max(1, f.Height.value);

  // Pen width in dots is value × (dpi_y / 72, truncated) × 28 / 100, at least 1; a value of 3 at
  // 600 dpi gives 3 × 8 × 28 / 100 = 6.
  auto pen = [&](int32_t tenths_mm) { return std::max(1, tenths_mm * (d.dpi_y / 72) * 28 / 100); };
  m.thin_pen = pen(f.KeisenThin.value);
  m.bold_pen = pen(f.KeisenBold.value);
  m.underline_pen = pen(f.UnderLine.value);
  return m;
}

// Linear search of kFontSizeCodes; returns -1 when the code has no font.
int FontIndexOf(SizeCode code) {
  for (int i = 0; i < kFontCount; ++i)
    if (kFontSizeCodes[i] == code) return i;
  return -1;
}

DrawTools CreateDrawTools(const PageMetrics& m) {
  DrawTools t;
  const int32_t h = m.base_font.height;
  const int32_t w = m.base_font.width;
  auto make = [&](SizeCode code, int32_t width, int32_t height) {
    FontSpec& font = t.fonts[FontIndexOf(code)];
    font = m.base_font;
    font.width = width;
    font.height = height;
  };
  // From a base font of 41 × 83 dots, the fonts made below come out as 82×83, 82×166, 41×166,
  // 41×41, 20×41 and 20×83 (width × height).
  const int32_t narrow = std::max(1, 2 * w / 2);
  const int32_t low = std::max(1, 2 * h / 4);
  const int32_t narrowest = std::max(1, narrow / 2);
  make(kSizeNormal, w, h);
  make(kSizeDoubleWidth, 2 * w, h);
  make(kSizeDouble, 2 * w, 2 * h);
  make(kSizeDoubleHeight, narrow, 2 * h);
  make(kSizeHalfHeight, narrow, low);
  make(kSizeHalf, narrowest, low);
  make(kSizeHalfWidth, narrowest, h);
  t.pens[static_cast<int>(PenKind::Thin)] = m.thin_pen;
  t.pens[static_cast<int>(PenKind::Bold)] = m.bold_pen;
  t.pens[static_cast<int>(PenKind::Underline)] = m.underline_pen;
  return t;
}

namespace {

// Draws the box-drawing entry k whose cell starts at x, on the line whose top is y
// (both centi-dots).
void DrawKeisen(Canvas& canvas, const KeisenEntry& k, int32_t x, int32_t y, const PageMetrics& m,
                int32_t sx, int32_t sy) {
  // Centi-dots become dots shifted by the scroll. The vertical stroke sits half the entry's width,
  // counted in font widths, from the left; the right end uses the column pitch.
  const int32_t left = x / 100 - sx;
  const int32_t middle = left + m.base_font.width * k.width / 2;
  const int32_t right = (x + m.column_pitch * k.width) / 100 - sx;
  const int32_t upper = y / 100 - sy;
  const int32_t centre = upper + m.base_font.height / 2;
  const int32_t lower = (y + m.line_pitch) / 100 - sy;
  // An arm is drawn with the thin pen when its value is 1 and with the bold pen when it is 2; any
  // other value leaves that arm out.
  for (uint8_t kind = 1; kind <= 2; ++kind) {
    const PenKind pen = kind == 1 ? PenKind::Thin : PenKind::Bold;
    if (k.left == kind) canvas.DrawLine(pen, left, centre, middle, centre);
    if (k.right == kind) canvas.DrawLine(pen, middle, centre, right, centre);
    if (k.up == kind) canvas.DrawLine(pen, middle, upper, middle, centre);
    if (k.down == kind) canvas.DrawLine(pen, middle, centre, middle, lower);
  }
}

// Vertical position of a glyph by the high nibble of its size.
int32_t GlyphTop(SizeCode size, int32_t line_top, int32_t font_height) {
  // A high nibble of 4 puts the glyph one font height above the line top, and 1 puts it half a
  // font height below.
  switch (size >> 4) {
    case 4: return line_top - font_height;
    case 1: return line_top + font_height / 2;
    default: return line_top;
  }
}

struct PendingUnderline {
  bool active = false;
  int32_t start = 0, end = 0;
};

void FlushUnderline(Canvas& canvas, PendingUnderline& u, int32_t line_top, const PageMetrics& m) {
  if (!u.active) return;
  // The stroke sits half a pen below the base font's bottom; the run is then cleared, so a second
  // call draws nothing.
  const int32_t y = line_top + m.base_font.height + m.underline_pen / 2;
  canvas.DrawLine(PenKind::Underline, u.start, y, u.end, y);
  u.active = false;
}

}  // namespace

void RenderPage(Canvas& canvas, const Document& doc, size_t start, size_t end, const PageMetrics& m,
                const PrintFormat& page_format, const DrawTools& /*tools*/, int32_t sx, int32_t sy,
                LinePositions* lines) {
  // The normal font is selected even before the empty-document return. selected mirrors the
  // canvas, so SelectFont is called only when a cell's size changes.
  canvas.SelectFont(kSizeNormal);
  SizeCode selected = kSizeNormal;
  if (lines) lines->count = 0;
  if (!doc.loaded || doc.text.empty()) return;

  const int32_t fh = m.base_font.height;
  const int32_t fw = m.base_font.width;
  PrintFormat work = page_format;
  SizeCode size = static_cast<SizeCode>(page_format.InitSize);
  CellAttr attr = static_cast<CellAttr>(page_format.InitAttr);
  int32_t flags = 0, line_counter = 0;
  // One cell buffer per thread, reused across lines and calls.
  static thread_local LineCells cells;

  int32_t y = m.top;
  size_t pos = start;
  // Stops after Height lines, at end, or when layout returns kNoPosition.
  for (int n = 0; n < page_format.Height.value && pos != end && pos != kNoPosition; ++n) {
    // Only the first 300 lines are recorded; the lines after them are still drawn.
    if (lines && lines->count < LinePositions::kCapacity) {
      lines->position[lines->count] = pos;
      lines->top[lines->count] = y / 100;
      ++lines->count;
    }
    bool page_break = false;
    pos = LayoutLine(doc, pos, work, size, attr, LayoutMode::Render, cells, page_break, flags, line_counter);
    int32_t x = m.left;
    const int32_t line_top = y / 100 - sy;
    PendingUnderline underline;

    for (int i = 0; i < cells.length;) {
      const uint8_t code = cells.code[i];
      const CellAttr a = cells.attr[i];
      const SizeCode s = cells.size[i];
      const int32_t X = x / 100 - sx;
      // A lead byte in the last cell has no partner and is drawn as one byte; otherwise both bytes
      // form the code looked up as a box-drawing entry.
      const bool double_byte = IsLeadByte(code) && i + 1 < cells.length;
      const KeisenEntry* keisen = double_byte ? FindKeisen(code * 256u + cells.code[i + 1]) : nullptr;
      const bool field = code >= kFieldPageNumber && code <= kFieldTotalPagesNarrow && i + 1 < cells.length;

      // Attribute 0 ends the pending underline; any attribute other than 0 or underline leaves it
      // as it is.
      if (a == 0) {
        FlushUnderline(canvas, underline, line_top, m);
      } else if (a == kAttrUnderline) {
        if (!underline.active) {
          underline.active = true;
          underline.start = X;
        }
        // The run grows to cover this cell: for two-byte cells, the size's low nibble times the
        // font width (2 × 41 = 82 dots), otherwise one font width.
        underline.end = X + (double_byte ? (s & 0x0F) * fw : fw);
      }
      // selected changes even when the code has no font, so the canvas keeps its previous font.
      if (s != selected) {
        if (FontIndexOf(s) >= 0) canvas.SelectFont(s);
        selected = s;
      }

      if (keisen) {
        DrawKeisen(canvas, *keisen, x, y, m, sx, sy);
        x += m.column_pitch * keisen->width;
        i += 2;
      } else if (double_byte) {
        canvas.DrawText(X, GlyphTop(s, line_top, fh), &cells.code[i], 2);
        x += (s & 0x0F) * m.column_pitch;
        i += 2;
      } else if (code == kBackspace) {
        x -= m.column_pitch;
        ++i;
      } else if (field) {
        // The byte after a field code is the field's width; the number is right-aligned in that
        // many places and padded with spaces.
        const int width = cells.code[i + 1];
        const bool wide = code == kFieldPageNumber || code == kFieldTotalPages;
        const bool total = code == kFieldTotalPages || code == kFieldTotalPagesNarrow;
        char text[kMaxFieldWidth + 16];
        std::snprintf(text, sizeof text, "%*d", width, total ? page_format.TotalPages : page_format.PageStart.value);
        for (int k = 0; k < width; ++k) {
          const uint8_t ch = static_cast<uint8_t>(text[k]);
          const int32_t cx = x / 100 - sx;
          // Wide fields draw each place as a two-byte glyph: digits map to codes counting up from
          // the first digit's, and spaces map to one fixed code.
          if (wide) {
            const uint8_t glyph[2] = {static_cast<uint8_t>(ch >= '0' && ch <= '9' ? 0x82 : 0x81),
                                      static_cast<uint8_t>(ch >= '0' && ch <= '9' ? 0x4F + (ch - '0') : 0x40)};
            canvas.DrawText(cx, GlyphTop(s, line_top, fh), glyph, 2);
            x += (s & 0x0F) * m.column_pitch;
          } else {
            canvas.DrawText(cx, GlyphTop(s, line_top, fh), &ch, 1);
            // A narrow glyph advances by bits 1–3 of the size, in columns; s = 0x12 gives 0x09 & 7
            // = 1.
            x += ((s / 2) & 7) * m.column_pitch;
          }
        }
        i += 2;
      } else {
        canvas.DrawText(X, GlyphTop(s, line_top, fh), &cells.code[i], 1);
        x += ((s / 2) & 7) * m.column_pitch;
        ++i;
      }
    }
    // Draws a run that reaches the line's last cell.
    FlushUnderline(canvas, underline, line_top, m);
    y += m.line_pitch;
    if (page_break || pos == kNoPosition) break;
  }

  if (page_format.PagePrn == 1) {
    char footer[32];
    std::snprintf(footer, sizeof footer, "-%d-", page_format.PageStart.value);
    // TextWidth measures in the selected font, so the normal font is selected first.
    canvas.SelectFont(kSizeNormal);
    const int32_t width = canvas.TextWidth(footer);
    // Centred between left and right: edges at 37240 and 472440 centi-dots put the middle at 2548
    // dots, so text 60 dots wide starts at 2518 before scrolling.
    const int32_t fx = (m.left + (m.right - m.left) / 2) / 100 - width / 2 - sx;
    canvas.DrawText(fx, m.footer_top - sy, reinterpret_cast<const uint8_t*>(footer),
                    static_cast<int>(std::char_traits<char>::length(footer)));
  }
}

}  // namespace txp
