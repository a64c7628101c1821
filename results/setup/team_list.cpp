/*
 * Reads TEAM.TXT into entries, then checks them together. read_team_list stops at the first line
 * it cannot use, through fix_prompt. check_team_list lists every invalid entry before a single
 * fix_prompt, using the line numbers that read_team_list recorded.
 */
#include "results/setup/team_list.h"

#include <cctype>

#include "results/model/event_definition.h"
#include "results/model/master_records.h"
#include "results/setup/list_file.h"
#include "results/shell/console.h"

namespace {

constexpr std::size_t kTeamNameBytes = kTeamNameSize;  // 24 bytes and the NUL

void print_location(int line_no, const char* indent = "") {
  con_print("%sファイル \"%s\" の %d行目\n", indent, kTeamFile, line_no);
}

[[noreturn]] void team_line_error(const char* message, int line_no) {
  con_print("%s", message);
  print_location(line_no);
  fix_prompt(kTeamFile);
}

}  // namespace

std::vector<TeamListEntry> read_team_list() {
  std::vector<TeamListEntry> teams;
  ListFileReader reader(kTeamFile);
  std::string line;
  while (reader.next(line)) {
    // The master file holds at most 500 teams: the line that would be the 501st is the
    // one to correct.
    if (teams.size() >= static_cast<std::size_t>(kMaxTeams)) {
      con_print("\nチーム数 > %d\n", kMaxTeams);
      print_location(reader.line_no());
      fix_prompt(kTeamFile);
    }
    ListFields fields(line, reader.separators());
    TeamListEntry team;
    team.team_no = fields.team_no();
    team.line_no = reader.line_no();

    ListField name;
    // A missing name field and a name that becomes empty when stored are reported the same way.
    if (!fields.next(name)) team_line_error("\nチーム名がありません\n", reader.line_no());
    team.name = fields.stored(name, kTeamNameBytes);
    if (team.name.empty()) team_line_error("\nチーム名がありません\n", reader.line_no());

    ListField division;
    if (!fields.next(division)) {
      team_line_error("\n部門Ｎｏの指定がありません(1)\n", reader.line_no());
    }
    const std::string division_text = fields.stored(division, 32);
    // Only a leading digit is required; "3A" reads as division 3 and the rest of the field is
    // ignored.
    if (division_text.empty() || !std::isdigit(static_cast<unsigned char>(division_text[0]))) {
      team_line_error("\n部門Ｎｏの指定がありません(2)\n", reader.line_no());
    }
    for (std::size_t i = 0;
         i < division_text.size() && std::isdigit(static_cast<unsigned char>(division_text[i]));
         ++i) {
      // Digits stop adding once the value reaches 10000, so a long number stays a large invalid
      // division without overflow; "123456" gives 12345.
      if (team.division < 10000) team.division = team.division * 10 + (division_text[i] - '0');
    }
    // "open" anywhere after the division number marks an open entry.
    team.open = line.find("open", division.start) != std::string::npos;

    // Shows the name whenever storing cut or trimmed it, so the organiser sees what the master
    // file will hold.
    if (team.name != name.written) {
      con_print("\"%s\" → \"%s\"\n", name.written.c_str(), team.name.c_str());
    }
    teams.push_back(std::move(team));
  }
  return teams;
}

void check_team_list(const std::vector<TeamListEntry>& teams, int bumon_suu) {
  bool seen[1000] = {};
  bool any_invalid = false;
  for (const TeamListEntry& team : teams) {
    // Numbers outside 0 to 999 are not marked in seen, so they are reported for their range only.
    const bool in_range = team.team_no >= 0 && team.team_no <= 999;
    // Team number 0 could be built but never be given a time: entry takes 1 to 999.
    const bool zero = team.team_no == 0;
    // Only the second and later lines with a number count as duplicates; the first stays valid.
    const bool duplicate = in_range && seen[team.team_no];
    if (in_range) seen[team.team_no] = true;
    const bool division_ok = team.division >= 1 && team.division <= bumon_suu;
    if (in_range && !zero && !duplicate && division_ok) continue;
    any_invalid = true;
    // One team can collect several reasons on one line; a repeated number with division 0 shows
    // both.
    con_print("%d %s %d\n    ", team.team_no, team.name.c_str(), team.division);
    if (duplicate) con_print("チームNo（%d）が重複している。", team.team_no);
    if (!in_range) con_print("チームNoは３桁以内。");
    if (zero) con_print("チームNoは 1 から 999 まで。");
    if (!division_ok) con_print("部門No（%d）不正。", team.division);
    con_print("\n");
    print_location(team.line_no, "    ");
  }
  // An empty list goes to no_data_prompt; otherwise the single fix_prompt comes after all invalid
  // entries are listed.
  if (teams.empty()) no_data_prompt(kTeamFile);
  if (any_invalid) fix_prompt(kTeamFile);
}
