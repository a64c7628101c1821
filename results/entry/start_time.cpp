/*
 * Counts the slot 0 departures held in a master file per division and takes the most held one as
 * the division's current start time. start_time_entry edits the start times of the race
 * description in memory and hands them to start_time_register, which writes them into every team's
 * slot 0. register_missing_starts fills only empty starts, preferring the time the division's
 * other teams hold over the race description's. Every write is synced and closed before returning.
 */
#include "results/entry/start_time.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "results/model/event_definition.h"
#include "results/model/hms_time.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/num_input.h"

namespace {

// The slot 0 departures held by the teams of every division, with how many teams hold each.
using StartCounts = std::vector<std::vector<std::pair<HmsTime, int>>>;

StartCounts count_starts(const std::string& master_file) {
  // One list per division index below kMaxDivisions; records of a higher division number, or
  // without a valid start departure, are not counted.
  StartCounts counts(kMaxDivisions);
  MastHeader header;
  Stream mast = mast_open(master_file, "rb", header);
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    const HmsTime start = rec.slots[0].departure;
    if (rec.bumon_no >= kMaxDivisions || !hms_is_valid(start)) continue;
    auto& list = counts[rec.bumon_no];
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == start; });
    if (found == list.end()) {
      list.emplace_back(start, 1);
    } else {
      ++found->second;
    }
  }
  return counts;
}

bool most_held(const std::vector<std::pair<HmsTime, int>>& list, HmsTime& start) {
  if (list.empty()) return false;
  auto best = list.begin();
  for (auto it = list.begin(); it != list.end(); ++it) {
    // More teams win, and between equal counts the earlier time wins: 3 teams at 9:00'00 and 3 at
    // 8:30'00 give 8:30'00. With an empty list `start` is left untouched, so the caller's earlier
    // value stands.
    if (it->second > best->second || (it->second == best->second && hms_to_seconds(it->first) < hms_to_seconds(best->first))) {
      best = it;
    }
  }
  start = best->first;
  return true;
}


void print_start_prompt(const EventDefinition& ev, int i) {
  con_print("%2d: %-26s のスタート時刻＝", i + 1, ev.division_names[i]);
}

}  // namespace

void start_time_entry() {
  EventDefinition& ev = event_definition();
  clear_screen();
  show_submenu_header();
  con_print("\n\n第１走者のスタート時刻入力\n");
  con_print("（今の時刻のままにする部門は、空のまま Enter）\n");
  // The current time of a division: the one its teams hold in MASTFILE.DAT, else the
  // StartTime= of BUMON.TXT.
  const StartCounts counts = file_exists(kMastFile) ? count_starts(kMastFile) : StartCounts(kMaxDivisions);
  for (int i = 0; i < ev.bumon_suu; ++i) {
    // Overwrites the in-memory start time with the registered one before it is shown, so an empty
    // Enter keeps the time from the file.
    const bool registered = most_held(counts[i], ev.start_times[i]);
    std::string now;
    hms_format(ev.start_times[i], now, 9, 0, "NoData");
    con_print("    （今%s：%s）\n", now.c_str(), registered ? "登録済み" : "BUMON.TXT の StartTime=");
    for (;;) {
      print_start_prompt(ev, i);
      const CursorPos field = cursor_position();
      std::string text;
      const int n = num_input(text, 6, nullptr, HINT_ESC | HINT_F5);
      if (n == NUM_INPUT_ESC) return;  // the times typed so far stay in memory only
      if (n == 0) {  // kept: the time stands where it would have been typed
        move_cursor(field.row, field.col);
        con_print("%s\n", now.c_str());
        break;
      }
      HmsTime start{};
      if (hms_parse(start, text.c_str()) && hms_is_valid(start)) {
        ev.start_times[i] = start;
        break;
      }
      beep();  // the prompt again, on its own row
      const int row = cursor_position().row;
      clear_row(row);
      move_cursor(row, 0);
    }
  }
  clear_screen();
  if (start_time_register()) {
    con_print("\n\n%s にスタート時刻を登録しました\n", kMastFile);
    wait_confirm();
  }
}

bool start_time_register(const std::string& master_file) {
  const EventDefinition& ev = event_definition();
  for (int i = 0; i < ev.bumon_suu; ++i) {
    con_print("\n");
    print_start_prompt(ev, i);
    std::string text;
    hms_format(ev.start_times[i], text, 9, 0, "NoData");
    con_write(text);
  }
  const int answer = ask_choice("\n上のスタート時刻を登録しますか？（Y / N）", "YyNn");
  if (answer == 'N' || answer == 'n') return false;

  MastHeader header;
  Stream mast = mast_open(master_file, "r+b", header);
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    if (rec.bumon_no >= kMaxDivisions) continue;
    // Arrival and departure are both set to the start time, so slot 0 never reads as a forced
    // start.
    rec.slots[0].departure = ev.start_times[rec.bumon_no];
    rec.slots[0].arrival = ev.start_times[rec.bumon_no];
    mast_rewrite(mast, rec);
  }
  mast_sync_or_return(mast);
  close_or_stop(mast);
  return true;
}


bool registered_start_time(const std::string& master_file, int d, HmsTime& start) {
  if (d < 0 || d >= kMaxDivisions || !file_exists(master_file)) return false;
  return most_held(count_starts(master_file)[d], start);
}

int register_missing_starts(const std::string& master_file) {
  const EventDefinition& ev = event_definition();
  const StartCounts counts = count_starts(master_file);
  MastHeader header;
  Stream mast = mast_open(master_file, "r+b", header);
  MastRecord rec;
  int registered = 0;
  while (mast_read_next(mast, rec)) {
    StationSlot& start = rec.slots[0];
    // Only a team of a known division with neither start time set is touched; a team holding any
    // start keeps it.
    if (rec.bumon_no >= ev.bumon_suu || hms_is_valid(start.departure) || hms_is_valid(start.arrival)) {
      continue;
    }
    HmsTime time = ev.start_times[rec.bumon_no];
    // The race description's time is the default, and most_held replaces it only when other teams
    // of the division hold one. The counts were taken before this pass, so starts written here
    // don't sway later teams.
    const bool from_others = most_held(counts[rec.bumon_no], time);
    start.departure = time;
    start.arrival = time;
    mast_rewrite(mast, rec);
    std::string text;
    hms_format(time, text, 9, 0, "NoData");
    // One row of at most 80 columns, whatever the name.
    con_print("チームＮｏ＝%d %s：スタート%s を登録（%s）\n", rec.team_no, rec.team_name,
              text.c_str(), from_others ? "他チームと同じ" : kBumonFile);
    ++registered;
  }
  mast_sync_or_return(mast);
  close_or_stop(mast);
  return registered;
}
