// A time file as the input gives it, imported into the sample race's master file (fresh
// for every input) at the station its EkiNo= line names, else the first relay point.
#include "results_fuzz_support.h"
#include "results/entry/time_import.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/setup/build_master.h"
#include "results/setup/namefile_build.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::set_up_race_folder();
  static std::string master;
  if (master.empty()) {
    install_master_maintenance();
    fuzz::run([] { build_master(true); }, "YYYYYYYY");
    master = fuzz::read_file(kMastFile);
  }
  fuzz::write_file(kMastFile, master);
  fuzz::write_file("TIMEIN.TXT", std::string(reinterpret_cast<const char*>(data), size));
  fuzz::run(
      [] {
        kihon_data();
        team_index_build(mastfile_index());
        int station = import_file_station("TIMEIN.TXT");
        if (station < 0 || station >= event_definition().eki_suu) station = 1;
        ImportSummary summary;
        import_times("TIMEIN.TXT", station, HmsTime{0, 0, 7}, &summary);
      },
      "YYYY");
  return 0;
}
