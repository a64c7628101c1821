// One run, one speed: 1.08 km in 6'24 is 10.125 km/h, shown 10.13 (half up) by every
// list, data file, page and warning that shows a speed, and counted exactly at a limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "division_results_test_race.h"
#include "results/compute/results_compute.h"
#include "results/entry/warnings.h"
#include "results/model/event_definition.h"
#include "results/reports/detail_files.h"
#include "results/reports/dubious_speeds.h"
#include "results/reports/html_pages.h"
#include "results/reports/ranking_tables.h"
#include "results/reports/section_awards.h"
#include "results/shell/files.h"
#include "results/shell/output.h"
#include "results/shell/output_kind.h"
#include "shell/output_test_fixture.h"
#include "support/test_support.h"

namespace {

using output_test::u8s;
using test_support::fixture;
using test_support::read_bytes;
using test_support::to_cp932;

// The dubious-speed race with 第一中継所 at 1.08 km and 一般の部's MinSpeed at 10.2, so
// that team 1's first section (6'24) is on the dubious list too; team 2 runs it in 6'30.
class OneSpeed : public output_test::OutputTest {
 protected:
  void SetUp() override {
    test_support::copy_folder_files(fixture("dubious_speeds/race"), race_.path());
    replace_in(race_.file("EKI.TXT"), "\t3.5", "\t1.08");
    replace_in(race_.file("BUMON.TXT"), "MinSpeed=10.0", "MinSpeed=10.2");
    write_options(u8s(u8"EVENTNAME = 第１回テスト駅伝\n") + "EDITOR=" + RECORD_ARGS_PROGRAM + "\n");
    division_results_test::build_race_files(*con_);
    division_results_test::TimeWriter w;
    w.arrive(1, 1, 90624);
    w.arrive(2, 1, 90630);
  }

  static void replace_in(const std::string& file, const std::string& from, const std::string& to) {
    std::string bytes = read_bytes(file);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << file;
    bytes.replace(at, from.size(), to);
    test_support::write_bytes(file, bytes);
  }

  // The bytes a printed list handed to the print program.
  std::string printed(const std::function<void()>& print) {
    set_out_kind_no(kOutPrinter);
    EXPECT_EQ(prepare_results(0, 0, kFurthestPoint), 0) << screen();
    print();
    EXPECT_EQ(con_->keys_left(), 0u) << screen();
    return recorded_data();
  }

  // The bytes a writer put into a file of its own.
  std::string written(const std::function<void(Stream&)>& write) {
    EXPECT_EQ(prepare_results(0, 0, kFurthestPoint), 0) << screen();
    {
      Stream out = open_stream(race_.file("written.txt"), "w");
      write(out);
    }
    return read_bytes(race_.file("written.txt"));
  }
};

TEST_F(OneSpeed, TheSameRunShowsTheSameSpeedEverywhere) {
  struct Shown {
    const char* where;
    std::string text;
  };
  std::vector<Shown> shown;
  shown.push_back({"section award list", printed(print_section_awards)});
  {
    output_test::ScopedEnv visual("VISUAL", RECORD_ARGS_PROGRAM);
    EXPECT_EQ(prepare_results(0, 0, kFurthestPoint), 0) << screen();
    section_award_data_entry();
    shown.push_back({"section award merge file", read_bytes(race_.file(u8s(u8"区間賞TAB.txt")))});
  }
  shown.push_back({"dubious-speed list", printed(print_dubious_speeds)});
  shown.push_back({"speed ranking", printed(print_speed_ranking)});
  shown.push_back({"section rank table", printed([] { print_section_ranks(1); })});
  shown.push_back({"section detail file",
                   written([](Stream& out) { write_section_details(out, {"2026/01/02", "03:04:05"}); })});
  shown.push_back({"HTML speed ranking",
                   written([](Stream& out) { write_speed_ranking_table(0, out, "<table>"); })});
  {
    event_definition().slow_speed_limit = 10.2;
    MastRecord rec;
    Stream mast = open_mastfile("rb");
    mast_read(mast, team_index_lookup(mastfile_index(), 1), rec);
    clear_screen();
    EXPECT_EQ(speed_check(rec, 1, 1), 1);
    shown.push_back({"abnormal-speed warning", to_cp932(screen())});
  }
  for (const Shown& s : shown) {
    EXPECT_NE(s.text.find("10.13"), std::string::npos) << s.where;
    EXPECT_EQ(s.text.find("10.12"), std::string::npos) << s.where;
  }
  // Team 2: 1.08 km in 6'30 is 9.9692.. km/h.
  EXPECT_NE(shown[3].text.find(" 9.97km/h"), std::string::npos) << shown[3].text;
}

}  // namespace
