// The text files the organiser writes (EKI.TXT, BUMON.TXT, TEAM.TXT, SENSYU.TXT,
// OPTION.TXT) as editors really save them: CP932 or UTF-8 (with or without a byte-order
// mark), with CR LF, LF or lone CR line ends. They are read whole, turned into the CP932
// text with LF line ends that the readers of the program expect, and served as a text
// stream; a character that CP932 cannot hold is refused with the file, the line and the
// character, never stored garbled.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "results/shell/files.h"

enum class TextEncoding { kCp932, kUtf8 };

// How a file's bytes are read (the rule is at the definition).
TextEncoding guess_text_encoding(std::string_view bytes);

// Why a file could not be turned into CP932 text.
struct TextDecodeError {
  int line_no = 0;          // from 1, counting every line end (CR LF, LF, lone CR)
  int column = 0;           // the character's position in its line, from 1
  char32_t code_point = 0;  // the character without a CP932 form
  int bad_byte = -1;        // a byte that is not UTF-8 at all (after a byte-order mark)
  std::string line;         // the line in CP932, the refused character shown as "？"
};

// The bytes as CP932 text with LF line ends: a UTF-8 byte-order mark is dropped, UTF-8
// is converted, CR LF and lone CR become LF, and a byte 0x1A ends the text. False (and
// `error` filled) when a character has no CP932 form or the UTF-8 is broken.
bool decode_race_text(std::string_view bytes, std::string& cp932, TextDecodeError& error);

// The console message for a refused file (CP932), in the form of the other format
// errors: the file and line, the line as read, what is wrong and what to do.
std::string text_decode_message(const std::string& file, const TextDecodeError& error);

// Opens a race file for reading with the retrying open and serves its decoded text in
// text mode. When the text cannot be decoded the stream is not open and `error` says why.
Stream open_race_text(const std::string& name, TextDecodeError& error);
