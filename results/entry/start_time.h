// The division start times: typed at the console (main menu [3]) and registered as
// slot 0's departure and arrival of every team in MASTFILE.DAT.
#pragma once
#include <string>

#include "results/model/hms_time.h"
#include "results/model/master_file.h"

// Main menu [3]: asks every division's start time (kept in the race description in
// memory), showing the current one (held by the division's teams in MASTFILE.DAT, else
// BUMON.TXT's), which an empty Enter keeps; then start_time_register, and a word when
// the times were registered. Esc leaves the times typed so far in memory only.
void start_time_entry();

// Shows every division's start time and, after "Y", writes it as slot 0's departure
// and arrival of every team of that division. Nothing else in the records changes.
// The master-file build registers into its new file before that file replaces
// MASTFILE.DAT, so the replacement stays one step. True when the times were written.
bool start_time_register(const std::string& master_file = kMastFile);

// The start time the teams of division `d` have in a master file: the slot 0 departure
// most of its teams hold (ties: the earliest), or nothing when none holds one.
bool registered_start_time(const std::string& master_file, int d, HmsTime& start);

// After times were carried over into a new master file: every team whose start (slot 0)
// holds nothing gets its division's start time, the time registered for the division's
// other teams, else the StartTime= of BUMON.TXT; one line per team says so. Returns how
// many teams got one.
int register_missing_starts(const std::string& master_file);
