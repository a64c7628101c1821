// MASTFILE.DAT and NAMEFILE.DAT as the input gives them (parts cut at "~~~~" lines; a part
// that is not there keeps the file built from the sample race), then what every menu entry
// does with them: the header checks, the team index, every record read.
#include "results_fuzz_support.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/setup/build_master.h"
#include "results/setup/namefile_build.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::set_up_race_folder();
  static std::string built[2];
  if (built[0].empty()) {
    install_master_maintenance();
    fuzz::run([] { build_master(true); }, "YYYYYYYY");
    built[0] = fuzz::read_file(kMastFile);
    built[1] = fuzz::read_file(kNameFile);
  }
  const std::vector<std::string> parts = fuzz::split_input(data, size, 2);
  fuzz::write_file(kMastFile, parts.size() > 0 ? parts[0] : built[0]);
  fuzz::write_file(kNameFile, parts.size() > 1 ? parts[1] : built[1]);
  fuzz::run(
      [] {
        kihon_data();
        check_master_files();
        team_index_build(mastfile_index());
        const int count = mast_record_count();
        {
          Stream mast = open_mastfile("rb");
          MastRecord rec;
          for (int r = 0; r < count && mast_read_next(mast, rec); ++r) {
          }
        }
        Stream names = open_retry(kNameFile, "rb");
        NameRecord name;
        for (int r = 0; r < count; ++r) name_read(names, r, name);
      },
      "YYYYYYYY");
  return 0;
}
