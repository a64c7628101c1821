// Section speeds from whole metres and whole seconds: exact against the limits, shown
// rounded half up.
#include <gtest/gtest.h>

#include "results/model/event_definition.h"
#include "results/model/section_speed.h"

namespace {

// Each case pairs a Speed of whole metres and whole seconds with a limit; 3500 m in 504 s is 3500
// × 3.6 / 504 = 25 km/h exactly, so it compares equal to the limit 25.0.
TEST(SectionSpeed, ExactAgainstLimitsAndShownRoundedHalfUp) {
  struct Case {
    const char* what;
    Speed speed;
    double limit;       // km/h
    int against_limit;  // compare_speed_with_limit
    const char* shown;  // speed_text width 6
  } cases[] = {
      {"3.5 km in 8'24 is 25 km/h exactly: on MaxSpeed 25.0", {3500, 504}, 25.0, 0, " 25.00"},
      {"3.75 km in 22'30 is 10 km/h exactly: on MinSpeed 10.0", {3750, 1350}, 10.0, 0, " 10.00"},
      {"1.08 km in 6'24 is 10.125 km/h: half up", {1080, 384}, 10.13, -1, " 10.13"},
      {"... and above 10.12", {1080, 384}, 10.12, 1, " 10.13"},
      {"a second more is slower than 10.1 km/h... just", {1080, 385}, 10.1, -1, " 10.10"},
      {"a limit with three decimals", {1080, 384}, 10.125, 0, " 10.13"},
      {"2.75 km in 11'00 is 15 km/h exactly", {2750, 660}, 15.0, 0, " 15.00"},
      {"3.5 km in 5'30 is 38.1818..", {3500, 330}, 38.18, 1, " 38.18"},
      {"a marathon in 10 hours", {42195, 36000}, 4.2, 1, "  4.22"},
      {"1 m in 99:59:59", {1, 359999}, 0.0, 1, "  0.00"},
      {"a section run backwards (distances out of order)", {-1080, 384}, 0.0, -1, "-10.13"},
  };
  // Every case, including the negative distance, has a speed.
  for (const Case& c : cases) {
    EXPECT_TRUE(has_speed(c.speed)) << c.what;
    // The comparison is exact: 1080 m in 384 s is 10.125 km/h, equal to the limit 10.125 and below
    // the shown 10.13.
    EXPECT_EQ(compare_speed_with_limit(c.speed, c.limit), c.against_limit) << c.what;
    EXPECT_EQ(speed_text(c.speed, 6), c.shown) << c.what;
  }
  // Rounding 10.125 half up gives 1013 hundredths.
  EXPECT_EQ(speed_hundredths({1080, 384}), 1013);
  EXPECT_EQ(speed_text({1080, 384}, 4), "10.13");  // wider than the width: as printf
  EXPECT_EQ(speed_text({4000, 3600}, 4), "4.00");
}

TEST(SectionSpeed, ComparedExactlyWithEachOther) {
  // 2750 / 660 and 3500 / 840 both give 15 km/h, so they compare equal without rounding.
  EXPECT_EQ(compare_speeds({2750, 660}, {3500, 840}), 0);  // both 15 km/h
  EXPECT_GT(compare_speeds({1080, 384}, {10120, 3600}), 0);
  EXPECT_LT(compare_speeds({1080, 385}, {1080, 384}), 0);
}

TEST(SectionSpeed, FromTheRaceDescriptionInWholeMetres) {
  EventDefinition ev;
  ev.eki_suu = 3;
  ev.distances[0] = 0;
  ev.distances[1] = 1.08;  // not exact as a double
  ev.distances[2] = 3.5;
  ev.bumon_suu = 1;
  ev.sections[0] = 2;
  // Physical and logical stations are mapped one to one, so section k runs from station k − 1 to
  // station k.
  for (int k = 0; k < 3; ++k) {
    ev.phy_to_log[0][k] = static_cast<signed char>(k);
    ev.log_to_phy[0][k] = static_cast<signed char>(k);
  }
  // The inexact 1.08 km becomes 1080 whole metres, and section 2 is 3.5 − 1.08 km = 2420 m.
  EXPECT_EQ(section_metres(ev, 0, 1), 1080);
  EXPECT_EQ(section_metres(ev, 0, 2), 2420);
  const Speed s = section_speed(ev, 0, 1, hms_make(0, 6, 24));
  EXPECT_EQ(s.metres, 1080);
  EXPECT_EQ(s.seconds, 384);
  // A zero time gives no speed, the same as kHmsNone.
  EXPECT_FALSE(has_speed(section_speed(ev, 0, 1, hms_make(0, 0, 0))));
  EXPECT_FALSE(has_speed(section_speed(ev, 0, 1, kHmsNone)));
}

}  // namespace
