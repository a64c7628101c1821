/*
 * Shows a live screen for one relay point and its cutoff and, on request, hands over the teams
 * that are to get a forced start. read_watch_state reads MASTFILE.DAT afresh each time. It sorts
 * each team whose course hands over here into arrived, already sent or still out, grouped by
 * division. draw_watch turns that state into the clock, the counts and a list clipped to the
 * screen. forced_start_watch loops, re-reading and redrawing when the shown second changes or
 * after kRereadTicks idle ticks; on Y at or after the cutoff it reads once more and returns the
 * numbers still out. option_cutoff reads a relay point's cutoff from the options.
 */
#include "results/entry/forced_start_watch.h"

#include <algorithm>
#include <cstdio>

#include "results/entry/impossible_times.h"
#include "results/entry/time_entry.h"
#include "results/entry/time_entry_common.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/shell/console.h"
#include "results/shell/options.h"
#include "results/shell/regexp.h"
#include "results/shell/sjis.h"
#include "results/shell/stops.h"
#include "results/shell/wall_clock.h"

namespace {

constexpr Attr kAttrDivision = 0x0E;  // yellow
constexpr Attr kAttrPast = 0x0C;      // red: the cutoff has come
constexpr int kClockRow = 1;
constexpr int kCountRow = 2;
constexpr int kFirstListRow = 3;
constexpr int kLastListRow = 19;
constexpr int kNumbersPerRow = 18;  // arrived teams as "%4d" after a 4-column indent
constexpr int kRereadTicks = 100;   // one second of idle ticks

// The physical station and time of the team's latest time up to logical index k (an
// arrival at k itself, else the time it left an earlier station, else its start).
void last_time_of(const MastRecord& rec, int k, WatchTeam& team) {
  const EventDefinition& ev = event_definition();
  const int d = rec.bumon_no;
  // Example: with no arrival at k and nothing left at k-1 but a departure at k-2, the team is
  // shown at k-2's station with that time. With nothing at all, it falls back to the start station
  // and the division's start time.
  if (hms_is_valid(rec.slots[k].arrival)) {
    team.last_station = ev.log_to_phy[d][k];
    team.last_time = rec.slots[k].arrival;
    return;
  }
  for (int j = k - 1; j >= 0; --j) {
    if (const auto left = time_left_at(rec, j)) {
      team.last_station = ev.log_to_phy[d][j];
      team.last_time = *left;
      return;
    }
  }
  team.last_station = ev.log_to_phy[d][0];
  team.last_time = ev.start_times[d];
}

// Seconds since midnight, so 1:02:03 gives 3723.
int seconds_of_day(const std::tm& now) { return now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec; }

// One line of the list part of the screen.
struct Line {
  std::string text;
  Attr attr = kAttrDefault;
};

// Team numbers under a 6-column label ("  到着"), as many rows as they need.
void add_numbers(std::vector<Line>& lines, const char* label, const std::vector<int>& numbers) {
  char text[16];
  // An empty list adds no line, label included. 20 numbers make one row of 18 after the label and
  // a second row of 2 after six spaces.
  for (std::size_t i = 0; i < numbers.size(); i += kNumbersPerRow) {
    std::string row = i == 0 ? label : "      ";
    for (std::size_t j = i; j < numbers.size() && j < i + kNumbersPerRow; ++j) {
      std::snprintf(text, sizeof text, "%4d", numbers[j]);
      row += text;
    }
    lines.push_back({row});
  }
}

std::vector<Line> list_lines(const WatchState& state) {
  const EventDefinition& ev = event_definition();
  std::vector<Line> lines;
  char text[160];
  for (const WatchDivision& div : state.divisions) {
    std::snprintf(text, sizeof text, "【%s】 到着 %d　未着 %d", ev.division_names[div.division],
                  static_cast<int>(div.arrived.size()), static_cast<int>(div.out.size()));
    lines.push_back({text, kAttrDivision});
    for (const WatchTeam& t : div.out) {
      // Each team still out shows its number, its name cut to kShownNameWidth, the nickname of its
      // last station (blank when unknown) and that time.
      std::snprintf(text, sizeof text, "  %3d %-*s %-*s %s", t.team_no, kShownNameWidth,
                    cut_text(t.name, kShownNameWidth).c_str(), kNicknameSize - 1,
                    t.last_station >= 0 ? ev.station_nicknames[t.last_station] : "",
                    entry_time_text(t.last_time).c_str());
      lines.push_back({text});
    }
    add_numbers(lines, "  到着", div.arrived);
    add_numbers(lines, "  繰上", div.sent);
  }
  return lines;
}

// The whole screen for the state at `now`.
void draw_watch(int station, HmsTime cutoff, const std::tm& now, const WatchState& state) {
  clear_screen();
  draw_entry_header(station, "繰上出発ウォッチ　締切");
  con_write(entry_time_text(cutoff));
  set_colour(kAttrDefault);

  // Seconds still to go. Zero or less means the cutoff has come, which switches both the clock
  // line and the prompt.
  const int left = hms_to_seconds(cutoff) - seconds_of_day(now);
  HmsTime shown{};
  move_cursor(kClockRow, 0);
  con_print("現在 %s", trimmed(entry_time_text(hms_make(now.tm_hour, now.tm_min, now.tm_sec)), false).c_str());
  if (left > 0) {
    con_print("　　締切まで %s", trimmed(entry_time_text(hms_from_seconds(shown, left)), false).c_str());
  } else {
    set_colour(kAttrPast);
    con_write("　　締切時刻になりました");
    set_colour(kAttrDefault);
  }
  move_cursor(kCountRow, 0);
  con_print("到着 %d　未着 %d　繰上出発済み %d　（この中継所で中継しないチーム %d）", state.arrived,
            state.out, state.sent, state.other);

  const std::vector<Line> lines = list_lines(state);
  const int room = kLastListRow - kFirstListRow + 1;
  const int count = static_cast<int>(lines.size());
  // There are 17 rows, from 3 to 19. When the lines do not fit, only 16 are drawn and row 19 says
  // how many are left, so 20 lines show 16 and "ほか 4 行".
  const int shown_lines = count <= room ? count : room - 1;
  for (int i = 0; i < shown_lines; ++i) {
    move_cursor(kFirstListRow + i, 0);
    set_colour(lines[i].attr);
    con_write(lines[i].text);
  }
  set_colour(kAttrDefault);
  if (shown_lines < count) {
    move_cursor(kLastListRow, 0);
    con_print("ほか %d 行", count - shown_lines);
  }

  move_cursor(kEntryPromptRow, 0);
  // The prompt matches what Y does: before the cutoff Y does nothing, after it Y sends the teams
  // still out.
  if (left > 0)
    con_write("締切時刻になると、未着のチームを一度に繰上出発にできます");
  else if (state.out > 0)
    con_print("未着の %d チームを繰上出発にしますか？（Y）", state.out);
  else
    con_write("未着のチームはありません");
  show_key_hints(HINT_ESC | HINT_F5);
}

std::vector<int> out_team_numbers(const WatchState& state) {
  std::vector<int> numbers;
  for (const WatchDivision& div : state.divisions)
    for (const WatchTeam& t : div.out) numbers.push_back(t.team_no);
  return numbers;
}

}  // namespace

std::optional<HmsTime> option_cutoff(int station) {
  std::string value;
  if (!option_value(cutoff_option_key(station), value)) return std::nullopt;
  HmsTime cutoff{};
  if (value.empty() || !parse_typed_time(value, cutoff) || !hms_is_valid(cutoff)) return std::nullopt;
  return cutoff;
}

WatchState read_watch_state(int station, HmsTime cutoff) {
  const EventDefinition& ev = event_definition();
  WatchState state;
  // Maps a division number to its place in state.divisions, filled in the order divisions first
  // appear. Only divisions below bumon_suu reach it, since the rest are counted as other first.
  std::vector<int> index_of(kMaxDivisions, -1);
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    const int d = rec.bumon_no;
    // A division outside the event gives k = -1 and so counts as other.
    const int k = d < ev.bumon_suu ? ev.phy_to_log[d][station] : -1;
    // Only a relay point of the team's course has a runner to send off.
    if (k < 1 || k >= ev.sections[d]) {
      ++state.other;
      continue;
    }
    if (index_of[d] < 0) {
      index_of[d] = static_cast<int>(state.divisions.size());
      state.divisions.push_back({d, {}, {}, {}});
    }
    WatchDivision& div = state.divisions[index_of[d]];
    // still_out_at decides which teams are out. Of the rest, an arrival later than the cutoff
    // counts as already sent, and any other as arrived.
    if (still_out_at(rec.slots[k], cutoff)) {
      WatchTeam team{rec.team_no, rec.team_name};
      last_time_of(rec, k, team);
      div.out.push_back(team);
      ++state.out;
    } else if (hms_to_seconds(rec.slots[k].arrival) > hms_to_seconds(cutoff)) {
      div.sent.push_back(rec.team_no);  // late, and its departure is the cutoff
      ++state.sent;
    } else {
      div.arrived.push_back(rec.team_no);
      ++state.arrived;
    }
  }
  close_or_stop(mast);
  // Divisions are listed by number, whatever order the file gave.
  std::sort(state.divisions.begin(), state.divisions.end(),
            [](const WatchDivision& a, const WatchDivision& b) { return a.division < b.division; });
  return state;
}

std::vector<int> forced_start_watch(int station, HmsTime cutoff) {
  WatchState state;
  std::string drawn_at;
  bool due_before = false;
  int ticks = 0;
  for (;;) {
    const std::tm now = clock_now();
    const std::string second = entry_time_text(hms_make(now.tm_hour, now.tm_min, now.tm_sec));
    // due follows the wall clock at this pass, not the state of the last drawing.
    const bool due = seconds_of_day(now) >= hms_to_seconds(cutoff);
    // Re-read and redraw when the second on the clock changes, or after kRereadTicks idle ticks
    // without a redraw.
    if (second != drawn_at || ticks >= kRereadTicks) {
      state = read_watch_state(station, cutoff);
      draw_watch(station, cutoff, now, state);
      // due_before starts false, so a screen opened after the cutoff with teams out beeps on its
      // first drawing.
      if (due && !due_before && state.out > 0) beep();  // the cutoff has just come
      due_before = due;
      drawn_at = second;
      ticks = 0;
    }
    if (!key_waiting()) {
      idle_tick();
      ++ticks;
      continue;
    }
    const int key = poll_key();
    if (key < 0) continue;
    flush_keys();
    // Esc returns an empty list: nothing to send.
    if (key == KEY_ESC) return {};
    if (key == KEY_F5) back_to_main_menu();
    // Y counts only at or after the cutoff and only when the fresh read still finds teams out; in
    // every other case the key beeps.
    if ((key == 'Y' || key == 'y') && due) {
      // What is on the screen may be up to a second old: read once more.
      state = read_watch_state(station, cutoff);
      if (state.out > 0) return out_team_numbers(state);
    }
    beep();
    // Clearing drawn_at forces a re-read and a redraw on the next pass.
    drawn_at.clear();
  }
}
