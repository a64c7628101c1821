// Live pages: nothing without HTML_LIVE; with it the pages follow MASTFILE.DAT at most
// once every interval, a computation that changes nothing (another desk's) sets off no
// rewrite, and the warnings of the computation never reach the screen being typed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "division_results_test_race.h"
#include "results/compute/results_compute.h"
#include "results/reports/live_pages.h"
#include "shell/output_test_fixture.h"
#include "support/test_support.h"

namespace {

using output_test::u8s;
using test_support::cp;
using test_support::fixture;
using test_support::read_bytes;

double g_now = 0;
double test_clock() { return g_now; }

class LivePages : public output_test::OutputTest {
 protected:
  void SetUp() override {
    set_live_clock(test_clock);
    test_support::copy_folder_files(fixture("html_pages/race"), race_.path());
    division_results_test::build_race_files(*con_);
  }
  void TearDown() override { set_live_clock(nullptr); }

  void tick_at(double seconds) {
    g_now = seconds;
    live_pages_tick();
  }
  std::string mobile_page() { return read_bytes(race_.file("html_keitai/1.htm")); }
  bool pages_exist() { return std::filesystem::exists(race_.file("html_keitai/1.htm")); }
  bool shows_team1_first_section() {
    return mobile_page().find(cp(u8"1青木一郎 12'00")) != std::string::npos;
  }

  division_results_test::TimeWriter times_;
};

TEST_F(LivePages, NothingWithoutAPositiveInterval) {
  for (const char* option : {"", "HTML_LIVE=0\n", "HTML_LIVE=-5\n", "HTML_LIVE=x\n"}) {
    write_options(option);
    tick_at(100);
    tick_at(200);
    EXPECT_EQ(live_pages_interval(), 0) << option;
    EXPECT_FALSE(std::filesystem::exists(race_.file("html"))) << option;
    EXPECT_FALSE(std::filesystem::exists(race_.file("html_keitai"))) << option;
  }
}

TEST_F(LivePages, PagesFollowTheMasterFileAtMostOnceEveryInterval) {
  write_options("HTML_LIVE=5\n");
  EXPECT_EQ(live_pages_interval(), 5);
  tick_at(100);
  ASSERT_TRUE(pages_exist());
  EXPECT_FALSE(shows_team1_first_section());
  times_.arrive(1, 1, 91200);
  tick_at(102);
  tick_at(104.9);
  EXPECT_FALSE(shows_team1_first_section()) << "rewritten before the interval";
  tick_at(106);
  EXPECT_TRUE(shows_team1_first_section()) << mobile_page();
  EXPECT_TRUE(std::filesystem::exists(race_.file("html/index.htm")));
}

TEST_F(LivePages, AComputationThatChangesNothingSetsOffNoRewrite) {
  write_options("HTML_LIVE=1\n");
  tick_at(100);
  ASSERT_TRUE(pages_exist());
  std::filesystem::remove(race_.file("html_keitai/1.htm"));
  const auto before = std::filesystem::last_write_time(race_.file("MASTFILE.DAT"));
  // Another desk writes its pages: the same results written again.
  ASSERT_EQ(prepare_results(0, 0, kFurthestPoint), 0);
  ASSERT_NE(std::filesystem::last_write_time(race_.file("MASTFILE.DAT")), before);
  tick_at(110);
  EXPECT_FALSE(pages_exist());
  // A new time does.
  times_.arrive(1, 1, 91200);
  tick_at(120);
  EXPECT_TRUE(shows_team1_first_section());
}

TEST_F(LivePages, WarningsOfTheComputationStayOffTheScreen) {
  write_options("HTML_LIVE=1\n");
  times_.arrive(1, 1, 85000);  // before the division's start: warned before every report
  con_->feed_text("Z");        // a key the entry screen has not read yet
  const std::string screen_before = screen();
  tick_at(100);
  EXPECT_TRUE(pages_exist());
  EXPECT_EQ(screen(), screen_before);
  EXPECT_EQ(con_->keys_left(), 1u);
}

}  // namespace
