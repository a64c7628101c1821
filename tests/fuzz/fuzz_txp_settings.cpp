// A TXP.ini as the input gives it, loaded by the print program's settings store (with an
// empty key tree, so the file is what counts), saved back and loaded again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "print/settings/store.h"

namespace {

using namespace txp;

const StoreLocations& locations() {
  static StoreLocations where = [] {
    char folder[] = "/tmp/txp-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    StoreLocations w;
    w.registry_root = std::filesystem::path(folder) / "keys";
    w.ini_file = std::filesystem::path(folder) / "TXP.ini";
    return w;
  }();
  return where;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const StoreLocations& where = locations();
  std::filesystem::remove_all(where.registry_root);
  {
    std::ofstream out(where.ini_file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  PrinterNames printers;
  printers.index_by_name = [](const std::string& name) { return name == "PDF" ? 1 : 0; };
  printers.name_of = [](int index) { return index == 1 ? std::string("PDF") : std::string("Default"); };
  ProgramOptions options;
  FormatList formats;
  LoadSettings(options, formats, printers, where);
  for (int i = 0; i < FormatCount(formats); ++i) {
    PrintFormat format = FormatAt(formats, i);
    ClampFormat(format);
  }
  options.Reg = 1;  // save to TXP.ini
  RunFlags run;
  SaveSettings(options, formats, run, printers, where);
  ProgramOptions again;
  FormatList formats_again;
  LoadSettings(again, formats_again, printers, where);
  return 0;
}
