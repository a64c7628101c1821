// Every report of the bundled sample race, printed with the default print command and the
// print program's default settings: the race files are built, the bundled time files
// imported, and each report goes to the printer destination, where the print program
// writes it as a PDF (txp --pdf) instead of sending it to a queue. The PDF's text layer
// shows every report line whole on one line of the page (none wrapped) and characters at
// least about 7 points wide.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "division_results_test_race.h"
#include "results/entry/check_lists.h"
#include "results/entry/time_import.h"
#include "results/reports/division_results.h"
#include "results/reports/goal_flash.h"
#include "results/reports/ranking_tables.h"
#include "results/reports/section_awards.h"
#include "results/reports/speed_time_table.h"
#include "results/reports/team_awards.h"
#include "results/shell/console.h"
#include "results/shell/output.h"
#include "results/shell/output_kind.h"
#include "sample_race_ranks.h"
#include "shell/output_test_fixture.h"
#include "support/test_support.h"

// Tests that need a CUPS scheduler begin with this (and so carry the cups label): without
// one they are skipped, except where HAKOBU_REQUIRE_CUPS=1 asks for it (CI).
#define REQUIRE_CUPS_QUEUE()                                                                  \
  do {                                                                                        \
    if (run_output("lpstat -r 2>/dev/null").find("is running") == std::string::npos) {      \
      const char* required = std::getenv("HAKOBU_REQUIRE_CUPS");                              \
      if (required != nullptr && std::string(required) == "1") FAIL() << "no CUPS scheduler"; \
      GTEST_SKIP() << "no CUPS scheduler (scripts/start-cups starts one)";                    \
    }                                                                                         \
  } while (0)

namespace {

using output_test::ScopedEnv;
using test_support::read_bytes;
using test_support::to_utf8;

const std::string kTxp = std::string(BIN_DIR) + "/txp/txp";

// One word of the PDF's text layer (pdftotext -bbox), in points.
struct Word {
  int page;
  double x_min, y_min, x_max, y_max;
  std::string text;  // UTF-8
};

}  // namespace

static std::string run_output(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

namespace {

std::string unescape_xml(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  return s;
}

std::vector<Word> pdf_words(const std::string& pdf) {
  const std::string xml = run_output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  static const std::regex token(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  int page = -1;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), unescape_xml(m[5])});
  }
  return words;
}

// The text lines of the PDF, page by page and top to bottom, each without its blanks: words
// whose bottoms lie within 2 points make one line (a line is at least 9 points high).
std::vector<std::string> pdf_lines(std::vector<Word> words) {
  std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    return a.page != b.page ? a.page < b.page : a.y_max < b.y_max;
  });
  std::vector<std::vector<Word>> lines;
  for (const Word& w : words) {
    if (lines.empty() || lines.back().front().page != w.page || w.y_max - lines.back().front().y_max > 2.0)
      lines.emplace_back();
    lines.back().push_back(w);
  }
  std::vector<std::string> texts;
  for (auto& line : lines) {
    std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.x_min < b.x_min; });
    std::string text;
    for (const Word& w : line) text += w.text;
    texts.push_back(text);
  }
  return texts;
}

// Code points of a UTF-8 text.
std::vector<char32_t> code_points(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string from_code_points(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The report's printed lines as the text layer should show them: command lines (after a
// form feed at a line start) and ruled-line characters (drawn, not written) left out, and
// blanks removed; lines with nothing left are not listed.
std::vector<std::string> report_lines(const std::string& cp932) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < cp932.size()) {
    std::size_t end = cp932.find('\n', start);
    if (end == std::string::npos) end = cp932.size();
    std::string line = cp932.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '\f') continue;
    std::string kept;
    for (char c : line)
      if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') kept += c;
    std::vector<char32_t> visible;
    for (char32_t cp : code_points(to_utf8(kept))) {
      const bool blank = cp == U' ' || cp == U'\t' || cp == U'\u3000';
      const bool ruled = cp >= 0x2500 && cp <= 0x257F;
      if (!blank && !ruled) visible.push_back(cp);
    }
    if (!visible.empty()) lines.push_back(from_code_points(visible));
  }
  return lines;
}

// The narrowest full-width character pitch of the page, in points: words made only of
// full-width characters, their width shared among them.
double narrowest_full_width_pitch(const std::vector<Word>& words) {
  double narrowest = 1e9;
  for (const Word& w : words) {
    const auto cps = code_points(w.text);
    if (cps.size() < 2) continue;
    const bool full_width = std::all_of(cps.begin(), cps.end(), [](char32_t cp) {
      return cp >= 0x3000 && cp < 0xFF00;
    });
    if (full_width) narrowest = std::min(narrowest, (w.x_max - w.x_min) / static_cast<double>(cps.size()));
  }
  return narrowest;
}

class PrintSampleRace : public output_test::OutputTest {
 protected:
  PrintSampleRace()
      : pdf_dir_(make_folder("pdf")),
        config_("XDG_CONFIG_HOME", make_folder("config").c_str()),
        pdf_dir_env_("PDF_DIR", pdf_dir_.c_str()),
        txp_env_("TXP_PROGRAM", kTxp.c_str()) {
    // The default print command, with the print program writing the PDF named by REPORT and
    // keeping the text it was handed beside it.
    const std::string script = race_.file("txp-to-pdf");
    test_support::write_bytes(script,
                              "#!/bin/sh\n"
                              "for last in \"$@\"; do :; done\n"
                              "cp \"$last\" \"$PDF_DIR/$REPORT.txt\"\n"
                              "exec \"$TXP_PROGRAM\" --pdf \"$PDF_DIR/$REPORT.pdf\" \"$@\"\n");
    chmod(script.c_str(), 0755);
    set_print_program_path(script);
  }

  void set_up_sample_race() {
    test_support::copy_folder_files(sample_race_ranks::kSample, race_.path());
    division_results_test::build_race_files(*con_);
    for (const std::string& file : sample_race_ranks::time_files()) {
      const int station = import_file_station(file);
      ASSERT_GT(station, 0) << file;
      EXPECT_GT(import_times(file, station, HmsTime{}), 0) << file;
    }
    set_out_kind_no(kOutPrinter);
  }

  std::string pdf_dir_;
  ScopedEnv config_;
  ScopedEnv pdf_dir_env_;
  ScopedEnv txp_env_;
};

struct Report {
  const char* name;
  void (*print)();
  std::vector<int> keys;  // what the organiser types for it on the printer destination
};

TEST_F(PrintSampleRace, EveryReportPrintsWithoutWrappedLinesInReadableCharacters) {
  ASSERT_TRUE(std::filesystem::exists(kTxp)) << kTxp;
  set_up_sample_race();
  const Report reports[] = {
      {"goal_flash", print_goal_flash, {}},
      {"section_awards", section_awards_entry, {}},
      {"team_awards", team_awards_entry, {}},
      {"division_results", division_results_entry, {'0', KEY_ENTER}},
      {"rank_progression", rank_progression_entry, {}},
      {"section_ranks", section_ranks_entry, {'1', KEY_ENTER}},
      {"intermediate_results", intermediate_results_entry, {'3', KEY_ENTER}},
      {"speed_ranking", speed_ranking_entry, {}},
      {"speed_time_table", print_speed_time_table, {}},
      {"team_count_list", team_count_list, {}},
      {"names_check_list", names_check_list, {}},
      {"all_stations_grid", all_stations_grid, {}},
      {"time_order_grid", time_order_grid, {}},
      {"relay_point_check", relay_point_check_with_names_entry, {'9', '9', KEY_ENTER}},
  };
  for (const Report& report : reports) {
    SCOPED_TRACE(report.name);
    ScopedEnv name("REPORT", report.name);
    clear_screen();
    for (int key : report.keys) con_->feed_key(key);
    report.print();
    EXPECT_EQ(con_->keys_left(), 0u) << screen();
    EXPECT_TRUE(shows(u8"で印刷します")) << screen();

    const std::string pdf = pdf_dir_ + "/" + report.name + ".pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << screen();
    const std::string handed = read_bytes(pdf_dir_ + "/" + report.name + ".txt");
    const std::vector<Word> words = pdf_words(pdf);
    ASSERT_FALSE(words.empty()) << "no text layer";
    // Every line of the report is one line on the page, in order: a wrapped line would
    // come out as two shorter ones.
    const std::vector<std::string> expected = report_lines(handed);
    const std::vector<std::string> printed = pdf_lines(words);
    ASSERT_EQ(printed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
    EXPECT_GE(narrowest_full_width_pitch(words), 6.9);
  }
}

TEST_F(PrintSampleRace, AQueueThatRefusesTheJobIsReportedOnTheScreen) {
  REQUIRE_CUPS_QUEUE();
  ASSERT_TRUE(std::filesystem::exists(kTxp)) << kTxp;
  // A queue of this test's own that refuses jobs, made the default printer of txp's first run.
  const std::string queue = "HAKOBU-REFUSING-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("lpadmin -p " + queue + " -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null"
                         " || lpadmin -p " + queue + " -v cups-pdf:/ -E").c_str()),
            0);
  struct RemoveQueue {
    std::string name;
    ~RemoveQueue() { std::system(("lpadmin -x " + name).c_str()); }
  } remove{queue};
  ASSERT_EQ(std::system(("cupsreject " + queue).c_str()), 0);
  ScopedEnv printer("PRINTER", queue.c_str());
  set_print_program_path(kTxp);  // the real print program, not the PDF writer
  set_out_kind_no(kOutPrinter);

  Stream& out = open_fpout();
  out.write_text("refused report\n");
  con_->feed_key('Y');
  closefpout_and_callprt("PRINTCMD73");
  EXPECT_TRUE(shows(u8"印刷に失敗しました(3)")) << screen();
  EXPECT_TRUE(shows(u8"が終了コード 1 で終わりました")) << screen();
  // txp's own words, with the queue's reason.
  EXPECT_NE(screen().find("not accepting jobs"), std::string::npos) << screen();
  EXPECT_FALSE(shows(u8"で印刷します")) << screen();
  EXPECT_EQ(con_->keys_left(), 0u);
}

}  // namespace
