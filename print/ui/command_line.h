// txp's command line: tokens, the options -p -q -s -h (long forms --print --quit --set --help),
// --pdf and --title, and the document path.
#pragma once

#include <string>
#include <vector>

#include "print/settings/print_format.h"

namespace txp {

// Splits a command line into tokens: blanks and tabs separate them except inside double
// quotes; each quote switches quoting and is dropped.
std::vector<std::string> SplitCommandLine(const std::string& text);

constexpr int kOptionPrint = 0x01;  // -p: print every page at start-up
constexpr int kOptionQuit = 0x02;   // -q: close when printing has finished

struct CommandLine {
  bool ok = true;           // false: message says why, and the command line is ignored
  std::string message;      // the message for the box captioned "TXP"
  std::string path;         // document path, empty when none
  int options = 0;          // kOptionPrint | kOptionQuit
  int format_index = -1;    // format chosen by -s, -1 = none
  int help_requests = 0;    // how many -h were given (each opens the help page)
  std::string pdf_file;     // --pdf: write the pages to this PDF instead of a printer
  std::string title;        // --title: the print job's name, empty = the document path
};

// What txp --help prints on standard output.
inline constexpr const char* kUsage =
    "使い方: txp [オプション] [ファイル]\n"
    "  -p, --print         起動してすぐ全ページを印刷する (印刷ダイアログなし)\n"
    "  -q, --quit          印刷が終わったら終了する\n"
    "  -s, --set 書式名    その書式で印刷する\n"
    "  --pdf 出力.pdf      プリンタではなく PDF ファイルへ書き出して終了する\n"
    "                      (文字はテキストとして残り、印刷と同じページになる)\n"
    "  --title 名前        印刷ジョブの名前 (省略時はファイル名)\n"
    "  -h, --help          この説明を表示し、ヘルプを開く\n"
    "例: txp --pdf 成績.pdf OUT.TXT\n";

// Reads the tokens (without the program name); -s names are looked up in formats.
CommandLine ParseCommandLine(const std::vector<std::string>& tokens, const FormatList& formats);

}  // namespace txp
