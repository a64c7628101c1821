// Times that cannot be right on a team's course: an arrival or a forced-start departure
// that is not after the time the team left an earlier station (its section would have
// no time, and the team would drop out of the result lists), or that lies before its
// division's start. The entry screens ask before keeping one, the import lists it, and
// the consistency warnings before every report name every team that has one.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "results/model/hms_time.h"
#include "results/model/master_records.h"

struct ImpossibleTime {
  int slot = -1;           // logical index of the time on the team's course (1 .. N_d)
  bool departure = false;  // the time is a forced-start departure, else the arrival
  HmsTime time{};
  int earlier_slot = -1;   // the earlier station it is not after; -1: the division's start time
  HmsTime earlier{};       // the time there
};

// The time the team left logical index `slot` of its course: its departure, else its
// arrival; none when neither is entered.
std::optional<HmsTime> time_left_at(const MastRecord& rec, int slot);

// The impossible time at logical index `slot` of the team (its arrival first, then a
// forced-start departure there), if any. An earlier station counts with its departure,
// else its arrival; with no earlier time at all the division's start time is used.
std::optional<ImpossibleTime> impossible_time_at(const MastRecord& rec, int slot);

// After a time was put at `slot`: the impossible time there, or the one it makes at the
// next station of the course that has a time.
std::optional<ImpossibleTime> impossible_time_around(const MastRecord& rec, int slot);

// Every impossible time of the team, stations 1 .. N_d in course order.
std::vector<ImpossibleTime> impossible_times(const MastRecord& rec);

// "<station>の到着 8:16'24 が <station>の出発 9:00'00 以前です。" (CP932).
std::string impossible_time_text(const MastRecord& rec, const ImpossibleTime& found);
