// The small menu after a series of entries at one relay point: its check list and, after
// arrival entry, the forced-start entry for the same relay point.
#pragma once
#include <string>
#include <vector>

// What a text-file import did, for the menu that follows it.
struct ImportSummary {
  int taken = 0;                      // lines written into MASTFILE.DAT
  std::vector<std::string> refused;   // lines not taken: file, line number and why
  std::vector<std::string> doubtful;  // lines taken whose time needs a look
};

// offer 2 shows both entries, 1 only the check list. After an import, its summary stays
// listed below the menu (how many times it took, then the refused and the doubtful
// lines), so that no team left out goes unnoticed when the import's own output is cleared.
void post_entry_menu(int offer, int station, const ImportSummary* import = nullptr);
