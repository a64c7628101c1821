/*
 * Turns a command-line string into tokens and the tokens into a CommandLine. ParseCommandLine
 * walks the tokens from left to right and matches options without regard to case. -s, --pdf and
 * --title each take the next token as their argument. The first error replaces the whole result
 * with a refusal.
 */
#include "print/ui/command_line.h"

#include <cctype>

namespace txp {

// For example, a "b c"d gives two tokens, a and b cd. "" gives an empty token.
std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string token;
    bool quoted = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == ' ' || c == '\t')) {
        break;
      } else {
        token += c;
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

namespace {

std::string Lowered(std::string s) {
  // The cast to unsigned char keeps bytes of 0x80 and above valid arguments for tolower.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text after the dash is the one-letter form or the long name with its second dash.
bool IsOption(const std::string& lowered, const char* letter, const char* long_name) {
  // "-P" gives "p" and "--Print" gives "-print". A lone "-" gives an empty string, which matches
  // no option.
  const std::string after = lowered.substr(1);
  return after == letter || after == long_name;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& tokens, const FormatList& formats) {
  CommandLine result;
  // The refusal starts from an empty CommandLine, so the path and options read so far are dropped;
  // only the count of -h is kept.
  auto refuse = [&result](std::string message) {
    CommandLine failed;
    failed.ok = false;
    failed.message = std::move(message);
    failed.help_requests = result.help_requests;
    return failed;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // An empty token counts as a path too.
    if (token.empty() || token[0] != '-') {
      result.path = token;  // the last one wins
      continue;
    }
    const std::string option = Lowered(token);
    if (IsOption(option, "p", "-print")) {
      result.options |= kOptionPrint;
    } else if (IsOption(option, "q", "-quit")) {
      result.options |= kOptionQuit;
    } else if (IsOption(option, "s", "-set")) {
      if (i + 1 >= tokens.size()) return refuse("書式名が指定されていません.");
      // The name is taken as it stands, not lowered, even when it begins with a dash. A negative
      // index from FormatIndexByName means no format has that name.
      const std::string& name = tokens[++i];
      const int index = FormatIndexByName(formats, name);
      if (index < 0) return refuse("書式名「" + name + "」はありません.");
      result.format_index = index;
    } else if (IsOption(option, "h", "-help")) {
      ++result.help_requests;
    } else if (option == "--pdf" || option == "--title") {
      if (i + 1 >= tokens.size()) return refuse("オプション「" + option + "」の後に名前がありません.");
      (option == "--pdf" ? result.pdf_file : result.title) = tokens[++i];
    } else {
      // The message shows the option in lowered form, not as it was typed.
      return refuse("オプション「" + option + "」が間違っています.");
    }
  }
  return result;
}

}  // namespace txp
