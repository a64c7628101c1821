/*
 * Finds sections run at or beyond their division's speed limits, sorts them and prints them in one
 * of two layouts. collect_dubious_speeds reads the master file in file order and keeps each hit's
 * end station, section, division, record number, speed and group. The writers reopen the master
 * file and read each entry's record again for its section time and team. Sorting and writing must
 * use the same sort_type, because the grouped layout writes a heading only where the group
 * changes.
 */
#include "results/reports/dubious_speeds.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "results/compute/course.h"
#include "results/compute/results_compute.h"
#include "results/model/event_definition.h"
#include "results/model/hms_time.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/options.h"
#include "results/shell/output.h"

namespace {

constexpr int kStationNameWidth = 12;
constexpr int kTeamNameWidth = 24;
constexpr int kTimeWidth = 9;

double section_km(const EventDefinition& ev, int d, int k) {
  // Section k runs from logical station k - 1 to k, so k must be at least 1.
  return ev.distances[ev.log_to_phy[d][k]] - ev.distances[ev.log_to_phy[d][k - 1]];
}


auto station_order(const DubiousSpeed& e) {
  // Tuples compare member by member, so this orders by end station, then division, section and
  // record number.
  return std::tuple(e.end_station, e.bumon_no, e.section, e.rec_no);
}

// "%-12s → %-12s %2d区 " and the section distance.
void write_section(Stream& out, const EventDefinition& ev, const DubiousSpeed& e) {
  const int d = e.bumon_no;
  out.printf("%-*s → %-*s %2d区 ", kStationNameWidth,
             ev.station_names[ev.log_to_phy[d][e.section - 1]], kStationNameWidth,
             ev.station_names[ev.log_to_phy[d][e.section]], e.section);
  print_kyori(&out, nullptr, 0, section_km(ev, d, e.section), 6, "km");
}

// "  %3d:%-24s  %s\n" with the team and its division.
void write_team(Stream& out, const EventDefinition& ev, const MastRecord& rec) {
  out.printf("  %3d:%-*s  %s\n", rec.team_no, kTeamNameWidth, team_name_text(rec).c_str(),
             ev.division_names[rec.bumon_no]);
}

void write_by_station(Stream& out, Stream& mast, const EventDefinition& ev,
                      const std::vector<DubiousSpeed>& entries, const std::string& stamp) {
  // This layout writes only the none line for an empty list, with no heading. The grouped layout
  // writes its heading first.
  if (entries.empty()) {
    out.write_text("該当なし\n");
    return;
  }
  out.printf("\n*** %s 疑問スピード ***  %s\n\n", event_title().c_str(), stamp.c_str());
  out.printf("%*s距離   スピード    タイム\n", 38, "");
  for (const DubiousSpeed& e : entries) {
    MastRecord rec;
    mast_read(mast, e.rec_no, rec);
    write_section(out, ev, e);
    out.printf(" %skm/h ", speed_text(e.speed, 6).c_str());
    hms_print(rec.slots[e.section].section_time, out, kTimeWidth, 1, "");
    write_team(out, ev, rec);
  }
}

void write_grouped(Stream& out, Stream& mast, const EventDefinition& ev,
                   const std::vector<DubiousSpeed>& entries, const std::string& stamp) {
  out.printf("\n*** %s 疑問スピード ***  %s\n", event_title().c_str(), stamp.c_str());
  if (entries.empty()) out.write_text("該当なし\n");
  int group = -1;
  for (const DubiousSpeed& e : entries) {
    // A heading is written whenever the group changes. After sort_dubious_speeds, each group forms
    // one run, so it gets one heading.
    if (e.group != group) {
      group = e.group;
      out.printf("\n◆%s\n", group == kTooFast ? "速すぎる" : "遅すぎる");
      out.printf("  スピード%*s距離   タイム\n", 39, "");
    }
    MastRecord rec;
    mast_read(mast, e.rec_no, rec);
    out.printf("%skm/h ", speed_text(e.speed, 6).c_str());
    write_section(out, ev, e);
    hms_print(rec.slots[e.section].section_time, out, kTimeWidth, 1, "");
    write_team(out, ev, rec);
  }
}

}  // namespace

int collect_dubious_speeds(std::vector<DubiousSpeed>& entries) {
  const EventDefinition& ev = event_definition();
  entries.clear();
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  for (int rec_no = 0; mast_read_next(mast, rec); ++rec_no) {
    const int d = rec.bumon_no;
    if (d >= ev.bumon_suu || d >= kMaxDivisions) continue;
    const int n = team_sections(ev, rec);
    for (int k = 1; k <= n; ++k) {
      // A section without a time has no speed and is skipped.
      if (!hms_is_set(rec.slots[k].section_time)) continue;
      const Speed speed = section_speed(ev, d, k, rec.slots[k].section_time);
      std::uint8_t group;
      // The slow limit is tested first, so a speed that meets both limits is listed as too slow.
      if (compare_speed_with_limit(speed, ev.min_speeds[d]) <= 0) {
        group = kTooSlow;
      } else if (compare_speed_with_limit(speed, ev.max_speeds[d]) >= 0) {
        group = kTooFast;
      } else {
        continue;
      }
      entries.push_back({static_cast<std::uint8_t>(ev.log_to_phy[d][k]),
                         static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(d), rec_no,
                         speed, group});
      // The scan stops as soon as the limit is reached. The caller compares the returned count
      // with kMaxDubiousSpeeds.
      if (static_cast<int>(entries.size()) >= kMaxDubiousSpeeds) {
        close_or_stop(mast);
        return static_cast<int>(entries.size());
      }
    }
  }
  close_or_stop(mast);
  return static_cast<int>(entries.size());
}

void sort_dubious_speeds(std::vector<DubiousSpeed>& entries, int sort_type) {
  if (sort_type == kDubiousSortByStation) {
    std::sort(entries.begin(), entries.end(), [](const DubiousSpeed& a, const DubiousSpeed& b) {
      return station_order(a) < station_order(b);
    });
    return;
  }
  std::sort(entries.begin(), entries.end(), [](const DubiousSpeed& a, const DubiousSpeed& b) {
    // kTooFast (0) sorts before kTooSlow (1).
    if (a.group != b.group) return a.group < b.group;
    // Too fast lists the larger speed first, too slow the smaller. Equal speeds fall back to
    // station order.
    if (const int c = compare_speeds(a.speed, b.speed); c != 0) return a.group == kTooFast ? c > 0 : c < 0;
    return station_order(a) < station_order(b);
  });
}

void write_dubious_speeds(Stream& out, const std::vector<DubiousSpeed>& entries,
                          int sort_type, const std::string& stamp) {
  const EventDefinition& ev = event_definition();
  Stream mast = open_mastfile("rb");
  if (sort_type == kDubiousSortByStation) {
    write_by_station(out, mast, ev, entries, stamp);
  } else {
    write_grouped(out, mast, ev, entries, stamp);
  }
  close_or_stop(mast);
  write_page_break();
}

void print_dubious_speeds() {
  if (prepare_results(1, 0, -1) != 0) return;
  std::vector<DubiousSpeed> entries;
  if (collect_dubious_speeds(entries) >= kMaxDubiousSpeeds) {
    // The message is shown when the count reached the limit before fix_prompt is called for the
    // division file.
    con_print("\n疑問スピードの件数が多すぎます\n");
    fix_prompt(kBumonFile);
  }
  // With no option set, the default 1 selects the grouped layout.
  const int sort_type = option_int("GIMON_SPEED_SORTTYPE", 1);
  sort_dubious_speeds(entries, sort_type);
  write_dubious_speeds(open_fpout(), entries, sort_type, date_time_text());
  closefpout_and_callprt("PRINTCMD65");
}
