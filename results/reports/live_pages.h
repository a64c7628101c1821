// Live result pages: with HTML_LIVE set to n (seconds, at least 1) in OPTION.TXT, every
// desk running the program keeps the HTML pages of both sites current while the race is
// entered. The idle loops (main menu, time-entry screens) call live_pages_tick; when
// MASTFILE.DAT, NAMEFILE.DAT or OPTION.TXT changed, whichever desk changed it, the
// results are computed and the pages rewritten, at most once every n seconds. The work
// runs on a console of its own, so warnings never cover the screen being typed on, and a
// failure leaves the previous pages for the next try.
#pragma once

#include <cstdint>
#include <string>

// One look at the files (at most about once a second); rewrites the pages when due.
void live_pages_tick();

// The pause between two rewrites: HTML_LIVE in seconds, 0 when live pages are off.
int live_pages_interval();

// The contents the pages were last written from: a hash of MASTFILE.DAT, NAMEFILE.DAT and
// OPTION.TXT as they are now (0 when MASTFILE.DAT cannot be read). A computation that
// changes nothing keeps it, so desks that all rewrite the pages do not set each other off.
std::uint64_t live_pages_contents_hash();

// Test seam: where the ticks take the present time from, in seconds (nullptr: a
// monotonic clock). Also forgets what was written, as at start.
using LiveClock = double (*)();
void set_live_clock(LiveClock clock);
