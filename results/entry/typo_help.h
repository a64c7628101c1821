// Help with a mistyped team number: the teams still to come at a relay point whose
// numbers are one slip away from what was typed (one digit changed, two neighbouring
// digits swapped, a digit missing or doubled), the team expected first listed first.
#pragma once
#include <string>
#include <vector>

#include "results/model/hms_time.h"

struct SuggestedTeam {
  int team_no = 0;
  std::string name;             // CP932
  HmsTime expected = kHmsNone;  // its time at the previous station of its course; none: not yet there
};

// At most this many suggestions are offered.
inline constexpr int kMaxSuggestions = 3;

// True when `intended` (a team number's digits) is one slip away from the digits typed.
bool one_slip_apart(const std::string& typed, const std::string& intended);

// The candidates one slip from `typed`, earliest expected arrival first (unknown last),
// then by team number; at most kMaxSuggestions.
std::vector<SuggestedTeam> pick_suggestions(const std::string& typed,
                                            const std::vector<SuggestedTeam>& candidates);

// The teams of MASTFILE.DAT whose course passes physical station `station` as a relay
// point or goal and that have no time there yet, in file order.
std::vector<SuggestedTeam> teams_still_to_come(int station);

// pick_suggestions over teams_still_to_come (leading zeros of `typed` are no slip).
std::vector<SuggestedTeam> suggest_teams(const std::string& typed, int station);

// "31, 113" for the messages of an import; empty without suggestions.
std::string suggestion_numbers(const std::vector<SuggestedTeam>& suggestions);
