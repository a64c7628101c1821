// Entered times of another master file of the same race copied into one master file,
// team by team, only into stations where nothing was entered yet: data already entered
// always wins, and the copied entries follow all existing ones in the entry order.
#pragma once
#include <string>
#include <vector>

// What the import did with one team of the source file.
struct SourceTeamTally {
  int team_no = 0;
  std::string name;  // CP932, as stored
  int times = 0;     // stations after the start with an entered time
  int carried = 0;   // of them, copied into the destination
};

// Every team of the source file, in file order.
struct ImportTally {
  std::vector<SourceTeamTally> teams;
};

// 0 after an import, -1 when both names denote the same file, 1 when the numbers of
// sections differ, 2 when the record lengths differ (nothing changed then).
// When `tally` is given it receives what happened to each source team's times. An import
// into MASTFILE.DAT keeps the file as it was as a numbered backup first.
int import_times(const std::string& destination, const std::string& source,
                 ImportTally* tally = nullptr);

// Other functions [2]: asks for the other file and imports from it into MASTFILE.DAT.
void import_times_dialogue();
