/*
 * Writes two tab-separated detail files from the master and name records: one row for each logical
 * station a team passes, from the start through the goal, and one row for each section.
 * for_each_team reads the master file in file order, skips records of divisions the event does not
 * describe, and pairs each record with the name record at the same position. The row writers begin
 * every row with team_columns and then append station, time, rank and flag columns. Both files
 * share one output stamp, so their date and time columns match, and both are committed before
 * either is opened on the desktop.
 */
#include "results/reports/detail_files.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "results/compute/course.h"
#include "results/compute/results_compute.h"
#include "results/entry/warnings.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"
#include "results/model/section_speed.h"
#include "results/reports/data_files.h"
#include "results/shell/files.h"
#include "results/shell/options.h"

namespace {

// Column names of 結果明細中継所TAB.txt (24) and 結果明細区間TAB.txt (36).
constexpr const char* kRelayPointHeader[] = {
    "イベント名", "部門No", "部門名", "区間数", "チームNo", "チーム名",
    "オープン参加か", "中継所No", "駅No", "駅名", "駅ニックネーム", "URL",
    "通算距離", "到着選手名", "到着時", "到着分", "到着秒", "出発選手名",
    "出発時", "出発分", "出発秒", "繰上出発か", "出力日付", "出力時刻",
};

constexpr const char* kSectionHeader[] = {
    "イベント名", "部門No", "部門名", "区間数", "チームNo", "チーム名",
    "オープン参加か", "区間No", "選手名", "出発駅No", "出発駅名", "出発駅ニックネーム",
    "出発駅URL", "出発時", "出発分", "出発秒", "到着駅No", "到着駅名",
    "到着駅ニックネーム", "到着駅URL", "到着時", "到着分", "到着秒", "区間タイム時",
    "区間タイム分", "区間タイム秒", "区間順位", "通算タイム時", "通算タイム分", "通算タイム秒",
    "通算順位", "区間距離", "区間スピード", "繰上出発か", "出力日付", "出力時刻",
};
// The counts are checked at compile time, so adding or dropping a header name cannot go unnoticed
// against the 24 and 36 columns the row writers build.
static_assert(std::size(kRelayPointHeader) == 24 && std::size(kSectionHeader) == 36);

using Row = std::vector<std::string>;

// Every name followed by a tab, then the line end.
template <std::size_t N>
void write_header(Stream& out, const char* const (&names)[N]) {
  // Unlike write_tab_row, a tab also follows the last name, so the header line ends in a tab
  // before its line end.
  for (const char* name : names) {
    out.write_text(name);
    out.write_text("\t");
  }
  out.write_text("\n");
}

// The fields joined by tabs; no tab after the last one.
void write_tab_row(Stream& out, const Row& fields) {
  // The separator goes before every field but the first, so n fields give n - 1 tabs, and an empty
  // field still keeps its place between two tabs.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.write_text("\t");
    out.write_text(fields[i]);
  }
  out.write_text("\n");
}

std::string number_text(int n) { return std::to_string(n); }

std::string km_text(double km) {
  char text[64];
  // "%3.2f" always prints two decimals, and 3 is only a minimum width: 12.5 gives "12.50" and 7.0
  // gives "7.00".
  std::snprintf(text, sizeof text, "%3.2f", km);
  return text;
}

// Runner of section k (1 .. max_kukan), empty outside.
std::string runner_text(const NameRecord& names, int k) {
  // Runner names are indexed from 1. Index 0, or anything past kMaxSections, gives an empty field
  // instead of reading outside the array.
  if (k < 1 || k > kMaxSections) return "";
  return tsv_field(record_text(names.runners[k], kRunnerNameSize));
}

// The runner of section k + 1 was started by a forced start at logical station k: a
// relay point (not the start, not the goal) whose recorded departure differs from the
// recorded arrival. A missing departure is no forced start.
bool forced_start_at(const MastRecord& rec, int k, int sections) {
  // k = 0 is the start and k = sections is the goal, so neither can show a forced start. With 5
  // sections, only k = 1 .. 4 are tested.
  if (k <= 0 || k >= sections) return false;
  const StationSlot& slot = rec.slots[k];
  // hms_is_valid is tested first, so an unset departure never counts, even though it differs from
  // the arrival.
  return hms_is_valid(slot.departure) && hms_differ(slot.departure, slot.arrival);
}

std::string yes_no(bool yes) { return yes ? "Yes" : "No"; }

// What every row of one team starts with: イベント名 .. オープン参加か.
Row team_columns(const EventDefinition& ev, const std::string& title, const MastRecord& rec) {
  // bumon_no indexes division_names directly. for_each_team passes only records that
  // known_division accepted, so d stays within both limits. The number is written 1-based: index 0
  // becomes "1".
  const int d = rec.bumon_no;
  return {title,
          number_text(d + 1),
          tsv_field(record_text(ev.division_names[d], kDivisionNameSize)),
          number_text(team_sections(ev, rec)),
          number_text(rec.team_no),
          tsv_field(record_text(rec.team_name, kTeamNameSize)),
          yes_no(is_open_team(rec))};
}

// Station number, name, nickname and URL of physical station s.
void add_station(Row& row, const EventDefinition& ev, int s) {
  row.push_back(number_text(s));
  // An out-of-range station still writes its number, then three empty fields. Every station
  // therefore adds four columns, either way.
  if (s < 0 || s >= kMaxStations) {
    row.insert(row.end(), {"", "", ""});
    return;
  }
  row.push_back(tsv_field(record_text(ev.station_names[s], kStationNameSize)));
  row.push_back(tsv_field(record_text(ev.station_nicknames[s], kNicknameSize)));
  row.push_back(tsv_field(record_text(ev.station_urls[s], kStationUrlSize)));
}

double station_distance(const EventDefinition& ev, int s) {
  // An index outside the table counts as 0 km instead of reading past distances.
  return s >= 0 && s < kMaxStations ? ev.distances[s] : 0.0;
}

// A record of a division that the race description knows; others take no part.
bool known_division(const EventDefinition& ev, const MastRecord& rec) {
  // Both limits are needed: bumon_suu is the event's division count, and kMaxDivisions is the size
  // of the arrays indexed by the division.
  return rec.bumon_no < ev.bumon_suu && rec.bumon_no < kMaxDivisions;
}

// Calls row_writer(rec, names) for every record in file order with its name record.
template <typename RowWriter>
void for_each_team(RowWriter row_writer) {
  // Both files are opened on each call. rec_no advances on every read, including skipped records,
  // so name_read fetches the name record at the same position as the master record.
  Stream mast = open_mastfile("rb");
  Stream names = open_retry(kNameFile, "rb");
  MastRecord rec;
  NameRecord runners;
  for (int rec_no = 0; mast_read_next(mast, rec); ++rec_no) {
    if (!known_division(event_definition(), rec)) continue;
    name_read(names, rec_no, runners);
    row_writer(rec, runners);
  }
}

// Writes one file (replaced), the header and rows by `writer`.
template <typename Writer>
void write_file(const char* file, const OutputStamp& stamp, Writer writer) {
  // The writer runs only on a stream that open_data_file opened. The target is replaced by
  // commit_or_return only after every row was written.
  AtomicFile out = open_data_file(file);
  writer(out.stream(), stamp);
  commit_or_return(out);
}

}  // namespace

OutputStamp output_stamp_now() {
  // Everything before the first double space is the date, and everything after those two spaces is
  // the time: "D  T" gives date "D" and time "T".
  const std::string both = date_time_text();  // "date  time"
  const std::size_t gap = both.find("  ");
  return {both.substr(0, gap), both.substr(gap + 2)};
}

std::string time_columns(HmsTime time, bool shown) {
  // When not shown, two tabs stand for three empty hour, minute and second fields, so the row
  // keeps the same column count as a shown time joined by tabs.
  return shown ? hms_format_sep(time, '\t') : "\t\t";
}

std::string tsv_field(std::string text) {
  // A tab or line end inside a name would split a field or a row, so each becomes a space. The
  // text keeps its length.
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

void write_relay_point_details(Stream& out, const OutputStamp& stamp) {
  const EventDefinition& ev = event_definition();
  const std::string title = tsv_field(event_title());
  write_header(out, kRelayPointHeader);
  for_each_team([&](const MastRecord& rec, const NameRecord& runners) {
    const int sections = team_sections(ev, rec);
    // k runs from 0 through sections inclusive, so a team of 5 sections gives 6 rows, for logical
    // stations 0 .. 5.
    for (int k = 0; k <= sections; ++k) {
      // The logical station of the team's division is mapped to the physical index used for
      // station names, nicknames, URLs and distances.
      const int s = ev.log_to_phy[rec.bumon_no][k];
      const StationSlot& slot = rec.slots[k];
      const bool start = k == 0;
      const bool goal = k == sections;
      Row row = team_columns(ev, title, rec);
      row.push_back(number_text(k));
      add_station(row, ev, s);
      row.push_back(km_text(station_distance(ev, s)));
      // The arrival at station k was run by runner k and the departure by runner k + 1. The start
      // row has no arriving runner and no arrival time, and the goal row has no departing runner
      // and no departure.
      row.push_back(start ? "" : runner_text(runners, k));
      row.push_back(time_columns(slot.arrival, !start && hms_is_valid(slot.arrival)));
      row.push_back(goal ? "" : runner_text(runners, k + 1));
      row.push_back(time_columns(slot.departure, !goal && hms_is_valid(slot.departure)));
      row.push_back(yes_no(forced_start_at(rec, k, sections)));
      row.push_back(stamp.date);
      row.push_back(stamp.time);
      write_tab_row(out, row);
    }
  });
}

void write_section_details(Stream& out, const OutputStamp& stamp) {
  const EventDefinition& ev = event_definition();
  const std::string title = tsv_field(event_title());
  write_header(out, kSectionHeader);
  for_each_team([&](const MastRecord& rec, const NameRecord& runners) {
    const int sections = team_sections(ev, rec);
    // Section k runs from logical station k - 1 to k, so sections are 1-based and a team of N
    // sections gives N rows.
    for (int k = 1; k <= sections; ++k) {
      const int a = ev.log_to_phy[rec.bumon_no][k - 1];
      const int b = ev.log_to_phy[rec.bumon_no][k];
      const StationSlot& from = rec.slots[k - 1];
      const StationSlot& to = rec.slots[k];
      // Cumulative distances are subtracted: a start at 12.5 km and an end at 20.0 km give 7.50.
      const double km = station_distance(ev, b) - station_distance(ev, a);
      // Without a section time there is neither a section time nor a speed, since the speed is
      // derived from that time.
      const bool timed = hms_is_set(to.section_time);
      Row row = team_columns(ev, title, rec);
      row.push_back(number_text(k));
      row.push_back(runner_text(runners, k));
      add_station(row, ev, a);
      row.push_back(time_columns(from.departure, hms_is_valid(from.departure)));
      add_station(row, ev, b);
      row.push_back(time_columns(to.arrival, hms_is_valid(to.arrival)));
      row.push_back(time_columns(to.section_time, timed));
      // A rank of 0 or below means the section is not ranked, and the field is left empty.
      row.push_back(to.section_rank > 0 ? number_text(to.section_rank) : "");
      row.push_back(time_columns(to.cumulative_time, hms_is_set(to.cumulative_time)));
      row.push_back(to.cumulative_rank > 0 ? number_text(to.cumulative_rank) : "");
      row.push_back(km_text(km));
      row.push_back(timed ? speed_text(section_speed(ev, rec.bumon_no, k, to.section_time), 3) : "");
      // The flag for section k comes from its end station k, that is, whether runner k + 1 was
      // started by a forced start there.
      row.push_back(yes_no(forced_start_at(rec, k, sections)));
      row.push_back(stamp.date);
      row.push_back(stamp.time);
      write_tab_row(out, row);
    }
  });
}

void write_detail_files() {
  const OutputStamp stamp = output_stamp_now();
  // The relay-point file is written and committed before the section file, and neither file is
  // opened until both writes have finished.
  write_file(kRelayPointDetailFile, stamp, write_relay_point_details);
  write_file(kSectionDetailFile, stamp, write_section_details);
  open_written_file(kRelayPointDetailFile);
  open_written_file(kSectionDetailFile);
}

void detail_files_entry() {
  missing_departure_check(kMissingDepartureBeforeArrival);
  // The missing-departure warning comes first. A nonzero result from prepare_results returns
  // without writing either file.
  if (prepare_results(0, 0, -1) != 0) return;
  write_detail_files();
}
