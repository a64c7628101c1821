// TEAM.TXT, SENSYU.TXT, EKI.TXT and BUMON.TXT as the input gives them (parts cut at "~~~~"
// lines; a part that is not there keeps the sample race's file), then the whole build of
// MASTFILE.DAT and NAMEFILE.DAT from nothing, every question answered Y.
#include "results_fuzz_support.h"
#include "results/model/master_file.h"
#include "results/setup/build_master.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::set_up_race_folder();
  const char* const files[] = {"TEAM.TXT", "SENSYU.TXT", "EKI.TXT", "BUMON.TXT"};
  const std::vector<std::string> parts = fuzz::split_input(data, size, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    if (i < parts.size()) {
      fuzz::write_file(files[i], parts[i]);
    } else {
      fuzz::restore_sample_file(files[i]);
    }
  }
  fuzz::remove_if_there(kMastFile);
  fuzz::remove_if_there(kNameFile);
  fuzz::run([] { build_master(true); }, "YYYYYYYY");
  return 0;
}
