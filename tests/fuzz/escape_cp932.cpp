// Copies a C++ source of the results program for the clang fuzz build: clang knows only
// UTF-8 for narrow literals, while the program's literals must be CP932 bytes (GCC's
// -fexec-charset=CP932). Every non-ASCII character inside an ordinary string or character
// literal is written as its CP932 bytes in octal escapes (octal, because an escape of at
// most three digits can never swallow the characters after it); comments and u8 literals
// stay as they are.
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::size_t utf8_length(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

std::string octal_cp932(iconv_t cd, const std::string& utf8) {
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char buffer[8];
  char* out = buffer;
  std::size_t out_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return utf8;
  std::string escaped;
  for (char* p = buffer; p < out; ++p) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(*p));
    escaped += octal;
  }
  return escaped;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: escape_cp932 SOURCE TARGET\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 1;
  enum State { kCode, kLineComment, kBlockComment, kLiteral, kUtf8Literal } state = kCode;
  char quote = 0;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (state) {
      case kCode:
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
          state = kLineComment;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
          state = kBlockComment;
          out += "/*";
          i += 2;
          continue;
        } else if (c == '"' || c == '\'') {
          quote = c;
          const bool u8 = i >= 2 && text.compare(i - 2, 2, "u8") == 0;
          state = u8 ? kUtf8Literal : kLiteral;
        }
        out += c;
        ++i;
        continue;
      case kLineComment:
        if (c == '\n') state = kCode;
        out += c;
        ++i;
        continue;
      case kBlockComment:
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
          state = kCode;
          out += "*/";
          i += 2;
          continue;
        }
        out += c;
        ++i;
        continue;
      case kLiteral:
      case kUtf8Literal:
        if (c == '\\' && i + 1 < text.size()) {
          out += text.substr(i, 2);
          i += 2;
          continue;
        }
        if (c == quote) state = kCode;
        if (static_cast<unsigned char>(c) >= 0x80 && state == kLiteral) {
          const std::size_t n = utf8_length(static_cast<unsigned char>(c));
          out += octal_cp932(cd, text.substr(i, n));
          i += n;
          continue;
        }
        out += c;
        ++i;
        continue;
    }
  }
  iconv_close(cd);
  std::ofstream target(argv[2], std::ios::binary | std::ios::trunc);
  target << out;
  return target ? 0 : 1;
}
