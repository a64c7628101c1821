// Editing a CP932 text file through a UTF-8 working copy.
#include "results/shell/working_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <sstream>

#include "results/shell/atomic_write.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/race_text.h"
#include "results/shell/sjis.h"

namespace {

// CR LF -> LF.
std::string without_cr(std::string_view text) {
  // A CR is dropped only when an LF follows it, so a lone CR or one at the very end stays:
  // "a\rb\r\n" becomes "a\rb\n".
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

// LF -> CR LF (a CR LF the editor wrote stays one line end).
std::string with_crlf(std::string_view text) {
  // Stripping CRs first keeps an existing CR LF from becoming CR CR LF: "x\r\ny\n" turns into
  // "x\ny\n" and then "x\r\ny\r\n".
  std::string lf = without_cr(text);
  std::string out;
  out.reserve(lf.size() + lf.size() / 16);
  for (char c : lf) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Where in the UTF-8 text the byte at `offset` stands, and which character starts there.
UnfitCharacter locate(std::string_view utf8, std::size_t offset) {
  UnfitCharacter at;
  at.line = 1;
  at.column = 1;
  for (std::size_t i = 0; i < offset && i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++at.column;  // a character's first byte
    }
  }
  // An offset at or past the end leaves the code at 0.
  if (offset >= utf8.size()) return at;
  const unsigned char lead = static_cast<unsigned char>(utf8[offset]);
  // The lead byte gives the sequence length and its own payload bits, and each continuation byte
  // adds six more: E3 81 82 gives 0x3 << 12 | 0x01 << 6 | 0x02 = 0x3042.
  int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::uint32_t code = n == 4 ? lead & 0x07 : n == 3 ? lead & 0x0F : n == 2 ? lead & 0x1F : lead;
  for (int k = 1; k < n; ++k) {
    // A sequence cut short by the end of the text or by a byte that is not a continuation byte
    // reports the lead byte itself as the code.
    if (offset + k >= utf8.size()) return at.code = lead, at;
    const unsigned char trail = static_cast<unsigned char>(utf8[offset + k]);
    if ((trail & 0xC0) != 0x80) return at.code = lead, at;
    code = code << 6 | (trail & 0x3F);
  }
  at.code = code;
  return at;
}

// Reads in binary so CR LF pairs reach the caller untouched. It gives false when the file cannot
// be opened or the read fails badly; an empty file gives true with empty bytes.
bool read_whole(const std::string& os_name, std::string& bytes) {
  std::ifstream in(os_name, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return !in.bad();
}

std::string base_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool text_for_editor(std::string_view file_bytes, std::string& utf8, bool& crlf, bool& was_utf8) {
  // Any CR LF pair marks the whole file as CR LF, even if other lines end in LF alone.
  crlf = file_bytes.empty() || file_bytes.find("\r\n") != std::string_view::npos;
  std::size_t bad = 0;
  std::string converted;
  // The same rule as the race-file readers use, so a file stays in the set it was read in.
  was_utf8 = guess_text_encoding(file_bytes) == TextEncoding::kUtf8;
  // UTF-8 bytes pass through as they are. Otherwise the strict CP932 conversion must succeed; on
  // failure `utf8` is left untouched and the result is false.
  if (was_utf8) {
    converted = std::string(file_bytes);
  } else if (!cp932_to_utf8_strict(file_bytes, converted, bad)) {
    return false;
  }
  utf8 = without_cr(converted);
  return true;
}

bool text_from_editor(std::string_view utf8, bool crlf, bool was_utf8, std::string& file_bytes,
                      UnfitCharacter& unfit) {
  const std::string text = crlf ? with_crlf(utf8) : std::string(utf8);
  std::size_t bad = 0;
  if (was_utf8) {
    if (!is_valid_utf8(text)) {
      // Find the broken byte the same way the strict conversion would.
      std::string ignored;
      utf8_to_cp932_strict(utf8, ignored, bad);
      unfit = locate(utf8, bad);
      return false;
    }
    file_bytes = text;
    return true;
  }
  if (utf8_to_cp932_strict(text, file_bytes, bad)) return true;
  // The place is counted in the editor's text, without the CRs added here.
  std::string ignored;
  if (!utf8_to_cp932_strict(utf8, ignored, bad)) {
    unfit = locate(utf8, bad);
  } else {
    // If the LF-only text converts cleanly although the CR LF text did not, `unfit` is reset to
    // zeros while the result is still false.
    unfit = UnfitCharacter{};
  }
  return false;
}

bool make_working_copy(const std::string& file, WorkingCopy& copy) {
  // Reset first, so a reused WorkingCopy carries no folder from an earlier call for
  // remove_working_copy to delete.
  copy = WorkingCopy{};
  copy.file = file;
  const std::string os_name = os_file_name(file);
  std::string bytes;
  struct stat st {};
  // A missing file is no error: its bytes stay empty, so it is treated as new, with CR LF. A path
  // that is not a regular file, or cannot be read, gives false before any folder is made.
  copy.existed = ::stat(os_name.c_str(), &st) == 0;
  if (copy.existed && (!S_ISREG(st.st_mode) || !read_whole(os_name, bytes))) return false;
  if (!text_for_editor(bytes, copy.initial, copy.crlf, copy.was_utf8)) return false;

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hakobu32-edit-XXXXXX";
  // mkdtemp fills in the X's inside pattern's own buffer, which then names the new folder.
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  copy.folder = pattern;
  const std::string utf8_name = cp932_to_utf8(file);
  // Wrapping the name in slashes also catches ".." at either end, so "../EKI.TXT" becomes
  // "/../EKI.TXT/" and is not plain. Names that are not plain keep only their last component
  // inside the folder.
  const bool plain = !file.empty() && file[0] != '/' && ("/" + utf8_name + "/").find("/../") == std::string::npos;
  if (plain) {
    copy.copy = file;
    copy.os_copy = copy.folder + "/" + utf8_name;
  } else {
    copy.copy = utf8_to_cp932(copy.folder) + "/" + base_name(file);
    copy.os_copy = copy.folder + "/" + cp932_to_utf8(base_name(file));
  }
  std::error_code error;
  // This creates subfolders of a plain name such as "html/index.htm"; if it fails, the open is
  // skipped and cleanup follows.
  std::filesystem::create_directories(std::filesystem::path(copy.os_copy).parent_path(), error);
  std::FILE* out = error ? nullptr : std::fopen(copy.os_copy.c_str(), "wb");
  bool ok = out != nullptr;
  if (ok) {
    ok = std::fwrite(copy.initial.data(), 1, copy.initial.size(), out) == copy.initial.size();
    // fclose runs whenever the open succeeded, and its failure counts too, since buffered bytes
    // may only reach the disk then.
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok) {
    // Any failure removes the whole folder, so a false return leaves nothing behind.
    remove_working_copy(copy);
    return false;
  }
  return true;
}

CopyBack copy_back(const WorkingCopy& copy, UnfitCharacter& unfit) {
  std::string edited;
  if (!read_whole(copy.os_copy, edited)) {
    return CopyBack::kUnchanged;  // the editor removed its file: nothing to bring back
  }
  // The edited bytes are compared with `initial`, so a save without changes writes nothing.
  if (edited == copy.initial) return CopyBack::kUnchanged;
  std::string bytes;
  if (!text_from_editor(edited, copy.crlf, copy.was_utf8, bytes, unfit)) return CopyBack::kNotFit;
  AtomicFile target;
  if (target.open(copy.file, "wb")) {
    target.stream().write(bytes.data(), bytes.size());
    // Only a successful commit counts as written. A failed open or commit is reported with the
    // target's failure reason.
    if (target.commit()) return CopyBack::kWritten;
  }
  report_write_failure(copy.file, target.failure());
  return CopyBack::kWriteFailed;
}

void remove_working_copy(const WorkingCopy& copy) {
  if (copy.folder.empty()) return;
  // Editors may leave a backup or swap file beside the copy: the whole folder goes.
  std::error_code ignored;
  std::filesystem::remove_all(copy.folder, ignored);
}

int edit_through_working_copy(const std::string& file,
                              const std::function<ProcessResult(const std::string& name, const std::string& folder)>& run) {
  WorkingCopy copy;
  if (!make_working_copy(file, copy)) return -1;
  const ProcessResult ran = run(copy.copy, copy.folder);
  // If the editor never started, the copy is removed and its start error returned.
  if (!ran.started()) {
    remove_working_copy(copy);
    return ran.start_error;
  }
  UnfitCharacter unfit;
  CopyBack result = CopyBack::kUnchanged;
  // The copy is brought back only on exit code 0. Any other exit leaves the result at kUnchanged
  // and the file untouched.
  if (ran.exit_code == 0) result = copy_back(copy, unfit);
  if (ran.exit_code != 0) {
    con_print("\nエディタが終了コード %d で終わりました\n%s は変更していません\n", ran.exit_code,
              file.c_str());
    wait_confirm();
  } else if (result == CopyBack::kNotFit) {
    con_print("\n%s の %d 行目 %d 文字目の文字（U+%04X）はシフトJIS で書けません\n", file.c_str(),
              unfit.line, unfit.column, static_cast<unsigned>(unfit.code));
    con_print("%s は変更していません。編集した内容は\n%s\nに残してあります\n", file.c_str(),
              utf8_to_cp932(copy.os_copy).c_str());
    wait_confirm();
  } else if (result == CopyBack::kWriteFailed) {
    wait_confirm();
  }
  // After kNotFit the folder stays, so the edited copy whose path was just printed survives. Every
  // other outcome removes it, and 0 is returned whenever the editor started.
  if (result != CopyBack::kNotFit) remove_working_copy(copy);
  return 0;
}
