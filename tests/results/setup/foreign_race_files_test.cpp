// Race files as organisers really save them, through the build of the master and name
// files: UTF-8 with or without a byte-order mark and old Mac line ends are read and
// stored as CP932; a character without a CP932 form, a 501st team, team number 0 and a
// distance out of order are refused with the file, the line and the fix prompt, and the
// files built before stay as they were.
#include <map>
#include <string>
#include <vector>

#include "results/setup/build_master.h"
#include "results/setup/namefile_build.h"
#include "results/shell/options.h"
#include "setup/setup_fixture.h"

namespace setup_test {
namespace {

const std::initializer_list<int> kFirstBuild = {'Y', 'Y', 'Y'};

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
const std::string kBom = "\xEF\xBB\xBF";

struct RaceFile {
  const char* name;
  std::string bytes;  // written as they are
};

struct AcceptedCase {
  const char* label;
  std::vector<RaceFile> files;
};

// Each case replaces files of the small race with the same content saved another way.
TEST_F(SetupTest, Utf8AndLoneCrRaceFilesAreStoredAsCp932) {
  const std::vector<AcceptedCase> cases = {
      {"TEAM.TXT in UTF-8 with a byte-order mark",
       {{"TEAM.TXT", kBom + utf8(u8"12 西浜ＡＣ 1\r\n3 女子選抜 2 open\r\n7 港ランナーズ 1\r\n"
                                 u8"5 北町走友会 2\r\n")}}},
      {"TEAM.TXT and SENSYU.TXT in UTF-8 without a mark",
       {{"TEAM.TXT", utf8(u8"# 小さな大会\n12 西浜ＡＣ 1\n3 女子選抜 2 open\n7 港ランナーズ 1\n"
                          u8"5 北町走友会 2\n")},
        {"SENSYU.TXT", utf8(u8"12 一郎 二郎 三郎\n5 花子 桃子\n7 太郎\n")}}},
      {"lone CR line ends, CP932",
       {{"TEAM.TXT", "12 西浜ＡＣ 1\r3 女子選抜 2 open\r7 港ランナーズ 1\r5 北町走友会 2\r"},
        {"SENSYU.TXT", "12 一郎 二郎 三郎\r5 花子 桃子\r7 太郎\r"},
        {"EKI.TXT", "スタート\t0\r第一中継\t5\r第二中継\t10\rゴール\t15\r"}}},
      {"every race file in UTF-8 with a mark",
       {{"EKI.TXT", kBom + utf8(u8"スタート\t0\r\n第一中継\t5\r\n第二中継\t10\r\nゴール\t15\r\n")},
        {"BUMON.TXT", kBom + utf8(u8"一般の部\nMaxSpeed=30.0 MinSpeed=3.0 StartTime=090000\n"
                                  u8"++++\n女子の部\nMaxSpeed=30.0 MinSpeed=3.0\n+/++\n")},
        {"TEAM.TXT", kBom + utf8(u8"12 西浜ＡＣ 1\n3 女子選抜 2 open\n7 港ランナーズ 1\n5 北町走友会 2\n")},
        {"SENSYU.TXT", kBom + utf8(u8"12 一郎 二郎 三郎\n5 花子 桃子\n7 太郎\n")},
        {"OPTION.TXT", kBom + utf8(u8"EVENTNAME = テスト駅伝\n")}}},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.label);
    small_race();
    remove_file(kMastFile);
    for (const RaceFile& file : c.files) test_support::write_bytes(file.name, file.bytes);
    ASSERT_EQ(run([] { build_master(true); }, kFirstBuild), "returned") << screen();
    std::map<int, MastRecord> by_no;
    for (const MastRecord& r : read_master()) by_no[r.team_no] = r;
    ASSERT_EQ(by_no.size(), 4u);
    EXPECT_STREQ(by_no[12].team_name, "西浜ＡＣ");
    EXPECT_STREQ(by_no[3].team_name, "女子選抜");
    EXPECT_EQ(by_no[3].open_flag, '1');
    EXPECT_STREQ(by_no[5].team_name, "北町走友会");
    EXPECT_EQ(event_definition().eki_suu, 4);
    EXPECT_STREQ(event_definition().station_names[1], "第一中継");
    EXPECT_STREQ(event_definition().division_names[1], "女子の部");
    std::map<int, NameRecord> names;
    for (const NameRecord& r : read_names()) names[r.team_no] = r;
    EXPECT_STREQ(names[12].runners[1], "一郎");
    EXPECT_STREQ(names[12].runners[3], "三郎");
    EXPECT_STREQ(names[5].runners[2], "桃子");
    EXPECT_EQ(event_title(), "テスト駅伝");
  }
}

struct RefusedCase {
  const char* label;
  const char* file;
  std::string bytes;  // written as they are
  std::string message;  // as shown before the fix prompt
};

std::string teams(int from, int to) {
  std::string list = "# 多すぎる\n";
  for (int no = from; no <= to; ++no) list += std::to_string(no) + " T" + std::to_string(no) + " 1\n";
  return list;
}

TEST_F(SetupTest, DamagedAndForeignRaceFilesAreRefusedWithFileAndLine) {
  const std::vector<RefusedCase> cases = {
      {"UTF-8 team name without a CP932 form",
       "TEAM.TXT", utf8(u8"12 西浜ＡＣ 1\n3 喫茶☕ 2\n"),
       "\nTEAM.TXT 2 行目。文字コード・エラー\n3 喫茶？ 2\n"
       "5文字目の文字 U+2615 は Shift-JIS（CP932）にありません\n"
       "Shift-JIS にある文字に置き換えてください\n"},
      {"UTF-8 runner name without a CP932 form",
       "SENSYU.TXT", kBom + utf8(u8"12 一郎\n\n5 花子 🏃\n"),
       "\nSENSYU.TXT 3 行目。文字コード・エラー\n5 花子 ？\n"
       "6文字目の文字 U+1F3C3 は Shift-JIS（CP932）にありません\n"},
      {"OPTION.TXT with a character without a CP932 form",
       "OPTION.TXT", utf8(u8"EVENTNAME = 駅伝 ✓\n"),
       "\nOPTION.TXT 1 行目。文字コード・エラー\nEVENTNAME = 駅伝 ？\n"},
      {"a 501st team", "TEAM.TXT", teams(1, 501),
       "\nチーム数 > 500\nファイル \"TEAM.TXT\" の 502行目\n"},
      {"team number 0", "TEAM.TXT", "12 西浜 1\n0 東浜 2\n",
       "0 東浜 2\n    チームNoは 1 から 999 まで。\n    ファイル \"TEAM.TXT\" の 2行目\n"},
      {"a duplicate says its line", "TEAM.TXT", "12 西浜 1\n\n12 東浜 2\n",
       "12 東浜 2\n    チームNo（12）が重複している。\n    ファイル \"TEAM.TXT\" の 3行目\n"},
      {"EKI.TXT distances out of order",
       "EKI.TXT", "スタート 0\r第一中継 5\r第二中継 4.5\rゴール 15\r",
       "\nEKI.TXT 3 行目。フォーマット・エラー\n第二中継 4.5\n"
       "通算距離（累計距離）が前の駅（第一中継 5 km）より大きくなっていません\n"},
      {"lone CR lines are counted as lines",
       "EKI.TXT", "スタート 0\r第一中継 5\r第二中継 10\rゴール 15.0001\r",
       "\nEKI.TXT 4 行目。フォーマット・エラー\nゴール 15.0001\n"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.label);
    small_race();
    remove_file(kMastFile);
    ASSERT_EQ(run([] { build_master(true); }, kFirstBuild), "returned");
    const std::string master = test_support::read_bytes(kMastFile);
    const std::string names = test_support::read_bytes(kNameFile);
    std::remove(editor_log_.c_str());
    clear_screen();
    test_support::write_bytes(c.file, c.bytes);
    // The runner list is read by the name file's build alone.
    if (std::string(c.file) == "SENSYU.TXT") {
      EXPECT_EQ(run([] { build_namefile(); }, {'0'}), "menu");
    } else {
      EXPECT_EQ(run([] { build_master(true); }, {'Y', '0'}), "menu");
    }
    EXPECT_TRUE(shows(c.message)) << screen();
    EXPECT_TRUE(shows(std::string(c.file) + " を修正してください")) << screen();
    EXPECT_EQ(editor_log(), std::string(c.file) + "\n");
    EXPECT_EQ(test_support::read_bytes(kMastFile), master);
    EXPECT_EQ(test_support::read_bytes(kNameFile), names);
    EXPECT_FALSE(file_exists(kMastTempFile));
  }
}

}  // namespace
}  // namespace setup_test
