/*
 * Collects the teams passing one physical station from MASTFILE.DAT, sorts them for the check
 * lists and formats their times; each entry keeps its record number so a list can return to that
 * record.
 */
#include "results/entry/check_lists_common.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/shell/files.h"
#include "results/shell/output.h"

std::vector<RelayPointEntry> relay_point_entries(int p) {
  const EventDefinition& ev = event_definition();
  std::vector<RelayPointEntry> entries;
  if (p < 0 || p >= ev.eki_suu) return entries;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  for (int rec_no = 0; mast_read_next(mast, rec); ++rec_no) {
    // Records whose division number is beyond the event's are skipped rather than indexing past
    // its tables.
    if (rec.bumon_no >= ev.bumon_suu) continue;
    // A k below 1 or above the division's section count is skipped, so only the relay points and
    // goal of that course are kept.
    const int k = ev.phy_to_log[rec.bumon_no][p];
    if (k < 1 || k > ev.sections[rec.bumon_no]) continue;
    RelayPointEntry e;
    e.team_no = rec.team_no;
    // A sequence number of 0 becomes 65535, so unnumbered entries sort after every numbered one of
    // the same arrival in both sorts.
    const auto seq = static_cast<std::uint16_t>(rec.slots[k].input_seq);
    e.input_seq = seq == 0 ? RelayPointEntry::kNoInputSeq : seq;
    e.arrival = rec.slots[k].arrival;
    e.departure = rec.slots[k].departure;
    e.rec_no = rec_no;
    entries.push_back(e);
  }
  return entries;
}

void sort_by_arrival(std::vector<RelayPointEntry>& entries) {
  auto key = [](const RelayPointEntry& e) {
    return std::make_tuple(hms_to_seconds(e.arrival), hms_to_seconds(e.departure), e.input_seq,
                           e.team_no);
  };
  std::sort(entries.begin(), entries.end(),
            [&](const RelayPointEntry& a, const RelayPointEntry& b) { return key(a) < key(b); });
}

void sort_by_arrival_and_input(std::vector<RelayPointEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const RelayPointEntry& a, const RelayPointEntry& b) {
                     return std::make_tuple(hms_to_seconds(a.arrival), a.input_seq) <
                            std::make_tuple(hms_to_seconds(b.arrival), b.input_seq);
                   });
}

std::string check_time_text(HmsTime t) {
  std::string text;
  hms_format(t, text, 9, 0, "NoData");
  return text;
}
