/*
 * Builds the speed entries of one division from the master file, orders them fastest first and
 * assigns the rank shown beside each. It also gives a section's distance as the difference of
 * cumulative station distances. Callers collect, then sort, then compute shown ranks, since the
 * rank step assumes sorted input.
 */
#include "results/reports/section_speeds.h"

#include <algorithm>

#include "results/compute/course.h"
#include "results/model/event_definition.h"
#include "results/model/hms_time.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"

double section_distance_km(int division, int section) {
  const EventDefinition& ev = event_definition();
  return ev.distances[ev.log_to_phy[division][section]] -
         ev.distances[ev.log_to_phy[division][section - 1]];
}

std::vector<SectionSpeed> collect_section_speeds(int division) {
  const EventDefinition& ev = event_definition();
  std::vector<SectionSpeed> entries;
  // A division outside the race description gives an empty list without opening the master file.
  if (division < 0 || division >= ev.bumon_suu) return entries;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  for (int rec_no = 0; mast_read_next(mast, rec); ++rec_no) {
    if (rec.bumon_no != division) continue;
    const int n = team_sections(ev, rec);
    for (int k = 1; k <= n; ++k) {
      const StationSlot& slot = rec.slots[k];
      if (!hms_is_set(slot.section_time)) continue;
      // Once the limit is reached, the scan ends at once, so later sections and records are
      // dropped.
      if (static_cast<int>(entries.size()) >= kMaxSpeedEntries) return entries;
      entries.push_back({slot.section_rank, section_speed(ev, division, k, slot.section_time), rec_no, k});
    }
  }
  return entries;
}

void sort_fastest_first(std::vector<SectionSpeed>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const SectionSpeed& a, const SectionSpeed& b) {
    return compare_speeds(a.speed, b.speed) > 0;
  });
}

std::vector<int> shown_speed_ranks(const std::vector<SectionSpeed>& entries) {
  std::vector<int> ranks;
  ranks.reserve(entries.size());
  int shown = 0;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    // Hundredths are compared, not exact speeds. Two speeds that differ only beyond the printed
    // digits share a rank even though the sort ordered them exactly.
    if (row == 0 || speed_hundredths(entries[row].speed) != speed_hundredths(entries[row - 1].speed))
      shown = static_cast<int>(row) + 1;
    ranks.push_back(shown);
  }
  return ranks;
}
