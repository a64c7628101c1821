// A document as the input gives it, laid out by the print program's markup into pages
// (with the backslash commands on), dumped, and every page drawn on a canvas that only
// measures.
#include <cstdint>
#include <string>

#include "print/layout/page_layout.h"
#include "print/layout/render.h"

namespace {

using namespace txp;

class MeasuringCanvas : public Canvas {
 public:
  void SelectFont(SizeCode) override {}
  void DrawText(int32_t, int32_t, const uint8_t* bytes, int count) override {
    for (int i = 0; i < count; ++i) sum_ += bytes[i];
  }
  void DrawLine(PenKind, int32_t, int32_t, int32_t, int32_t) override {}
  int32_t TextWidth(const std::string& text) override { return static_cast<int32_t>(text.size()) * 19; }
  unsigned sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PrintFormat format = DefaultPrintFormat(0);
  format.YenCmd = size > 0 && (data[0] & 1) ? 1 : 0;
  Document doc;
  LoadTextFromBytes(doc, std::string(reinterpret_cast<const char*>(data), size), format);
  BuildPages(doc, format);
  DumpPages(doc, format);
  DeviceGeometry device;
  device.dpi_x = device.dpi_y = 254;
  device.physical_width = device.printable_width = 2100;
  device.physical_height = device.printable_height = 2970;
  MeasuringCanvas canvas;
  for (std::size_t p = 0; p < doc.pages.size() && p < 50; ++p) {
    const PrintFormat page_format = PageFormat(format, doc.pages[p]);
    const PageMetrics metrics = ComputeMetrics(device, page_format);
    const DrawTools tools = CreateDrawTools(metrics);
    LinePositions lines;
    RenderPage(canvas, doc, doc.pages[p].start, doc.pages[p].end, metrics, page_format, tools, 0, 0, &lines);
  }
  return 0;
}
