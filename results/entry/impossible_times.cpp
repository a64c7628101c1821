/*
 * Finds arrival and forced-start departure times that do not come after the time a team left an
 * earlier station on its course, and words them for the screens. impossible_time_at checks one
 * logical index through not_after_earlier. That helper walks back with left_at to the nearest
 * earlier station holding a time, and falls back to the division's start time when there is none.
 * impossible_time_around and impossible_times reuse it for the next timed station or for every
 * station 1 .. N_d. Everything is read from event_definition() and the record, and nothing is
 * written.
 */
#include "results/entry/impossible_times.h"

#include "results/model/event_definition.h"
#include "results/shell/regexp.h"

namespace {

int sections_of(const EventDefinition& ev, const MastRecord& rec) {
  // Divisions at or past bumon_suu get 0 sections, so every loop bounded by this value does
  // nothing for them.
  return rec.bumon_no < ev.bumon_suu ? ev.sections[rec.bumon_no] : 0;
}

// The time the team left logical index j: the departure, else the arrival; none when
// neither is entered.
std::optional<HmsTime> left_at(const MastRecord& rec, int j) {
  if (hms_is_valid(rec.slots[j].departure)) return rec.slots[j].departure;
  if (hms_is_valid(rec.slots[j].arrival)) return rec.slots[j].arrival;
  return std::nullopt;
}

// The time at `slot` compared with the latest earlier time of the course, or with the
// division's start time when there is none.
std::optional<ImpossibleTime> not_after_earlier(const MastRecord& rec, int slot, bool departure,
                                                HmsTime time) {
  ImpossibleTime found;
  found.slot = slot;
  found.departure = departure;
  found.time = time;
  // Only the nearest earlier station with a time decides: arrival 9:10'00 at slot 3, nothing at
  // slot 2 and departure 9:12'00 at slot 1 give earlier_slot 1. An equal time is impossible too,
  // since only a strictly later time returns none.
  for (int j = slot - 1; j >= 0; --j) {
    const std::optional<HmsTime> earlier = left_at(rec, j);
    if (!earlier) continue;
    if (hms_to_seconds(time) > hms_to_seconds(*earlier)) return std::nullopt;
    found.earlier_slot = j;
    found.earlier = *earlier;
    return found;
  }
  // No earlier station holds a time, so earlier_slot stays -1 and the start time is compared
  // instead; here a time equal to the start is accepted.
  const EventDefinition& ev = event_definition();
  const HmsTime start = rec.bumon_no < kMaxDivisions ? ev.start_times[rec.bumon_no] : HmsTime{};
  if (hms_to_seconds(time) >= hms_to_seconds(start)) return std::nullopt;
  found.earlier = start;
  return found;
}

std::string time_text(HmsTime t) {
  std::string out;
  hms_format(t, out, 9, 0, "NoData");
  return trimmed(out, false);
}

const char* course_station(const EventDefinition& ev, const MastRecord& rec, int k) {
  const int p = rec.bumon_no < kMaxDivisions ? ev.log_to_phy[rec.bumon_no][k] : -1;
  return p >= 0 && p < kMaxStations ? ev.station_names[p] : "";
}

}  // namespace

std::optional<HmsTime> time_left_at(const MastRecord& rec, int slot) { return left_at(rec, slot); }

std::optional<ImpossibleTime> impossible_time_at(const MastRecord& rec, int slot) {
  // Slot 0 is the start itself and is never checked.
  if (slot < 1 || slot > sections_of(event_definition(), rec)) return std::nullopt;
  const StationSlot& s = rec.slots[slot];
  if (hms_is_valid(s.arrival)) {
    if (auto found = not_after_earlier(rec, slot, false, s.arrival)) return found;
  }
  // The departure is checked only when it differs from the arrival, that is a forced start, and
  // only when the arrival is absent or passed its own check.
  if (hms_is_valid(s.departure) && hms_differ(s.departure, s.arrival))
    return not_after_earlier(rec, slot, true, s.departure);
  return std::nullopt;
}

std::optional<ImpossibleTime> impossible_time_around(const MastRecord& rec, int slot) {
  if (auto found = impossible_time_at(rec, slot)) return found;
  const int n = sections_of(event_definition(), rec);
  // Only the first later slot holding an arrival or departure is checked, since a time put at
  // `slot` is the latest earlier time for that one only.
  for (int k = slot + 1; k <= n; ++k) {
    if (!hms_is_valid(rec.slots[k].arrival) && !hms_is_valid(rec.slots[k].departure)) continue;
    return impossible_time_at(rec, k);
  }
  return std::nullopt;
}

std::vector<ImpossibleTime> impossible_times(const MastRecord& rec) {
  std::vector<ImpossibleTime> all;
  const int n = sections_of(event_definition(), rec);
  for (int k = 1; k <= n; ++k) {
    if (auto found = impossible_time_at(rec, k)) all.push_back(*found);
  }
  return all;
}

std::string impossible_time_text(const MastRecord& rec, const ImpossibleTime& found) {
  const EventDefinition& ev = event_definition();
  std::string text = course_station(ev, rec, found.slot);
  text += found.departure ? "の繰上出発 " : "の到着 ";
  text += time_text(found.time);
  text += " が ";
  if (found.earlier_slot < 0) {
    text += "部門のスタート時刻 ";
  } else {
    text += course_station(ev, rec, found.earlier_slot);
    text += found.earlier_slot == 0 ? "のスタート " : "の出発 ";
  }
  text += time_text(found.earlier);
  text += found.earlier_slot < 0 ? " より前です。" : " 以前です。";
  return text;
}
