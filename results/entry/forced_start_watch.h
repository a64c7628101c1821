// The forced-start watch: for one relay point and its cutoff (the forced-start time), a
// live screen of the time left, the teams that have arrived and the teams still out,
// kept current from MASTFILE.DAT (other desks may write it). At or after the cutoff one
// key hands every team still out to the forced-start entry.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "results/model/hms_time.h"

// The cutoff kept for a relay point in OPTION.TXT: KURIAGE_TIME<station>=hhmmss (the
// station number as the relay-point chooser lists it). None when unset or not a time.
std::optional<HmsTime> option_cutoff(int station);

struct WatchTeam {
  int team_no = 0;
  std::string name;
  int last_station = -1;  // physical station of its latest time (this one: arrived late)
  HmsTime last_time{};    // that time (the division's start time when nothing is entered)
};

struct WatchDivision {
  int division = 0;
  std::vector<int> arrived;       // team numbers, in file order
  std::vector<int> sent;          // already given the forced start at this cutoff
  std::vector<WatchTeam> out;     // still to be sent off at the cutoff
};

// The teams at the relay point as MASTFILE.DAT has them now. Only divisions that hand
// over here are listed; a team still out is one forced_start_warning would name.
struct WatchState {
  std::vector<WatchDivision> divisions;
  int arrived = 0;
  int out = 0;
  int sent = 0;
  int other = 0;  // teams that do not hand over here (not passing, start or goal)
};
WatchState read_watch_state(int station, HmsTime cutoff);

// The live screen, until Esc (nothing to do: empty) or, at or after the cutoff, Y: the
// numbers of the teams still out at that moment, for the forced-start entry. F5 returns
// to the main menu.
std::vector<int> forced_start_watch(int station, HmsTime cutoff);
