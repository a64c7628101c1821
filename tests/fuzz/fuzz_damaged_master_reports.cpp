// A MASTFILE.DAT as the input gives it, beside the sample race's other files, then the
// computation and the division result list at the goal, written to the report file. The
// sample race's master file with every bundled time imported, the seed to damage, is kept
// as SEED_MASTFILE.DAT in the race folder (FUZZ_KEEP_FOLDER=1 leaves the folder).
#include "results_fuzz_support.h"
#include "results/compute/results_compute.h"
#include "results/entry/time_import.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/select_screens.h"
#include "results/reports/division_results.h"
#include "results/setup/build_master.h"
#include "results/setup/convert_old_master.h"
#include "results/setup/namefile_build.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::set_up_race_folder();
  static bool built = false;
  if (!built) {
    built = true;
    install_master_maintenance();
    fuzz::run([] { build_master(true); }, "YYYYYYYY");
    for (int i = 1; i <= 7; ++i) {
      const std::string file = "TIMEIN0" + std::to_string(i) + ".TXT";
      fuzz::restore_sample_file(file);
      fuzz::run(
          [&file] {
            kihon_data();
            team_index_build(mastfile_index());
            import_times(file, import_file_station(file), HmsTime{0, 0, 0});
          },
          "");
    }
    fuzz::write_file("SEED_MASTFILE.DAT", fuzz::read_file(kMastFile));
  }
  fuzz::write_file(kMastFile, std::string(reinterpret_cast<const char*>(data), size));
  fuzz::run(
      [] {
        kihon_data();
        mast_format_check(convert_old_master);
        team_index_build(mastfile_index());
        select_all_divisions();
        if (prepare_results(0, 0, kFurthestPoint) == 0) print_division_results(kFurthestPoint);
      },
      "YYYYYYYYYYYYYYYY");
  return 0;
}
