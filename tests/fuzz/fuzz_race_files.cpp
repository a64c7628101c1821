// EKI.TXT, BUMON.TXT and OPTION.TXT as the input gives them (parts cut at "~~~~" lines; a
// part that is not there keeps the sample race's file), loaded the way every menu entry
// loads them, then the distance texts and the dump of what was loaded.
#include "results_fuzz_support.h"
#include "results/model/event_definition.h"
#include "results/shell/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::set_up_race_folder();
  const char* const files[] = {"EKI.TXT", "BUMON.TXT", "OPTION.TXT"};
  const std::vector<std::string> parts = fuzz::split_input(data, size, 3);
  for (std::size_t i = 0; i < 3; ++i) {
    if (i < parts.size()) {
      fuzz::write_file(files[i], parts[i]);
    } else {
      fuzz::restore_sample_file(files[i]);
    }
  }
  fuzz::run(
      [] {
        kihon_data();
        const EventDefinition& ev = event_definition();
        for (int s = 0; s < ev.eki_suu; ++s) kyori_text(ev.distances[s], 6, "km");
        event_definition_dump_text(ev);
        event_title();
      },
      "0");
  return 0;
}
