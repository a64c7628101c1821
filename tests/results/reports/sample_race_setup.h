// The bundled sample race made ready in a test's race folder as an organiser would: its
// files copied, the master and name files built by the program, every time file imported.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "division_results_test_race.h"
#include "results/entry/time_import.h"
#include "results/model/hms_time.h"
#include "sample_race_ranks.h"
#include "shell/output_test_fixture.h"
#include "support/test_support.h"

namespace sample_race_ranks {

class SampleRaceTest : public output_test::OutputTest {
 protected:
  // With `recording_viewer` the sample's options name as viewer (EDITOR) a program that
  // only records that it was started. Call inside ASSERT_NO_FATAL_FAILURE.
  void load_sample_race(bool recording_viewer) {
    test_support::copy_folder_files(kSample, race_.path());
    if (recording_viewer) {
      test_support::write_bytes(race_.file("OPTION.TXT"),
                                test_support::read_bytes(kSample + "/OPTION.TXT") +
                                    "\r\nEDITOR=" + RECORD_ARGS_PROGRAM + "\r\n");
    }
    ASSERT_NO_FATAL_FAILURE(division_results_test::build_race_files(*con_));
    for (const std::string& file : time_files()) {
      const int station = import_file_station(file);
      ASSERT_GT(station, 0) << file;
      EXPECT_GT(import_times(file, station, HmsTime{}), 0) << file;
    }
  }
};

}  // namespace sample_race_ranks
