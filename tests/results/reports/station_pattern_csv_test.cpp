// 部門中継所.csv: the role of every station in every division, quoted fields, the whole
// file of a small race against a golden file written by hand, and the hand-over to the
// desktop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "results/model/event_definition.h"
#include "results/reports/station_pattern_csv.h"
#include "results/shell/files.h"
#include "shell/output_test_fixture.h"
#include "support/test_support.h"

namespace {

using output_test::u8s;
using test_support::fixture;
using test_support::read_bytes;
using test_support::to_cp932;
using test_support::write_bytes;


using test_support::cp;

// Division d uses the stations of `pattern` ('+' used, '/' not), as BUMON.TXT says.
void set_pattern(EventDefinition& ev, int d, const char* pattern) {
  // k counts the used stations from -1, so the first '+' becomes logical station 0 and both lookup
  // tables are filled in step; stations marked '/' are left untouched.
  int k = -1;
  for (int s = 0; pattern[s] != '\0'; ++s) {
    if (pattern[s] != '+') continue;
    ++k;
    ev.phy_to_log[d][s] = static_cast<signed char>(k);
    ev.log_to_phy[d][k] = static_cast<signed char>(s);
  }
  // After the loop k is the last logical number, which is also the section count: "+++/+" gives 3,
  // "/+///" gives 0, and a pattern with no '+' leaves -1.
  ev.sections[d] = static_cast<signed char>(k);
}

// The first used station is the start, the last is the goal, each one between is named by its
// logical number, and an unused station has an empty role.
TEST(StationPattern, RoleOfEachStationInADivision) {
  EventDefinition ev;
  ev.eki_suu = 5;
  ev.bumon_suu = 3;
  set_pattern(ev, 0, "+++/+");
  set_pattern(ev, 1, "/+/++");
  set_pattern(ev, 2, "/+///");  // a single station: start and goal at once
  struct Case {
    int d, s;
    const char8_t* role;
  } cases[] = {
      {0, 0, u8"スタート"}, {0, 1, u8"第1中継所"}, {0, 2, u8"第2中継所"}, {0, 3, u8""},
      {0, 4, u8"ゴール"},   {1, 0, u8""},          {1, 1, u8"スタート"},  {1, 3, u8"第1中継所"},
      {1, 4, u8"ゴール"},   {2, 1, u8"スタート"},  {2, 4, u8""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(station_role(ev, c.d, c.s), cp(c.role)) << c.d << " " << c.s;
  }
}

TEST(StationPattern, FieldsAreQuotedAndInnerQuotesDoubled) {
  // Empty input still gets its pair of quotes, so an empty field stays a field.
  EXPECT_EQ(csv_quoted(""), "\"\"");
  EXPECT_EQ(csv_quoted(cp(u8"港\"広場\"")), std::string("\"") + cp(u8"港\"\"広場\"\"") + "\"");
  // A trail byte 0x5C (表) or a comma stays inside the quotes unchanged.
  EXPECT_EQ(csv_quoted(cp(u8"表,ソ")), std::string("\"") + cp(u8"表,ソ") + "\"");
}

// Twelve stations take both the station number and the relay number past one digit: the number is
// zero-padded ("00"), while the relay name is written as is ("第10中継所").
TEST(StationPattern, TwoDigitStationNumbersAndOneColumnPerDivision) {
  EventDefinition ev;
  ev.eki_suu = 12;
  ev.bumon_suu = 1;
  for (int s = 0; s < ev.eki_suu; ++s) {
    std::snprintf(ev.station_names[s], kStationNameSize, "S%d", s);
    std::snprintf(ev.station_nicknames[s], kNicknameSize, "N%d", s);
  }
  std::strcpy(ev.division_names[0], "A");
  set_pattern(ev, 0, "++++++++++++");
  test_support::ScratchDir dir;
  {
    Stream out = open_stream(dir.file("p.csv"), "w");
    write_station_pattern(out, ev);
  }
  const std::string text = read_bytes(dir.file("p.csv"));
  // The header has three fixed columns, then one quoted division name per division, here only "A".
  EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string("\"") + cp(u8"駅No") + "\",\"" + cp(u8"駅名") +
                                                   "\",\"" + cp(u8"作業用駅名") + "\",\"A\"");
  EXPECT_NE(text.find("\r\n\"00\",\"S0\",\"N0\",\"" + cp(u8"スタート") + "\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\"10\",\"S10\",\"N10\",\"" + cp(u8"第10中継所") + "\"\r\n"),
            std::string::npos);
  // The last row belongs to station 11, the goal, and the file ends with a CR LF.
  const std::string last = std::string("\"") + cp(u8"ゴール") + "\"\r\n";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

class StationPatternFile : public output_test::OutputTest {};

TEST_F(StationPatternFile, WholeRaceMatchesGoldenFileAndIsOpened) {
  test_support::copy_folder_files(fixture("detail_files/race"), race_.path());
  kihon_data();
  const std::string log = race_.file("opened.log");
  const std::string viewer = race_.file("viewer.sh");
  // The viewer script appends its arguments to opened.log, so the log shows how often the file was
  // handed over and under which name.
  write_bytes(viewer, "#!/bin/sh\necho \"$@\" >> '" + log + "'\n");
  chmod(viewer.c_str(), 0755);
  output_test::ScopedEnv visual("VISUAL", viewer.c_str());
  const std::string name = u8s(u8"部門中継所.csv");  // on disk in UTF-8
  write_bytes(race_.file(name), std::string(5000, 'x'));  // replaced, not appended to

  write_station_csv();

  const std::string text = read_bytes(race_.file(name));
  EXPECT_EQ(text, read_bytes(fixture("detail_files/expected/station_pattern.csv")));
  // 旧中継所 is used by no division: both division fields are empty.
  EXPECT_NE(text.find("\"02\",\"" + cp(u8"旧中継所") + "\",\"" + cp(u8"旧・使用せず") +
                      "\",\"\",\"\"\r\n"),
            std::string::npos);
  // The file is handed over exactly once, with its UTF-8 name as the only argument.
  EXPECT_EQ(read_bytes(log), name + "\n");
  EXPECT_EQ(con_->keys_left(), 0u) << screen();
}

TEST_F(StationPatternFile, AViewerThatCannotStartIsExplainedAndTheFileIsKept) {
  test_support::copy_folder_files(fixture("detail_files/race"), race_.path());
  kihon_data();
  // VISUAL names a program that does not exist, so opening fails after the file has been written.
  output_test::ScopedEnv visual("VISUAL", race_.file("no-such-viewer").c_str());
  // The 'Y' confirms the failure message; with no key left over afterwards, the message must have
  // waited for it.
  con_->feed_key('Y');

  write_station_csv();

  EXPECT_TRUE(shows(u8"\"部門中継所.csv\" を開けません")) << screen();
  EXPECT_EQ(con_->keys_left(), 0u) << screen();
  // The file written before the failed opening is kept and matches the golden file.
  EXPECT_EQ(read_bytes(race_.file(u8s(u8"部門中継所.csv"))),
            read_bytes(fixture("detail_files/expected/station_pattern.csv")));
}

}  // namespace
