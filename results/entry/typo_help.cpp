/*
 * Finds the teams a mistyped team number may have meant. suggest_teams reads the master file for
 * teams that pass the station after their start and have no arrival there yet. It keeps those
 * whose number is one keying slip from the typed digits and sorts them by expected time, unknown
 * times last, then by number, keeping at most kMaxSuggestions. suggestion_numbers joins their
 * numbers for a notice.
 */
#include "results/entry/typo_help.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "results/entry/impossible_times.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"

namespace {

// Only ASCII digits count, so a full-width digit makes the text fail.
bool all_digits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `longer` is `shorter` with one character more somewhere.
bool one_inserted(const std::string& shorter, const std::string& longer) {
  // The common prefix is skipped, then the rest of shorter must equal longer past one character:
  // "123" and "1293" first differ at index 2, and "3" matches "3".
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  return shorter.compare(i, std::string::npos, longer, i + 1, std::string::npos) == 0;
}

// `typed` is `intended` with one of its digits written twice.
bool one_doubled(const std::string& typed, const std::string& intended) {
  // The extra character must repeat its neighbour: "1223" for 123 is accepted, "1243" is not.
  if (!one_inserted(intended, typed)) return false;
  for (std::size_t i = 0; i + 1 < typed.size(); ++i) {
    if (typed[i] == typed[i + 1] && typed.substr(0, i) + typed.substr(i + 1) == intended) return true;
  }
  return false;
}

}  // namespace

bool one_slip_apart(const std::string& typed, const std::string& intended) {
  if (!all_digits(typed) || !all_digits(intended) || typed == intended) return false;
  if (typed.size() == intended.size()) {
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < typed.size(); ++i)
      if (typed[i] != intended[i]) differ.push_back(i);
    if (differ.size() == 1) return true;  // one digit changed
    // Both differing positions must be adjacent and crosswise equal: "132" for 123 differs at 1
    // and 2 and passes, while "312" differs at 0 and 2 and is refused.
    return differ.size() == 2 && differ[1] == differ[0] + 1 && typed[differ[0]] == intended[differ[1]] &&
           typed[differ[1]] == intended[differ[0]];  // neighbours swapped
  }
  // A shorter typed number may lack any one digit; a longer one counts only when the extra digit
  // doubles its neighbour.
  return one_inserted(typed, intended) || one_doubled(typed, intended);  // missing, doubled
}

std::vector<SuggestedTeam> pick_suggestions(const std::string& typed,
                                            const std::vector<SuggestedTeam>& candidates) {
  std::vector<SuggestedTeam> picked;
  for (const SuggestedTeam& c : candidates) {
    if (one_slip_apart(typed, std::to_string(c.team_no))) picked.push_back(c);
  }
  auto order = [](const SuggestedTeam& t) {
    const bool unknown = !hms_is_valid(t.expected);
    // False sorts before true, so teams with a known expected time come first, earliest first,
    // then by team number; unknown times all use 0, so only the number orders them.
    return std::tuple(unknown, unknown ? 0 : hms_to_seconds(t.expected), t.team_no);
  };
  std::stable_sort(picked.begin(), picked.end(),
                   [&](const SuggestedTeam& a, const SuggestedTeam& b) { return order(a) < order(b); });
  if (picked.size() > static_cast<std::size_t>(kMaxSuggestions)) picked.resize(kMaxSuggestions);
  return picked;
}

std::vector<SuggestedTeam> teams_still_to_come(int station) {
  const EventDefinition& ev = event_definition();
  std::vector<SuggestedTeam> teams;
  Stream mast = open_mastfile("rb");
  MastRecord rec;
  while (mast_read_next(mast, rec)) {
    if (rec.bumon_no >= ev.bumon_suu) continue;
    const int k = ev.phy_to_log[rec.bumon_no][station];
    // The station must be a relay point or the goal of the team's course; its start (0) and
    // stations off the course are skipped.
    if (k < 1 || k > ev.sections[rec.bumon_no]) continue;
    if (!hms_is_none(rec.slots[k].arrival)) continue;
    SuggestedTeam t;
    t.team_no = rec.team_no;
    t.name.assign(rec.team_name, strnlen(rec.team_name, kTeamNameSize - 1));
    // Without a value, expected keeps its default and the team sorts among the unknown.
    if (const std::optional<HmsTime> before = time_left_at(rec, k - 1)) t.expected = *before;
    teams.push_back(t);
  }
  close_or_stop(mast);
  return teams;
}

std::vector<SuggestedTeam> suggest_teams(const std::string& typed, int station) {
  // Leading zeros are no slip of their own: 013 is team 13.
  std::string digits = typed;
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  if (!all_digits(digits)) return {};
  return pick_suggestions(digits, teams_still_to_come(station));
}

std::string suggestion_numbers(const std::vector<SuggestedTeam>& suggestions) {
  std::string text;
  // The result is empty for no suggestions; callers test this to leave the hint out.
  for (const SuggestedTeam& s : suggestions) {
    if (!text.empty()) text += ", ";
    text += std::to_string(s.team_no);
  }
  return text;
}
