// Editing a CP932 text file with any editor: the editor gets a UTF-8 copy with LF line
// ends, and the file itself is replaced only when the editor ended well and every
// character of the edited copy has a CP932 form; the line ends it had (CR LF or LF) are
// kept. A file that is already UTF-8 stays UTF-8. Everything else leaves the file as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "results/shell/process.h"

// Where an edited text first holds a character that CP932 cannot store.
struct UnfitCharacter {
  int line = 0;            // 1-based
  int column = 0;          // 1-based, in characters
  std::uint32_t code = 0;  // the Unicode code point (the byte itself for broken UTF-8)
};

// The file's bytes as the editor should see them: UTF-8 with LF line ends. False when the
// bytes are neither clean CP932 nor UTF-8 (the editor then gets the file itself).
// `crlf` tells whether the file used CR LF (a new, empty file does: text-mode default);
// `was_utf8` whether it was UTF-8 already.
bool text_for_editor(std::string_view file_bytes, std::string& utf8, bool& crlf, bool& was_utf8);
// The edited UTF-8 text turned back into the file's bytes: CP932 (unless was_utf8), CR LF
// when crlf. False with `unfit` set when a character has no CP932 form.
bool text_from_editor(std::string_view utf8, bool crlf, bool was_utf8, std::string& file_bytes,
                      UnfitCharacter& unfit);

// A file under edit through its working copy.
struct WorkingCopy {
  std::string file;         // the file edited (CP932 name, as the program names files)
  std::string folder;       // the copy's own folder (ASCII, under $TMPDIR or /tmp)
  // The name the editor is handed, started in `folder`: the file's own name when it is a
  // plain relative one ("EKI.TXT", "html/index.htm"), so the editor shows the name the
  // organiser knows; else the copy's full path. CP932, like `file`.
  std::string copy;
  std::string os_copy;      // the copy's full path on disk (UTF-8)
  std::string initial;      // the copy's contents as written
  bool crlf = true;
  bool was_utf8 = false;
  bool existed = false;
};

// Makes the working copy of `file` (which need not exist yet). False when none can be
// made; the editor then works on the file itself.
bool make_working_copy(const std::string& file, WorkingCopy& copy);
// Puts the edited copy back into the file when it changed. kNotFit leaves the file and
// the copy (so nothing typed is lost) and sets `unfit`; kWriteFailed leaves the file and
// has explained why on the console.
enum class CopyBack { kUnchanged, kWritten, kNotFit, kWriteFailed };
CopyBack copy_back(const WorkingCopy& copy, UnfitCharacter& unfit);
// Deletes the working copy and its folder.
void remove_working_copy(const WorkingCopy& copy);

// Edits `file` through a working copy: `run` starts the editor on the name it is given,
// in the folder it is given, and waits for it. When the file is left unchanged although the editor ran, the console
// says why (the editor failed; a character does not fit, with line, column and code
// point) and waits for Y. Returns the editor's start error (0 when it ran), or -1 when no
// working copy could be made (the caller then runs the editor on the file itself).
int edit_through_working_copy(const std::string& file,
                              const std::function<ProcessResult(const std::string& name, const std::string& folder)>& run);
