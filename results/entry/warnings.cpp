/*
 * Scans every record of the master file for inconsistent times and prints warnings on the console;
 * no record in the file is changed. Each check reads the file once through mast_read_next and
 * passes its findings to a WarningBlock. The block counts every warning but prints only the first
 * kWarningsShown, putting the team line before each record's first printed warning, and ends with
 * the total and the confirmation. Station names come from the loaded race description, which maps
 * a team's logical slot to its physical station. speed_check recomputes a section time into the
 * caller's record and compares the resulting speed with the race's two limits.
 */
#include "results/entry/warnings.h"

#include <cstring>
#include <vector>

#include "results/entry/impossible_times.h"
#include "results/model/event_definition.h"
#include "results/model/hms_time.h"
#include "results/model/section_speed.h"
#include "results/shell/console.h"

namespace {

// The number of sections of the team's division. A division index at or past the race's count
// gives 0, so the loops over that team's slots do not run at all.
int sections_of(const EventDefinition& ev, const MastRecord& rec) {
  return rec.bumon_no < ev.bumon_suu ? ev.sections[rec.bumon_no] : 0;
}

const char* station_name(const EventDefinition& ev, int division, int logical) {
  // A damaged record's division index may lie past the race's divisions.
  if (division < 0 || division >= ev.bumon_suu || logical < 0 || logical > kMaxSections) return "";
  // Maps the logical slot to a physical station. An unused slot holds -1 in log_to_phy and gives
  // the empty name.
  const int phy = ev.log_to_phy[division][logical];
  return phy >= 0 && phy < kMaxStations ? ev.station_names[phy] : "";
}

// "\n警告 " in red, then the team, its name and division in white.
void print_team_line(const MastRecord& rec) {
  const EventDefinition& ev = event_definition();
  set_colour(kAttrRed);
  con_print("\n警告 ");
  set_colour(kAttrWhite);
  // A division index past the race's divisions prints an empty name instead of indexing
  // division_names.
  con_print("チームＮｏ=%d %s（%s）\n", rec.team_no, rec.team_name,
            rec.bumon_no < ev.bumon_suu ? ev.division_names[rec.bumon_no] : "");
}

// The warnings of one scan: the count over all teams, the team line before the first
// printed warning of each team, and the closing lines.
class WarningBlock {
 public:
  // True when the next warning is to be printed (one of the first five); the team line
  // goes out first when this is the team's first printed warning.
  bool next(const MastRecord& rec) {
    // Every warning is counted, printed or not, so finish can report the true total. With
    // kWarningsShown at 5, the sixth and every later call return false.
    ++count_;
    if (count_ > kWarningsShown) return false;
    // new_team clears team_shown_ for each record. So the beep and team line come once per record,
    // before its first printed warning, even when two records share a team number.
    if (team_no_ != rec.team_no || !team_shown_) {
      beep();
      print_team_line(rec);
      team_no_ = rec.team_no;
      team_shown_ = true;
    }
    return true;
  }
  void new_team() { team_shown_ = false; }
  int finish() {
    // Example: 8 warnings counted and 5 printed give a line saying 8 in all, of which the first 5
    // were shown. The confirmation waits only when at least one warning was counted.
    if (count_ > kWarningsShown) {
      con_print("\n警告は全部で %d件あります。初めの %d件だけを表示しました。\n", count_,
                kWarningsShown);
    }
    if (count_ > 0) wait_confirm();
    return count_;
  }

 private:
  int count_ = 0;
  int team_no_ = -1;
  bool team_shown_ = false;
};

}  // namespace

int missing_departure_check(int mask) {
  const EventDefinition& ev = event_definition();
  WarningBlock block;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    block.new_team();
    const int d = rec.bumon_no;
    const int n = sections_of(ev, rec);
    for (int i = 1; i <= n; ++i) {
      // Slot i has an arrival while slot i - 1 has no valid departure. Slot 0 is the start, so i
      // runs from 1 to N_d.
      const bool missing = hms_is_valid(rec.slots[i].arrival) &&
                           !hms_is_valid(rec.slots[i - 1].departure);
      // When the mask lacks this case bit, nothing is counted or printed, but every record is
      // still read.
      if (!missing || (mask & kMissingDepartureBeforeArrival) == 0) continue;
      if (!block.next(rec)) continue;
      con_print("\t第%d中継所(%s)で出発時刻なし。第%d中継所(%s)で到着時刻あり。\n", i - 1,
                station_name(ev, d, i - 1), i, station_name(ev, d, i));
    }
  }
  mast.close();
  return block.finish();
}

int arrival_before_departure_check() {
  const EventDefinition& ev = event_definition();
  WarningBlock block;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    block.new_team();
    const int d = rec.bumon_no;
    const int n = sections_of(ev, rec);
    // Runs from slot 0 through the goal slot N_d inclusive, unlike the missing-departure check,
    // which starts at 1.
    for (int i = 0; i <= n; ++i) {
      const HmsTime arrival = rec.slots[i].arrival;
      const HmsTime departure = rec.slots[i].departure;
      // Compared as seconds; equal times or a later arrival raise no warning.
      if (hms_to_seconds(arrival) >= hms_to_seconds(departure)) continue;
      if (!block.next(rec)) continue;
      con_print("\t第%d中継所(%s)で到着時刻が出発時刻より早い。\n", i, station_name(ev, d, i));
      con_print("\t\t到着時刻=%0d:%02d'%02d", arrival.hours, arrival.minutes, arrival.seconds);
      con_print("\t出発時刻=%0d:%02d'%02d\n", departure.hours, departure.minutes,
                departure.seconds);
    }
  }
  mast.close();
  return block.finish();
}

namespace {

// One impossible time of a team under its team line.
void print_impossible_time(const MastRecord& rec, const ImpossibleTime& found) {
  con_print("\t第%d中継所 %s\n", found.slot, impossible_time_text(rec, found).c_str());
}

}  // namespace

int impossible_time_check() {
  WarningBlock block;
  // Teams that had impossible times but none of them printed, because the printed five were
  // already used up. They are named by number after the scan so that none goes unseen.
  std::vector<int> unprinted_teams;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    block.new_team();
    bool printed = false;
    const std::vector<ImpossibleTime> found = impossible_times(rec);
    for (const ImpossibleTime& f : found) {
      if (!block.next(rec)) continue;
      print_impossible_time(rec, f);
      printed = true;
    }
    // A team with at least one printed warning is not listed here, even when some of its further
    // times went unprinted.
    if (!found.empty() && !printed) unprinted_teams.push_back(rec.team_no);
  }
  mast.close();
  if (!unprinted_teams.empty()) {
    con_write("\nほかにありえないタイムのあるチームＮｏ=");
    for (int no : unprinted_teams) con_print(" %d", no);
    con_write("\n");
  }
  return block.finish();
}

void impossible_time_list() {
  clear_screen();
  // There is no limit here, unlike impossible_time_check: every time of every team is printed, and
  // count adds up times, not teams.
  int count = 0;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    const std::vector<ImpossibleTime> found = impossible_times(rec);
    if (found.empty()) continue;
    print_team_line(rec);
    for (const ImpossibleTime& f : found) print_impossible_time(rec, f);
    count += static_cast<int>(found.size());
  }
  mast.close();
  if (count == 0) con_write("\nありえないタイムはありません。\n");
  else con_print("\nありえないタイムは全部で %d 件あります\n", count);
  wait_confirm();
}

int speed_check(MastRecord& record, int a, int report) {
  const EventDefinition& ev = event_definition();
  const int d = record.bumon_no;
  // Only sections 1 to N_d of the team's division are checked; any other index gives no warning.
  if (a < 1 || a > sections_of(ev, record)) return 0;

  // The section time as the computation derives it.
  record.slots[a].section_time = compute_section_time(record, a);
  const int seconds = hms_to_seconds(record.slots[a].section_time);
  // A section time of zero leaves nothing to measure, so there is no warning.
  if (seconds == 0) return 0;

  // A -1 in log_to_phy means this division does not use that logical slot, so no distance can be
  // found.
  const int from = ev.log_to_phy[d][a - 1];
  const int to = ev.log_to_phy[d][a];
  if (from < 0 || to < 0) return 0;
  const Speed speed = section_speed(ev, d, a, record.slots[a].section_time);
  // A speed is normal only when it lies strictly between the slow and the fast limit; a speed
  // equal to either limit counts as abnormal.
  if (compare_speed_with_limit(speed, ev.slow_speed_limit) > 0 &&
      compare_speed_with_limit(speed, ev.fast_speed_limit) < 0)
    return 0;

  if (report) {
    beep();
    set_colour(kAttrRed);
    con_print("\n異常スピード");
    set_colour(kAttrWhite);
    con_print("%skm/h No=%d %s %d区", speed_text(speed, 6).c_str(), record.team_no,
              record.team_name, a);
    // The section's length is the difference between the cumulative distances of its two physical
    // stations.
    con_write(kyori_text(ev.distances[to] - ev.distances[from], 6, "km"));
    con_print(" %s→%s", ev.station_names[from], ev.station_names[to]);
  }
  return 1;
}

int speed_check_all(const std::string& master_file) {
  const EventDefinition& ev = event_definition();
  int found = 0;
  MastHeader header;
  Stream mast = mast_open(master_file, "rb", header);
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    const int n = sections_of(ev, rec);
    for (int a = 1; a <= n; ++a) {
      // report stays 1 until kSpeedWarningsShown abnormal sections have been found. So the first
      // eleven are printed and the rest are only counted.
      found += speed_check(rec, a, found < kSpeedWarningsShown ? 1 : 0);
    }
  }
  mast.close();
  if (found > 0) {
    con_print("\n異常スピードは全部で %d 件あります\n", found);
    wait_confirm();
  }
  return found;
}
