/*
 * Turns a section's length in metres and its time in seconds into an exact fraction, compares such
 * fractions by cross-multiplication instead of division, and rounds only when turning one into
 * hundredths of km/h for text.
 */
#include "results/model/section_speed.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "results/model/event_definition.h"

std::int64_t distance_metres(double km) { return std::llround(km * 1000.0); }

std::int64_t section_metres(const EventDefinition& ev, int division, int section) {
  // The section's length is the difference between the cumulative distances of its two ends,
  // mapped from logical to physical stations for the division.
  return distance_metres(ev.distances[ev.log_to_phy[division][section]]) -
         distance_metres(ev.distances[ev.log_to_phy[division][section - 1]]);
}

Speed section_speed(const EventDefinition& ev, int division, int section, HmsTime time) {
  if (!hms_is_set(time)) return {};
  return {section_metres(ev, division, section), hms_to_seconds(time)};
}

int compare_speeds(Speed a, Speed b) {
  // metres_a / seconds_a against metres_b / seconds_b, both denominators positive.
  const std::int64_t left = a.metres * b.seconds;
  // Cross-multiplying keeps the comparison exact, so equal speeds give 0.
  const std::int64_t right = b.metres * a.seconds;
  return left < right ? -1 : left > right ? 1 : 0;
}

int compare_speed_with_limit(Speed s, double limit_kmh) {
  const std::int64_t limit_metres_per_hour = std::llround(limit_kmh * 1000.0);
  // Multiplying by 3600 turns metres per second into metres per hour, the unit of the limit.
  const std::int64_t left = s.metres * 3600;
  const std::int64_t right = limit_metres_per_hour * s.seconds;
  return left < right ? -1 : left > right ? 1 : 0;
}

std::int64_t speed_hundredths(Speed s) {
  if (!has_speed(s)) return 0;
  // Hundredths of km/h = metres * 360 / seconds; half up: (2n + d) / 2d.
  const std::int64_t n = std::llabs(s.metres) * 360;
  // For 5000 m in 1200 s: n = 1800000, and (3600000 + 1200) / 2400 = 1500, shown as 15.00.
  const std::int64_t rounded = (2 * n + s.seconds) / (2 * s.seconds);
  return s.metres < 0 ? -rounded : rounded;
}

std::string speed_text(Speed s, int width) {
  const std::int64_t h = speed_hundredths(s);
  char digits[48];
  std::snprintf(digits, sizeof digits, "%s%lld.%02lld", h < 0 ? "-" : "",
                static_cast<long long>(std::llabs(h) / 100), static_cast<long long>(std::llabs(h) % 100));
  char text[64];
  std::snprintf(text, sizeof text, "%*s", width, digits);
  return text;
}
