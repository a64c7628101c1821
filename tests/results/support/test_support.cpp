/*
 * Implements the shared test helpers: scratch folders that mkdtemp creates and that can be
 * entered, with the destructor leaving and deleting them; CP932 and UTF-8 conversion through glibc
 * iconv; byte-exact file reading and writing; and small text utilities over CR LF lines and
 * substrings.
 */
#include "support/test_support.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_support {

ScratchDir::ScratchDir(bool enter) {
  std::string pattern = (fs::temp_directory_path() / "hakobu-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX suffix in place, so it needs the writable buffer of pattern, which
  // then holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (enter) {
    previous_ = fs::current_path().string();
    fs::current_path(path_);
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // previous_ is set only when the folder was entered; errors are ignored so the destructor never
  // throws.
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

static std::string convert(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  // Room for four output bytes per input byte plus 16, e.g. 3 bytes give 28; iconv is called once,
  // so running out of room also returns -1 and throws.
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv: text does not convert");
  // dst_left is the unused tail, so this keeps only the converted bytes.
  out.resize(out.size() - dst_left);
  return out;
}

std::string to_utf8(const std::string& cp932) { return convert(cp932, "UTF-8", "CP932"); }
std::string to_cp932(const std::string& utf8) { return convert(utf8, "CP932", "UTF-8"); }

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void copy_folder_files(const std::string& from, const std::string& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
}

std::string fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

std::string cp(const char8_t* utf8) { return to_cp932(u8s(utf8)); }

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // For "a\r\nb" this pushes "a" and moves start to 3; the tail "b" is added below, while a text
  // ending in CR LF adds no empty last line.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  // Searching again from at + 1 counts overlaps: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace test_support
