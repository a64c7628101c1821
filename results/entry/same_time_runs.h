// The same-time rule's view of a station: teams of one division with equal cumulative times
// there ("runs"), as the rank adjustment changes them and the same-time check list shows them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "results/model/event_definition.h"
#include "results/model/master_records.h"

// One team with a cumulative time at the station looked at.
struct TieEntry {
  int bumon_no = 0;
  int team_no = 0;
  int cumulative_seconds = 0;
  std::uint16_t input_seq = 0;
  int forced_start_station = 0;  // first relay point before with a forced start, 0 for none
  std::size_t rec_no = 0;        // position of the team's record in the file
  int slot = 0;                  // logical index of the station on the team's course
};

// Two or more entries of one division with equal cumulative seconds, [begin, end) of the
// sorted entries.
struct SameTimeRun {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Physical index of the first relay point before slot b where the team was started by a
// forced start (departure differs from arrival), or 0.
int first_forced_start(const EventDefinition& ev, const MastRecord& rec, int b);

// The teams whose course passes physical station p at a logical index from 1 to the goal and
// whose cumulative time there is set, sorted by division, cumulative seconds, input sequence
// number and team number. Records of a division outside the race description take no part.
std::vector<TieEntry> tie_entries(const EventDefinition& ev, const std::vector<MastRecord>& records,
                                  int p);

// The runs of sorted entries, in order.
std::vector<SameTimeRun> same_time_runs(const std::vector<TieEntry>& entries);

// Whether the rank adjustment gives the run consecutive ranks in the order of entry: not when
// a team of it was started by a forced start earlier on its course, or a time of it has no
// input sequence number.
bool run_takes_entry_order(const std::vector<TieEntry>& entries, const SameTimeRun& run);
