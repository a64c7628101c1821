// The results as a small static web site (result output [6]): a site for personal
// computers in html/ (a menu page index.htm, the same page as contents.htm, one page per
// division with its results table and speed ranking) and a compact site for mobile
// phones in html_keitai/. Pages are HTML5 in CP932 with CR LF line ends that declare
// charset shift_jis and a phone viewport, show when they were written, and reload
// themselves every HTML_REFRESH seconds when that option is set; names taken from the
// race files are written with "&", "<", ">" and '"' escaped.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "results/shell/atomic_write.h"
#include "results/shell/files.h"

inline constexpr const char* kHtmlFolder = "html";
inline constexpr const char* kMobileHtmlFolder = "html_keitai";
inline constexpr const char* kHtmlExtension = "htm";

// Result output [6]: the missing-departure warning, the computation up to the furthest
// point reached (no output questions), both sites, then both index pages opened in the
// browser.
void html_pages_entry();

// Both sites from the computed master file and the output order left by
// prepare_results (0, 0, kFurthestPoint), then html/index.htm and
// html_keitai/index.htm opened with the desktop's program.
void write_html_pages();
// The sites one by one, without opening anything.
void write_pc_site();
void write_mobile_site();

// Creates `folder` below the working folder when missing and opens
// <working folder>/<folder>/<name>.htm for writing in text mode; the older file is
// replaced only when the new one is complete (commit_or_return). A folder that cannot be
// created or a working folder that cannot be determined ends the program.
AtomicFile open_html_file(const std::string& folder, const std::string& name);

// Appends the speed ranking of `division` (index from 0) to its PC page, opened by
// `table_tag`; nothing when no runner of the division has a set section time.
void write_speed_ranking_table(int division, Stream& page, const std::string& table_tag);

// CP932 text with "&", "<", ">" and '"' as character references; two-byte characters
// are copied whole.
std::string html_escape(std::string_view text);

// A time or distance text for a table cell: leading blanks dropped; with
// `trailing_nbsp` every trailing blank becomes "&nbsp;" and a blank text one "&nbsp;".
std::string html_cell_text(std::string_view text, bool trailing_nbsp);

// The browser's reload interval of every page: HTML_REFRESH in seconds, 0 (no reload)
// when not set or not positive.
int html_refresh_seconds();

// "最終更新 YYYY/MM/DD hh:mm:ss" in local time, the line every page carries.
std::string html_updated_text();

// Test seam: where the pages take the present time from (nullptr: the system clock).
using PageClock = std::time_t (*)();
void set_page_clock(PageClock clock);
