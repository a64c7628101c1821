// Race files in CP932 or UTF-8: which reading a file gets (including texts that are
// valid both ways), the conversion with every kind of line end, and the refusal of a
// character without a CP932 form with its line and position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/shell/race_text.h"
#include "support/test_support.h"

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct GuessCase {
  const char* label;
  std::string bytes;
  TextEncoding expected;
};

TEST(RaceText, EachFileIsReadAsUtf8OrCp932) {
  const std::vector<GuessCase> cases = {
      {"ASCII only", "12 West 1\r\n", TextEncoding::kCp932},
      {"empty", "", TextEncoding::kCp932},
      {"CP932 kana and kanji (never UTF-8)", "12 西浜ランナーズ 1\r\n", TextEncoding::kCp932},
      {"UTF-8 kana", utf8(u8"12 テスト 1\n"), TextEncoding::kUtf8},
      {"byte-order mark", "\xEF\xBB\xBF" "12 West 1\n", TextEncoding::kUtf8},
      {"byte-order mark before bytes that are not UTF-8", "\xEF\xBB\xBF\x82\xA0", TextEncoding::kUtf8},
      // Valid both ways: the UTF-8 reading is two kanji, the CP932 one a level-2 kanji
      // and half-width katakana.
      {"UTF-8 kanji that are CP932 too", utf8(u8"山田"), TextEncoding::kUtf8},
      // Valid both ways: half-width katakana in CP932, a Latin letter in UTF-8.
      {"CP932 half-width katakana that are UTF-8 too", "\xC3\xBD", TextEncoding::kCp932},
      {"CP932 half-width katakana pairs that are UTF-8 too", "5 \xC4\xB7\xC3\xBD 1\n", TextEncoding::kCp932},
      // Latin letters alone read as half-width katakana too: a tie goes to CP932.
      {"UTF-8 Latin letter, a tie", utf8(u8"Café"), TextEncoding::kCp932},
      {"UTF-8 emoji (not CP932)", utf8(u8"走る🏃"), TextEncoding::kUtf8},
  };
  for (const GuessCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(guess_text_encoding(c.bytes), c.expected);
  }
  // The two ambiguous texts really are valid in both character sets.
  EXPECT_EQ(test_support::to_utf8(utf8(u8"山田")).size(), 12u);
  EXPECT_EQ(test_support::to_utf8("\xC3\xBD").size(), 6u);
}

struct DecodeCase {
  const char* label;
  std::string bytes;
  std::string cp932;
};

TEST(RaceText, TextComesOutAsCp932WithLfLineEnds) {
  const std::vector<DecodeCase> cases = {
      {"CP932 with CR LF", "スタート 0\r\nゴール 5\r\n", "スタート 0\nゴール 5\n"},
      {"CP932 with lone CR", "スタート 0\rゴール 5\r", "スタート 0\nゴール 5\n"},
      {"CP932 with every line end", "a\rb\r\nc\nd", "a\nb\nc\nd"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8(u8"EVENTNAME=駅伝〜大会\r\n"),
       "EVENTNAME=駅伝～大会\n"},
      {"UTF-8 with lone CR, blank lines kept", utf8(u8"一\r\r二\r"), "一\n\n二\n"},
      {"0x1A ends the text", "S 0\n\x1AG 5\n", "S 0\n"},
      {"0x1A ends UTF-8 text too", utf8(u8"テスト\n\x1A\xFF"), "テスト\n"},
      {"NUL bytes are kept for the readers", std::string("S\0 0\n", 5), std::string("S\0 0\n", 5)},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text;
    TextDecodeError error;
    ASSERT_TRUE(decode_race_text(c.bytes, text, error));
    EXPECT_EQ(text, c.cp932);
  }
}

struct RefusalCase {
  const char* label;
  std::string bytes;
  int line_no;
  int column;
  std::string message;
};

TEST(RaceText, CharactersWithoutACp932FormAreRefusedWithLineAndPosition) {
  const std::vector<RefusalCase> cases = {
      {"emoji on the third line (lone CR)", utf8(u8"12 一郎\r\r5 花子 🏃\r"), 3, 6,
       "\nSENSYU.TXT 3 行目。文字コード・エラー\n5 花子 ？\n"
       "6文字目の文字 U+1F3C3 は Shift-JIS（CP932）にありません\n"
       "Shift-JIS にある文字に置き換えてください\n"},
      {"accented letter after a byte-order mark", "\xEF\xBB\xBF" + utf8(u8"3 Café 2\r\n"), 1, 6,
       "\nSENSYU.TXT 1 行目。文字コード・エラー\n3 Caf？ 2\n"
       "6文字目の文字 U+00E9 は Shift-JIS（CP932）にありません\n"
       "Shift-JIS にある文字に置き換えてください\n"},
      {"broken UTF-8 after a byte-order mark", "\xEF\xBB\xBF" "a\nb\xC3(\n", 2, 2,
       "\nSENSYU.TXT 2 行目。文字コード・エラー\nb？(\n"
       "2文字目のバイト 0xC3 は UTF-8 の文字になっていません\n"
       "ファイルを UTF-8 か Shift-JIS で保存し直してください\n"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = "untouched";
    TextDecodeError error;
    ASSERT_FALSE(decode_race_text(c.bytes, text, error));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(error.line_no, c.line_no);
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(text_decode_message("SENSYU.TXT", error), c.message);
  }
}

TEST(RaceText, OpenServesTheDecodedTextAsATextStream) {
  test_support::ScratchDir dir;
  test_support::write_bytes("TEAM.TXT", "\xEF\xBB\xBF" + utf8(u8"12 西浜 1\r3 港 2"));
  TextDecodeError error;
  Stream in = open_race_text("TEAM.TXT", error);
  ASSERT_TRUE(in.is_open());
  std::string line;
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "12 西浜 1\n");
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "3 港 2");
  EXPECT_FALSE(in.read_line(line));
  in.close();

  test_support::write_bytes("TEAM.TXT", utf8(u8"12 西浜 1\n3 ☕ 2\n"));
  EXPECT_FALSE(open_race_text("TEAM.TXT", error).is_open());
  EXPECT_EQ(error.line_no, 2);
  EXPECT_EQ(open_stream_count(), 0);
}

}  // namespace
