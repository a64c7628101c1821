// Race files in CP932 or UTF-8, with any line end, as CP932 text with LF line ends.
#include "results/shell/race_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr char kCtrlZ = 0x1A;  // the end mark of old DOS editors: nothing after it is text

// The length of the UTF-8 character at i and its code point; 0 when the bytes there are
// not UTF-8 (overlong forms, surrogates and values past U+10FFFF are not UTF-8 either).
std::size_t utf8_char(std::string_view s, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t n = 0;
  char32_t min = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// True when iconv takes the whole text from one character set without a single refusal.
bool converts_cleanly(std::string_view text, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  bool ok = true;
  char buffer[1024];
  while (in_left > 0 && ok) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
      ok = errno == E2BIG;
    }
  }
  iconv_close(cd);
  return ok;
}

// Kana, CJK ideographs, CJK punctuation and full-width forms: what Japanese text in
// UTF-8 is made of.
bool japanese_code_point(char32_t cp) {
  return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
         (cp >= 0xFF01 && cp <= 0xFF9F);
}

// Full-width letters and digits, hiragana, katakana and the JIS level-1 kanji: what
// Japanese text in CP932 is mostly made of.
bool common_cp932_pair(unsigned char lead, unsigned char trail) {
  if (lead == 0x82) return trail >= 0x4F && trail <= 0xF1;
  if (lead == 0x83) return trail >= 0x40 && trail <= 0x96;
  if (lead == 0x88) return trail >= 0x9F;
  if (lead == 0x98) return trail <= 0x72;
  return lead > 0x88 && lead < 0x98;
}

int count_japanese_utf8(std::string_view s) {
  int count = 0;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t n = utf8_char(s, i, cp);
    if (n == 0) return count;
    count += japanese_code_point(cp) ? 1 : 0;
    i += n;
  }
  return count;
}

int count_common_cp932(std::string_view s) {
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) || i + 1 >= s.size()) {
      continue;
    }
    count += common_cp932_pair(lead, static_cast<unsigned char>(s[i + 1])) ? 1 : 0;
    ++i;
  }
  return count;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t n = utf8_char(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The text up to a byte 0x1A.
std::string_view before_end_mark(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.size(), bytes.find(kCtrlZ)));
}

// CP932 bytes with CR LF and lone CR turned into LF. CR is never the second byte of a
// two-byte character, so it can be looked at byte by byte.
std::string unify_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// One character from UTF-8 to CP932; empty when it has no CP932 form.
std::string to_cp932(iconv_t cd, std::string_view utf8) {
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char buffer[8];
  char* out = buffer;
  std::size_t out_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left > 0) {
    return "";
  }
  return std::string(buffer, out - buffer);
}

// The whole line starting at `start` (up to its line end), every character converted and
// the ones without a CP932 form (or not UTF-8) shown as a full-width question mark.
std::string shown_line(iconv_t cd, std::string_view text, std::size_t start) {
  std::string line;
  for (std::size_t i = start; i < text.size() && text[i] != '\n' && text[i] != '\r';) {
    char32_t cp = 0;
    std::size_t n = utf8_char(text, i, cp);
    std::string c = n == 0 ? "" : to_cp932(cd, text.substr(i, n));
    line += c.empty() ? "？" : c;
    i += n == 0 ? 1 : n;
  }
  return line;
}

// The decoded text, served by a read-only stream that owns it.
struct MemoryText {
  std::string text;
  std::size_t at = 0;
};

ssize_t read_memory(void* cookie, char* buffer, std::size_t size) {
  auto* m = static_cast<MemoryText*>(cookie);
  const std::size_t n = std::min(size, m->text.size() - m->at);
  m->text.copy(buffer, n, m->at);
  m->at += n;
  return static_cast<ssize_t>(n);
}

int close_memory(void* cookie) {
  delete static_cast<MemoryText*>(cookie);
  return 0;
}

std::FILE* open_text_in_memory(std::string text) {
  auto* m = new MemoryText{std::move(text)};
  cookie_io_functions_t functions{read_memory, nullptr, nullptr, close_memory};
  std::FILE* file = fopencookie(m, "r", functions);
  if (file == nullptr) delete m;
  return file;
}

}  // namespace

// The rule, per file:
//  1. a UTF-8 byte-order mark at the start: UTF-8;
//  2. bytes that are not UTF-8 (any CP932 text with kana or level-1 kanji is not): CP932;
//  3. only ASCII: CP932 (both read the same);
//  4. UTF-8 that is not CP932 (the usual case for Japanese UTF-8): UTF-8;
//  5. both at once (short texts of half-width katakana or level-2 kanji can be): UTF-8
//     only when its reading gives more Japanese characters (kana, kanji, full-width
//     forms) than the CP932 reading gives kana, full-width letters and level-1 kanji;
//     otherwise CP932, the race files' own character set.
TextEncoding guess_text_encoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return TextEncoding::kUtf8;
  if (!valid_utf8(bytes)) return TextEncoding::kCp932;
  if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; })) {
    return TextEncoding::kCp932;
  }
  if (!converts_cleanly(bytes, "CP932")) return TextEncoding::kUtf8;
  return count_japanese_utf8(bytes) > count_common_cp932(bytes) ? TextEncoding::kUtf8
                                                               : TextEncoding::kCp932;
}

bool decode_race_text(std::string_view bytes, std::string& cp932, TextDecodeError& error) {
  error = TextDecodeError{};
  const std::string_view text = before_end_mark(bytes);
  if (guess_text_encoding(text) == TextEncoding::kCp932) {
    cp932 = unify_line_ends(text);
    return true;
  }
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    cp932 = unify_line_ends(text);
    return true;
  }
  std::string out;
  out.reserve(text.size());
  std::size_t i = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  std::size_t line_start = i;
  int line_no = 1;
  int column = 1;
  bool ok = true;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back('\n');
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      line_start = i;
      ++line_no;
      column = 1;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = utf8_char(text, i, cp);
    std::string converted = n == 0 ? "" : (n == 1 ? std::string(1, c) : to_cp932(cd, text.substr(i, n)));
    if (converted.empty()) {
      error.line_no = line_no;
      error.column = column;
      if (n == 0) {
        error.bad_byte = static_cast<unsigned char>(c);
      } else {
        error.code_point = cp;
      }
      error.line = shown_line(cd, text, line_start);
      ok = false;
      break;
    }
    out += converted;
    i += n;
    ++column;
  }
  iconv_close(cd);
  if (ok) cp932 = std::move(out);
  return ok;
}

std::string text_decode_message(const std::string& file, const TextDecodeError& error) {
  char where[256];
  std::snprintf(where, sizeof where, "\n%s %d 行目。%s\n", file.c_str(), error.line_no,
                "文字コード・エラー");
  std::string message = where;
  message += error.line;
  message += "\n";
  char what[256];
  if (error.bad_byte >= 0) {
    std::snprintf(what, sizeof what, "%d文字目のバイト 0x%02X は UTF-8 の文字になっていません\n",
                  error.column, error.bad_byte);
    message += what;
    message += "ファイルを UTF-8 か Shift-JIS で保存し直してください\n";
  } else {
    std::snprintf(what, sizeof what, "%d文字目の文字 U+%04X は Shift-JIS（CP932）にありません\n",
                  error.column, static_cast<unsigned>(error.code_point));
    message += what;
    message += "Shift-JIS にある文字に置き換えてください\n";
  }
  return message;
}

Stream open_race_text(const std::string& name, TextDecodeError& error) {
  std::string bytes;
  {
    Stream raw = open_retry(name, "rb");
    char buffer[8192];
    for (;;) {
      const std::size_t n = raw.read(buffer, sizeof buffer);
      bytes.append(buffer, n);
      if (n < sizeof buffer) break;
    }
  }
  std::string text;
  if (!decode_race_text(bytes, text, error)) return Stream{};
  std::FILE* memory = open_text_in_memory(std::move(text));
  if (memory == nullptr) return open_retry(name, "r");
  return adopt_stream(memory, name, true);
}
