#include <vector>

#include "results/compute/master_table.h"
#include "results/compute/results_compute.h"
#include "results/entry/same_time_runs.h"

namespace {

// Gives the ranked entries of one run of equal times consecutive ranks in the order of
// entry. Entries without a rank (open teams, or teams that did not reach the goal under
// rule 3) keep none and take no place in the count: an unranked team never pushes a
// ranked one down, so the first ranked team of the run keeps the shared rank and the
// next slower team's rank still follows the last ranked one of the run.
void spread_run(std::vector<MastRecord>& records, const std::vector<TieEntry>& entries,
                const SameTimeRun& run) {
  if (!run_takes_entry_order(entries, run)) return;
  std::int16_t offset = 0;
  for (std::size_t i = run.begin; i < run.end; ++i) {
    const TieEntry& e = entries[i];
    StationSlot& slot = records[e.rec_no].slots[e.slot];
    if (slot.cumulative_rank <= 0) continue;
    slot.cumulative_rank = static_cast<std::int16_t>(slot.cumulative_rank + offset);
    if (e.slot == 1 && slot.section_rank > 0)
      slot.section_rank = static_cast<std::int16_t>(slot.section_rank + offset);
    ++offset;
  }
}

}  // namespace

void adjust_same_time_ranks() {
  const EventDefinition& ev = event_definition();
  std::vector<MastRecord> records = load_master_table();
  for (int p = 1; p < ev.eki_suu; ++p) {
    const std::vector<TieEntry> entries = tie_entries(ev, records, p);
    for (const SameTimeRun& run : same_time_runs(entries)) spread_run(records, entries, run);
  }
  store_master_table(records);
}
