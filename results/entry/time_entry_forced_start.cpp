// Forced starts (繰上出発): one forced-start time for a relay point, then the numbers of
// every team whose next runner was sent at that time. Only the departure changes.
#include <deque>
#include <optional>
#include <string>

#include "results/entry/forced_start_watch.h"
#include "results/entry/post_entry_menu.h"
#include "results/entry/time_entry.h"
#include "results/entry/time_entry_common.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/select_screens.h"
#include "results/shell/console.h"
#include "results/shell/num_input.h"
#include "results/shell/options.h"
#include "results/shell/regexp.h"

namespace {

constexpr const char* kForcedLabel = "繰上出発タイム＝";
constexpr const char* kWatchKeys = "Ww";  // the forced-start watch, at the team-number prompt

int g_station = -1;       // relay point of the last forced-start dialogue
HmsTime g_forced_time{};  // its forced-start time

// True when some division's course passes the station as a relay point (neither its
// start nor its goal): only there can a runner be sent off without the hand-over.
bool is_relay_point_of_some_course(int station) {
  const EventDefinition& ev = event_definition();
  for (int d = 0; d < ev.bumon_suu; ++d) {
    const int k = ev.phy_to_log[d][station];
    if (k >= 1 && k < ev.sections[d]) return true;
  }
  return false;
}

// The earliest start (slot 0 departure, else the division's start time) of the teams
// that pass the station as a relay point; none without such a team.
std::optional<HmsTime> earliest_start_through(int station) {
  const EventDefinition& ev = event_definition();
  std::optional<HmsTime> earliest;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    if (rec.bumon_no >= ev.bumon_suu) continue;
    const int k = ev.phy_to_log[rec.bumon_no][station];
    if (k < 1 || k >= ev.sections[rec.bumon_no]) continue;
    const HmsTime start = hms_is_valid(rec.slots[0].departure) ? rec.slots[0].departure
                                                                : ev.start_times[rec.bumon_no];
    if (!earliest || hms_to_seconds(start) < hms_to_seconds(*earliest)) earliest = start;
  }
  close_or_stop(mast);
  return earliest;
}

// A refusal under the prompt, in red; the prompt is asked again on the next row.
void refuse_below(const std::string& text) {
  beep();
  clear_row(cursor_position().row);
  set_colour(kAttrWarning);
  con_write(text);
  set_colour(kAttrDefault);
  con_write("\n");
}

// Under the forced-start time prompt: the cutoff kept in OPTION.TXT, taken by an empty
// Enter. The prompt row stays where it was.
void show_kept_cutoff(int station, HmsTime kept) {
  const CursorPos at = cursor_position();
  clear_row(at.row + 1);
  move_cursor(at.row + 1, 0);
  set_colour(kAttrTeamName);
  con_print("　Enter だけで %s（OPTION.TXT の %s）", trimmed(entry_time_text(kept), false).c_str(),
            cutoff_option_key(station).c_str());
  set_colour(kAttrDefault);
  move_cursor(at.row, at.col);
}

// Asks for the forced-start time; false after Esc. No added time, no clearing. A time
// not after the earliest start of the teams passing here (a slip such as 13 for
// 0:00:13) can be no one's forced start and is refused. An empty Enter takes the cutoff
// kept for the relay point in OPTION.TXT, when there is one.
bool ask_forced_time(int station, HmsTime& time) {
  const std::optional<HmsTime> earliest = earliest_start_through(station);
  const std::optional<HmsTime> kept = option_cutoff(station);
  for (;;) {
    clear_row(cursor_position().row);
    con_print("%2d : %s　　%s", station, event_definition().station_nicknames[station], kForcedLabel);
    if (kept) show_kept_cutoff(station, *kept);
    std::string text;
    const int n = num_input(text, 6, nullptr, HINT_ESC | HINT_F5);
    if (n == NUM_INPUT_ESC) return false;
    if (n == 0 && kept) {
      time = *kept;
      text = trimmed(entry_time_text(time), false);
    }
    if ((n == 0 && kept) ||
        (n > 0 && !is_clearing_input(text) && parse_typed_time(text, time) && hms_is_valid(time))) {
      if (!earliest || hms_to_seconds(time) > hms_to_seconds(*earliest)) return true;
      refuse_below("繰上出発タイム（" + text + "）エラー　スタート時刻 " +
                   trimmed(entry_time_text(*earliest), false) + " 以前です");
      continue;
    }
    beep();
    move_cursor(cursor_position().row, 0);
  }
}

// A team whose course starts or ends at the station has no runner to send off there.
bool refuse_start_or_goal(const EntryTeam& team, int station) {
  const EventDefinition& ev = event_definition();
  const int d = team.rec.bumon_no;
  const bool goal = team.slot == ev.sections[d];
  if (team.slot != 0 && !goal) return false;
  std::string text(ev.station_nicknames[station]);
  text += " は ";
  text += ev.division_names[d];
  text += goal ? " のゴールです。繰上出発はできません" : " のスタートです。繰上出発はできません";
  show_entry_notice(text);
  return true;
}

void show_team_name(const MastRecord& rec) {
  clear_from_row(kEntryNoticeRow);
  move_cursor(kEntryNoticeRow, 0);
  set_colour(kAttrTeamName);
  con_write(rec.team_name);
  set_colour(kAttrDefault);
}

// The team-number loop; returns the number of teams given the forced start. The watch
// (W) hands the teams still out at its cutoff to this same loop, one after the other as
// if typed, and the loop ends when they are done.
int forced_start_series(int station, HmsTime forced) {
  RecentList recent;
  int count = 0;
  std::deque<int> from_watch;
  bool watched = false;
  for (;;) {
    clear_top_rows(21);
    draw_entry_header(station, kForcedLabel);
    con_write(entry_time_text(forced));
    set_colour(kAttrDefault);
    recent.draw();

    std::string typed_no;
    if (watched) {
      if (from_watch.empty()) return count;
      typed_no = std::to_string(from_watch.front());
      from_watch.pop_front();
    } else {
      move_cursor(kEntryPromptRow, 0);
      set_colour(kAttrTeamName);
      con_write("［W］繰上出発ウォッチ");
      set_colour(kAttrDefault);
      con_write("\nチームＮｏ＝");
      const int n = num_input(typed_no, 3, forced_start_warning, HINT_ESC | HINT_F5, kWatchKeys);
      if (n == NUM_INPUT_ESC) return count;
      if (n == NUM_INPUT_PICK) {
        const std::vector<int> out = forced_start_watch(station, forced);
        from_watch.assign(out.begin(), out.end());
        watched = !out.empty();
        continue;
      }
    }
    EntryTeam team;
    if (!look_up_entry_team(typed_no, station, team)) continue;
    show_team_name(team.rec);
    if (refuse_start_or_goal(team, station)) continue;
    MastRecord changed = team.rec;
    changed.slots[team.slot].departure = forced;
    if (!confirm_possible_time(changed, team.slot)) {
      clear_from_row(kEntryNoticeRow);
      continue;
    }
    show_team_name(team.rec);

    // Read again just before writing: only the departure of this slot changes.
    Stream mast = open_mastfile("r+b");
    MastRecord rec;
    mast_read(mast, team.rec_no, rec);
    rec.slots[team.slot].departure = forced;
    mast_write(mast, team.rec_no, rec);
    mast_sync_or_return(mast);
    close_or_stop(mast);
    ++count;
    recent.add({rec.team_no, rec.team_name, ""});
  }
}

}  // namespace

int forced_start_station() { return g_station; }
HmsTime forced_start_time() { return g_forced_time; }

void forced_start_entry(int mode, int station) {
  for (;;) {
    if (mode == 1) {
      // The forced-start time is asked right under the relay-point chooser.
      station = select_station("繰上出発タイム入力", 2, false, false);
      if (station < 0) return;
    } else {
      clear_screen();
      con_write("\t繰上出発タイム入力では、加算時間は無効です。\n\n");
    }
    if (!is_relay_point_of_some_course(station)) {
      refuse_below(std::string(event_definition().station_nicknames[station]) +
                   " はどの部門でもスタートかゴールです。繰上出発はできません");
      wait_confirm();
      if (mode == 1) continue;
      return;
    }
    HmsTime forced{};
    if (!ask_forced_time(station, forced)) {
      if (mode == 1) continue;
      return;
    }
    g_station = station;
    g_forced_time = forced;

    int count = 0;
    {
      const IdleWorkScope live_pages;  // the pages follow the times while they are typed
      count = forced_start_series(station, forced);
    }
    if (count == 0) {
      beep();
      clear_from_row(kEntryPromptRow);
      move_cursor(kEntryPromptRow, 0);
      set_colour(kAttrWarning);
      con_write("警告！ナンバーを１件も入力していません");
      set_colour(kAttrDefault);
      move_cursor(kEntryPromptRow + 1, 0);
      wait_confirm();
    }
    forced_start_warning();
    if (count > 0) post_entry_menu(1, station);
    return;
  }
}

void forced_start_entry_from_menu() { forced_start_entry(1, -1); }

bool still_out_at(const StationSlot& slot, HmsTime forced) {
  return hms_to_seconds(slot.arrival) > hms_to_seconds(forced) && !hms_equal(slot.departure, forced);
}

void forced_start_warning() {
  clear_from_row(kEntryPromptRow);
  move_cursor(kEntryPromptRow, 0);
  if (g_station < 0) return;
  const EventDefinition& ev = event_definition();
  int listed = 0;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    if (rec.bumon_no > kMaxDivisions) continue;
    const int k = ev.phy_to_log[rec.bumon_no][g_station];
    // A division that starts here has no hand-over to force.
    if (k < 1) continue;
    if (!still_out_at(rec.slots[k], g_forced_time)) continue;
    if (listed == 0) {
      beep();
      move_cursor(kEntryPromptRow, 0);
      set_colour(kAttrWarning);
      con_write("警告！次のチームは繰上出発ではありませんか？");
      move_cursor(kEntryPromptRow + 1, 0);
      set_colour(kAttrDefault);
    }
    con_print("%4d", rec.team_no);
    if (++listed % 10 == 0) con_write("\n");
  }
  close_or_stop(mast);
  if (listed > 0) wait_confirm();
}
