// Section speeds, the one place they are computed for every screen, check and report:
// from the section's length in whole metres and its time in whole seconds, kept as an
// exact fraction, compared exactly with the speed limits (a speed exactly on a limit is
// on it) and shown rounded half up to hundredths of km/h. So the same run shows the same
// speed in every report.
#pragma once
#include <cstdint>
#include <string>

#include "results/model/hms_time.h"

struct EventDefinition;

// metres * 3600 / seconds is the speed in metres per hour.
struct Speed {
  std::int64_t metres = 0;
  std::int64_t seconds = 0;  // above 0 for a speed; 0: no section time, no speed
};

// A cumulative distance of EKI.TXT (km, at most three decimals) in whole metres.
std::int64_t distance_metres(double km);

// Length in metres of section k (1 .. its sections) of division d of the race.
std::int64_t section_metres(const EventDefinition& ev, int division, int section);

// The speed of section k of division d run in `time`; no speed (seconds 0) when the
// time is not set (not valid, or 0:00:00).
Speed section_speed(const EventDefinition& ev, int division, int section, HmsTime time);

inline bool has_speed(Speed s) { return s.seconds > 0; }

// Exact comparisons: below 0, 0 or above 0 as a is slower than, equal to or faster than b.
int compare_speeds(Speed a, Speed b);
// The same against a limit in km/h as the race files give it (taken to the metre per hour).
int compare_speed_with_limit(Speed s, double limit_kmh);

// km/h in hundredths, rounded half up (half away from zero for a negative distance).
std::int64_t speed_hundredths(Speed s);

// The speed as shown: "%*d.%02d" of the rounded hundredths, right-aligned in `width`
// (as printf's "%*.2f" would show the rounded value).
std::string speed_text(Speed s, int width);
