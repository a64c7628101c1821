// The same-time check list: teams of one division with equal cumulative times at a
// station, as the computation's same-time rule sees them, with the ranks it gave.
#include <string>
#include <vector>

#include "results/entry/check_lists.h"
#include "results/entry/check_lists_common.h"
#include "results/entry/same_time_runs.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/shell/files.h"
#include "results/shell/options.h"
#include "results/shell/output.h"

namespace {

// The division and station slot come from the run's first entry and serve every entry of the run.
// records is indexed by each entry's rec_no, so it must hold the whole master file in file order.
void write_run(Stream& out, const EventDefinition& ev, const std::vector<MastRecord>& records,
               const std::vector<TieEntry>& entries, const SameTimeRun& run) {
  const int d = entries[run.begin].bumon_no;
  const int b = entries[run.begin].slot;
  out.printf("\n%s", ev.division_names[d]);
  // The slot equal to the division's section count is its goal.
  if (b == ev.sections[d]) {
    out.write_text("（ゴール）\n");
  } else {
    out.printf("（第 %d 中継所）\n", b);
  }
  for (std::size_t i = run.begin; i < run.end; ++i) {
    const TieEntry& e = entries[i];
    const MastRecord& rec = records[e.rec_no];
    const StationSlot& slot = rec.slots[b];
    out.printf("    %3d: %-24s ", e.team_no, team_name_text(rec).c_str());
    hms_print(slot.cumulative_time, out, 11, 1, "");
    // An open team gets its label in place of a rank.
    if (rec.open_flag == '1') {
      out.write_text("オープン参加");
    } else if (slot.cumulative_rank > 0) {
      out.printf("%3d位", slot.cumulative_rank);
    } else {
      out.write_text("     ");  // no rank (for example not at the goal under rule 3)
    }
    if (e.forced_start_station > 0)
      out.printf(" %sで繰上出発している", ev.station_names[e.forced_start_station]);
    out.write_text("\n");
  }
}

}  // namespace

void same_time_list() {
  const EventDefinition& ev = event_definition();
  std::vector<MastRecord> records;
  {
    // The whole master file is loaded once, before output starts, and shared by every station.
    Stream mast = open_mastfile("rb");
    MastRecord rec;
    while (mast_read_next(mast, rec)) records.push_back(rec);
  }
  const std::string title = event_title();
  const std::string stamp = date_time_text();
  Stream& out = open_fpout();
  bool written = false;
  // Stations are examined from 1 up, so station 0 is never examined. A station with no same-time
  // runs prints nothing, not even its heading.
  for (int p = 1; p < ev.eki_suu; ++p) {
    const std::vector<TieEntry> entries = tie_entries(ev, records, p);
    const std::vector<SameTimeRun> runs = same_time_runs(entries);
    if (runs.empty()) continue;
    out.printf("\n*** %s 同タイム・チェック・リスト ***  %s\n", title.c_str(), stamp.c_str());
    out.printf("%02d %s\n", p, ev.station_names[p]);
    for (const SameTimeRun& run : runs) write_run(out, ev, records, entries, run);
    written = true;
  }
  // The page break is written only when some station printed a run.
  if (written) write_page_break();
  closefpout_and_callprt("PRINTCMD66");
}
