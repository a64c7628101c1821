// The time-ordered grid: one column per relay point, its teams sorted by arrival. Each
// station's sorted entries wait in a temporary file of their own, so that only one
// station's entries are in memory at a time.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "results/entry/check_lists.h"
#include "results/entry/check_lists_common.h"
#include "results/model/event_definition.h"
#include "results/shell/files.h"
#include "results/shell/options.h"
#include "results/shell/output.h"
#include "results/shell/console.h"
#include "results/shell/stops.h"

namespace {

constexpr int kGridCell = 13;

// One entry as stored in a station's temporary file: team number, input sequence number,
// arrival and departure, little-endian.
constexpr std::size_t kStoredEntryBytes = 10;

// Team number and sequence number are stored low byte first, and each time field takes one byte. A
// short write ends the program through fatal_stop.
void store_entry(Stream& file, const RelayPointEntry& e) {
  const auto team = static_cast<std::uint16_t>(e.team_no);
  const unsigned char bytes[kStoredEntryBytes] = {
      static_cast<unsigned char>(team & 0xFF), static_cast<unsigned char>(team >> 8),
      static_cast<unsigned char>(e.input_seq & 0xFF), static_cast<unsigned char>(e.input_seq >> 8),
      e.arrival.hours, e.arrival.minutes, e.arrival.seconds,
      e.departure.hours, e.departure.minutes, e.departure.seconds};
  if (file.write(bytes, sizeof bytes) != sizeof bytes) {
    con_print("\nwrite error: %s\n", file.name().c_str());
    fatal_stop();
  }
}

bool load_entry(Stream& file, RelayPointEntry& e) {
  unsigned char bytes[kStoredEntryBytes];
  // A short read, end of file included, gives false.
  if (file.read(bytes, sizeof bytes) != sizeof bytes) return false;
  // Casting through int16 restores a negative team number that fit in 16 bits.
  e.team_no = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
  e.input_seq = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
  e.arrival = HmsTime{bytes[4], bytes[5], bytes[6]};
  e.departure = HmsTime{bytes[7], bytes[8], bytes[9]};
  return true;
}

// One grid column: its station, how many entries its file holds, and that file, written in the
// first pass and reopened for reading in the second.
struct StationColumn {
  int station = 0;
  int count = 0;
  std::string file_name;
  Stream file;
};

// Station 7 gives _$$$007_.tmp.
std::string column_file_name(int p) { return format_text("_$$$%03d_.tmp", p); }

// The cell is 4 + 7 + 2 = 13 columns, as wide as kGridCell. Team 12 arriving at 1:05:09 gives "
// 12  10509  ", with & in place of the first trailing space when a valid departure differs from
// the arrival.
std::string grid_cell(const RelayPointEntry& e) {
  std::string cell = format_text("%4d", e.team_no);
  if (hms_is_valid(e.arrival)) {
    cell += format_text("%3d%02d%02d", e.arrival.hours, e.arrival.minutes, e.arrival.seconds);
  } else {
    cell += format_text("%7s", "NoData");
  }
  const bool forced = hms_is_valid(e.departure) && hms_differ(e.departure, e.arrival);
  return cell + (forced ? "& " : "  ");
}

}  // namespace

void time_order_grid() {
  if (ask_output_options(true) < 0) return;
  const EventDefinition& ev = event_definition();
  std::vector<StationColumn> columns;
  // First pass: each station's entries, sorted by arrival and then input sequence, go to a file of
  // their own. A station with no entries gets no column.
  for (int p = 0; p < ev.eki_suu; ++p) {
    std::vector<RelayPointEntry> entries = relay_point_entries(p);
    if (entries.empty()) continue;
    sort_by_arrival_and_input(entries);
    StationColumn column{p, static_cast<int>(entries.size()), column_file_name(p), {}};
    Stream file = open_retry(column.file_name, "wb");
    for (const RelayPointEntry& e : entries) store_entry(file, e);
    close_or_stop(file);
    columns.push_back(std::move(column));
  }

  Stream& out = open_fpout();
  out.write_text("\n");
  write_row(out, {"*** " + event_title() + " チェック・リスト（各中継所でタイム順） ***  " +
                        date_time_text()});
  write_row(out, {"（ﾁｰﾑNo  到着時刻  &=繰上出発）"});
  out.write_text("\n");
  std::vector<std::string> numbers{"    "};
  std::vector<std::string> names{"    "};
  int rows = 0;
  // Every file is reopened for reading in column order, and the longest column fixes the number of
  // rows.
  for (StationColumn& column : columns) {
    numbers.push_back(format_text(" %-*d", 12, column.station));
    names.push_back(format_text(" %-*s", 12, ev.station_names[column.station]));
    rows = std::max(rows, column.count);
    column.file = open_retry(column.file_name, "rb");
  }
  write_row(out, numbers);
  write_row(out, names);
  out.write_text("\n");
  for (int n = 1; n <= rows; ++n) {
    std::vector<std::string> fields{format_text("%*d:", 3, n)};
    for (StationColumn& column : columns) {
      RelayPointEntry e;
      // Row n takes the next entry from each file; a column shorter than n gets a blank 13-column
      // cell.
      if (n <= column.count && load_entry(column.file, e)) {
        fields.push_back(grid_cell(e));
      } else {
        fields.push_back(std::string(kGridCell, ' '));
      }
    }
    write_row(out, fields);
  }
  write_page_break();
  // The temporary files are closed and removed after the grid, before the output is handed on.
  for (StationColumn& column : columns) {
    column.file.close();
    remove_file(column.file_name);
  }
  closefpout_and_callprt("PRINTCMD68");
}
