// Turns a help page (the small HTML the two programs ship) into its two other forms:
// plain UTF-8 text for a pager, and a manual page. One source, three readings.
//   help_render text PAGE.html OUT.txt
//   help_render man PAGE.html OUT.1 NAME SECTION
// The page uses only h1-h3, p, pre, ul/ol/li, table/tr/th/td, br and inline tags
// (code, kbd, a, b, strong, em, span), which are dropped.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One block of the page, in reading order.
struct Block {
  enum Kind { kTitle, kHeading, kSubheading, kParagraph, kPre, kItem, kRow } kind;
  std::vector<std::string> cells;  // the text; a table row has one entry per cell
  bool header = false;             // a row of th cells
  int number = 0;                  // an ordered list item's number (0: bullet)
  int table = 0;                   // which table a row belongs to
};

std::string decode_entities(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out.push_back(text[i]);
      continue;
    }
    std::size_t end = text.find(';', i);
    if (end == std::string::npos || end - i > 8) {
      out.push_back('&');
      continue;
    }
    std::string name = text.substr(i + 1, end - i - 1);
    if (name == "lt") out += "<";
    else if (name == "gt") out += ">";
    else if (name == "amp") out += "&";
    else if (name == "quot") out += "\"";
    else if (name == "nbsp") out += " ";
    else if (name == "yen") out += "\xC2\xA5";
    else {
      out.push_back('&');
      continue;
    }
    i = end;
  }
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Outside <pre>: runs of white space become one blank, except a line break between two
// Japanese characters, which disappears (Japanese has no blanks between words).
std::string collapse(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_space(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    bool newline = false;
    while (i < text.size() && is_space(text[i])) newline |= text[i++] == '\n';
    bool wide_before = !out.empty() && static_cast<unsigned char>(out.back()) >= 0x80;
    bool wide_after = i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
    if (newline && wide_before && wide_after) continue;
    out.push_back(' ');
  }
  return out;
}

std::string trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && is_space(text[begin])) ++begin;
  while (end > begin && is_space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Reads the page into blocks.
std::vector<Block> parse(const std::string& html) {
  std::vector<Block> blocks;
  std::string text;     // text gathered for the open block
  std::string pending;  // the open block's tag ("" none)
  bool in_pre = false, skip = false, row_header = true;
  std::vector<std::string> row;
  std::vector<int> list_numbers;  // one per open list: next number, 0 for bullets
  int tables = 0;

  auto flush = [&](Block::Kind kind) {
    std::string content = in_pre ? decode_entities(text) : trim(decode_entities(collapse(text)));
    text.clear();
    if (content.empty() && kind != Block::kPre) return;
    Block b{kind, {content}};
    if (kind == Block::kItem && !list_numbers.empty() && list_numbers.back() > 0) {
      b.number = list_numbers.back()++;
    }
    blocks.push_back(b);
  };

  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      std::size_t next = html.find('<', i);
      if (next == std::string::npos) next = html.size();
      if (!skip) text += html.substr(i, next - i);
      i = next;
      continue;
    }
    std::size_t end = html.find('>', i);
    if (end == std::string::npos) break;
    std::string tag = html.substr(i + 1, end - i - 1);
    i = end + 1;
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.erase(0, 1);
    std::string name;
    for (char c : tag) {
      if (!std::isalnum(static_cast<unsigned char>(c))) break;
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (name == "head" || name == "style" || name == "script") {
      skip = !closing;
      text.clear();
      continue;
    }
    if (skip) continue;
    if (name == "h1" || name == "h2" || name == "h3" || name == "p" || name == "li") {
      if (closing) {
        flush(name == "h1" ? Block::kTitle : name == "h2" ? Block::kHeading
              : name == "h3" ? Block::kSubheading : name == "li" ? Block::kItem
                             : Block::kParagraph);
      } else {
        // A paragraph or item opened while text is pending ends the text before it.
        if (!trim(text).empty() && row.empty()) flush(Block::kParagraph);
        text.clear();
      }
    } else if (name == "pre") {
      if (closing) {
        flush(Block::kPre);
        in_pre = false;
      } else {
        if (!trim(text).empty()) flush(Block::kParagraph);
        text.clear();
        in_pre = true;
      }
    } else if (name == "ul" || name == "ol") {
      if (closing) {
        if (!list_numbers.empty()) list_numbers.pop_back();
      } else {
        if (!trim(text).empty()) flush(Block::kParagraph);
        text.clear();
        list_numbers.push_back(name == "ol" ? 1 : 0);
      }
    } else if (name == "table") {
      if (!closing) {
        if (!trim(text).empty()) flush(Block::kParagraph);
        ++tables;
      }
      text.clear();
    } else if (name == "tr") {
      if (closing) {
        Block b{Block::kRow, row};
        b.header = row_header;
        b.table = tables;
        if (!row.empty()) blocks.push_back(b);
      }
      row.clear();
      row_header = true;
      text.clear();
    } else if (name == "td" || name == "th") {
      if (closing) {
        row.push_back(trim(decode_entities(collapse(text))));
        if (name == "td") row_header = false;
      }
      text.clear();
    } else if (name == "br") {
      text += in_pre ? "\n" : " ";
    }
    // Inline tags (code, kbd, a, ...) leave their text in place.
  }
  if (!trim(text).empty()) flush(Block::kParagraph);
  return blocks;
}

// Columns a UTF-8 text takes on a terminal: East Asian wide characters count two.
int display_width(const std::string& text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    unsigned cp = c;
    int n = 1;
    if (c >= 0xF0) n = 4, cp = c & 0x07;
    else if (c >= 0xE0) n = 3, cp = c & 0x0F;
    else if (c >= 0xC0) n = 2, cp = c & 0x1F;
    for (int k = 1; k < n && i + k < text.size(); ++k) cp = cp << 6 | (text[i + k] & 0x3F);
    i += n;
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6);
    width += wide ? 2 : 1;
  }
  return width;
}

// Characters that never begin a line (closing brackets, Japanese punctuation).
bool no_line_start(const std::string& unit) {
  static const char* const kClosing[] = {"、", "。", "」", "』", "）", "，", "．", "・", "ー",
                                         "？", "！", "】", "〕", "：", "；", ")", ",", "."};
  for (const char* c : kClosing) {
    if (unit.rfind(c, 0) == 0) return true;
  }
  return false;
}

// Splits a text into lines of at most `width` columns: between any two Japanese
// characters, and at blanks between Latin words.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  int line_width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The next unit: a Latin word with the blanks after it, or one multi-byte character.
    std::size_t j = i;
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      ++j;
      while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    } else {
      while (j < text.size() && text[j] != ' ' && static_cast<unsigned char>(text[j]) < 0x80) ++j;
      while (j < text.size() && text[j] == ' ') ++j;
    }
    std::string unit = text.substr(i, j - i);
    int unit_width = display_width(trim(unit));
    if (line_width + unit_width > width && !trim(line).empty() && !no_line_start(unit)) {
      lines.push_back(trim(line));
      line.clear();
      line_width = 0;
      if (trim(unit).empty()) {
        i = j;
        continue;
      }
    }
    line += unit;
    line_width += display_width(unit);
    i = j;
  }
  if (!trim(line).empty()) lines.push_back(trim(line));
  return lines;
}

void put_wrapped(std::ostream& out, const std::string& text, const std::string& first,
                 const std::string& rest, int width = 78) {
  std::vector<std::string> lines = wrap(text, width - display_width(first));
  for (std::size_t k = 0; k < lines.size(); ++k) out << (k == 0 ? first : rest) << lines[k] << "\n";
}

void render_text(const std::vector<Block>& blocks, std::ostream& out) {
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const Block& b = blocks[k];
    const std::string& t = b.cells.empty() ? std::string() : b.cells[0];
    switch (b.kind) {
      case Block::kTitle:
        out << t << "\n" << std::string(std::min(78, display_width(t)), '=') << "\n\n";
        break;
      case Block::kHeading:
        out << "\n" << t << "\n" << std::string(std::min(78, display_width(t)), '-') << "\n\n";
        break;
      case Block::kSubheading:
        out << "\n[" << t << "]\n\n";
        break;
      case Block::kParagraph:
        put_wrapped(out, t, "", "");
        out << "\n";
        break;
      case Block::kPre: {
        std::istringstream lines(t);
        std::string line;
        bool first = true;
        while (std::getline(lines, line)) {
          if (first && line.empty()) continue;
          first = false;
          out << "    " << line << "\n";
        }
        out << "\n";
        break;
      }
      case Block::kItem: {
        std::string mark = b.number > 0 ? "  " + std::to_string(b.number) + ". " : "  ・";
        put_wrapped(out, t, mark, std::string(display_width(mark), ' '));
        if (k + 1 == blocks.size() || blocks[k + 1].kind != Block::kItem) out << "\n";
        break;
      }
      case Block::kRow: {
        // The first column of a table is as wide as its widest cell (at most 24).
        int first_width = 0;
        for (const Block& other : blocks) {
          if (other.kind == Block::kRow && other.table == b.table && !other.cells.empty())
            first_width = std::max(first_width, std::min(24, display_width(other.cells[0])));
        }
        std::string head = "  " + b.cells[0];
        std::string rest;
        for (std::size_t c = 1; c < b.cells.size(); ++c) rest += (c > 1 ? " / " : "") + b.cells[c];
        int pad = first_width - display_width(b.cells[0]);
        std::string indent(2 + first_width + 2, ' ');
        if (pad < 0) {
          out << head << "\n";
          put_wrapped(out, rest, indent, indent);
        } else if (rest.empty()) {
          out << head << "\n";
        } else {
          put_wrapped(out, rest, head + std::string(pad + 2, ' '), indent);
        }
        if (k + 1 == blocks.size() || blocks[k + 1].kind != Block::kRow ||
            blocks[k + 1].table != b.table)
          out << "\n";
        break;
      }
    }
  }
}

// Text for troff: backslashes escaped, a leading dot or quote made harmless, and a break
// point after every Japanese character, which troff would otherwise never break between.
std::string roff(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      std::size_t j = i + 1;
      while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
      out += text.substr(i, j - i);
      if (j < text.size() && !no_line_start(text.substr(j))) out += "\\:";
      i = j;
      continue;
    }
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out.push_back(c);
    ++i;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

void render_man(const std::vector<Block>& blocks, const std::string& name,
                const std::string& section, std::ostream& out) {
  std::string upper;
  for (char c : name) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  out << ".\\\" Made from " << name << ".html; edit that page, not this file.\n";
  out << ".TH " << upper << " " << section << " \"\" \"hakobu\"\n";
  out << ".ad l\n.nh\n";  // ragged right: Japanese lines have no blanks to stretch
  for (const Block& b : blocks) {
    const std::string& t = b.cells.empty() ? std::string() : b.cells[0];
    switch (b.kind) {
      case Block::kTitle:
        out << ".SH NAME\n" << name << " \\- " << roff(t) << "\n";
        break;
      case Block::kHeading: out << ".SH \"" << roff(t) << "\"\n"; break;
      case Block::kSubheading: out << ".SS \"" << roff(t) << "\"\n"; break;
      case Block::kParagraph: out << ".PP\n" << roff(t) << "\n"; break;
      case Block::kPre: {
        out << ".PP\n.nf\n.RS 4\n";
        std::istringstream lines(t);
        std::string line;
        bool first = true;
        while (std::getline(lines, line)) {
          if (first && line.empty()) continue;
          first = false;
          out << roff(line) << "\n";
        }
        out << ".RE\n.fi\n";
        break;
      }
      case Block::kItem:
        out << ".IP " << (b.number > 0 ? std::to_string(b.number) + "." : "\\(bu") << " 4\n"
            << roff(t) << "\n";
        break;
      case Block::kRow: {
        if (b.header) break;  // the column names; the rows speak for themselves
        std::string rest;
        for (std::size_t c = 1; c < b.cells.size(); ++c) rest += (c > 1 ? " / " : "") + b.cells[c];
        out << ".TP\n" << roff(b.cells[0]) << "\n" << roff(rest) << "\n";
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: help_render text PAGE.html OUT.txt | man PAGE.html OUT.1 NAME SECTION\n";
    return 2;
  }
  std::string mode = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "help_render: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::stringstream html;
  html << in.rdbuf();
  std::vector<Block> blocks = parse(html.str());
  std::ofstream out(argv[3], std::ios::binary);
  if (mode == "text") {
    render_text(blocks, out);
  } else if (mode == "man" && argc >= 6) {
    render_man(blocks, argv[4], argv[5], out);
  } else {
    std::cerr << "help_render: unknown mode " << mode << "\n";
    return 2;
  }
  out.close();
  if (!out) {
    std::cerr << "help_render: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
