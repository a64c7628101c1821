// TEAM.TXT read and checked on its own, before any file is written: one entry per data
// line (team number, division, open entry, name), every error reported with the file,
// the line and the fix prompt.
#pragma once
#include <string>
#include <vector>

// One team of TEAM.TXT as written, before the checks.
struct TeamListEntry {
  int team_no = 0;
  int division = 0;  // as written, 1 .. bumon_suu when valid
  bool open = false;
  std::string name;  // at most 24 bytes, trimmed
  int line_no = 0;   // where it stands in TEAM.TXT
};

// Every data line of TEAM.TXT. A line without a name or division, or a team past the
// 500th, is reported with its line and goes to fix_prompt; a name that had to be cut or
// trimmed is shown as "written" → "stored".
std::vector<TeamListEntry> read_team_list();

// Team numbers 1 to 999, each once, and divisions 1 to bumon_suu: every invalid team is
// listed with its line, then fix_prompt; an empty list is "no valid data".
void check_team_list(const std::vector<TeamListEntry>& teams, int bumon_suu);
