/*
 * Collects, for one physical station, each team's cumulative time there and groups equal times of
 * one division into runs. tie_entries builds and sorts the entries. same_time_runs must be given
 * that sorted vector, because it only compares neighbours. run_takes_entry_order judges one run by
 * its index range.
 */
#include "results/entry/same_time_runs.h"

#include <algorithm>
#include <tuple>

#include "results/model/hms_time.h"

int first_forced_start(const EventDefinition& ev, const MastRecord& rec, int b) {
  // Slot 0 is not looked at; a relay point whose departure differs from its arrival counts as a
  // forced start.
  for (int j = 1; j < b; ++j)
    if (hms_differ(rec.slots[j].departure, rec.slots[j].arrival))
      return ev.log_to_phy[rec.bumon_no][j];
  return 0;
}

std::vector<TieEntry> tie_entries(const EventDefinition& ev, const std::vector<MastRecord>& records,
                                  int p) {
  std::vector<TieEntry> entries;
  if (p < 0 || p > kMaxStations) return entries;
  for (std::size_t rec_no = 0; rec_no < records.size(); ++rec_no) {
    const MastRecord& rec = records[rec_no];
    if (rec.bumon_no >= ev.bumon_suu || rec.bumon_no >= kMaxDivisions) continue;
    const int b = ev.phy_to_log[rec.bumon_no][p];
    const int goal = std::min<int>(ev.sections[rec.bumon_no], kMaxSections);
    if (b <= 0 || b > goal) continue;
    if (!hms_is_set(rec.slots[b].cumulative_time)) continue;
    TieEntry e;
    e.bumon_no = rec.bumon_no;
    e.team_no = rec.team_no;
    e.cumulative_seconds = hms_to_seconds(rec.slots[b].cumulative_time);
    e.input_seq = static_cast<std::uint16_t>(rec.slots[b].input_seq);
    e.forced_start_station = first_forced_start(ev, rec, b);
    e.rec_no = rec_no;
    e.slot = b;
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end(), [](const TieEntry& a, const TieEntry& b) {
    return std::tie(a.bumon_no, a.cumulative_seconds, a.input_seq, a.team_no) <
           std::tie(b.bumon_no, b.cumulative_seconds, b.input_seq, b.team_no);
  });
  return entries;
}

std::vector<SameTimeRun> same_time_runs(const std::vector<TieEntry>& entries) {
  std::vector<SameTimeRun> runs;
  // Sorted cumulative seconds 100, 100, 105, 105, 105, 110 of one division give the runs [0, 2)
  // and [2, 5); the single 110 makes none.
  for (std::size_t start = 0; start < entries.size();) {
    std::size_t end = start + 1;
    while (end < entries.size() && entries[end].bumon_no == entries[start].bumon_no &&
           entries[end].cumulative_seconds == entries[start].cumulative_seconds)
      ++end;
    if (end - start >= 2) runs.push_back({start, end});
    start = end;
  }
  return runs;
}

bool run_takes_entry_order(const std::vector<TieEntry>& entries, const SameTimeRun& run) {
  for (std::size_t i = run.begin; i < run.end; ++i)
    if (entries[i].forced_start_station != 0 || entries[i].input_seq == 0) return false;
  return true;
}
