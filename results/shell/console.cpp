/*
 * Implements the free screen and keyboard functions on one process-wide Console pointer, which
 * set_console installs and console() dereferences, aborting when none is set. The screen helpers
 * clip their rows and columns to the screen before calling fill_blank, move_cursor or write. Every
 * key passes through read_key or poll_key. Both run the help action on F1 and drop a lone Shift,
 * so ask_choice, read_text_line and the other prompts never see either key. Installed idle work
 * runs inside read_key only while at least one IdleWorkScope is alive.
 */
#include "results/shell/console.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "results/shell/files.h"
#include "results/shell/output_kind.h"
#include "results/shell/process.h"
#include "results/shell/program_info.h"
#include "results/shell/sjis.h"

namespace {

// Not owned: whoever calls set_console keeps the object alive for as long as it stays installed.
Console* g_console = nullptr;
// When empty, F1 falls back to open_help_file.
std::function<void()> g_help_action;
// An empty string means the default location in the program folder.
std::string g_help_path_override;

constexpr const char* kHelpFileName = "hakobu32.html";

// F1 inside any prompt: the help page opens and the prompt goes on.
void on_help_key() {
  // Called from inside read_key and poll_key, so the help page opens without the waiting prompt
  // losing its state.
  if (g_help_action) {
    g_help_action();
  } else {
    open_help_file();
  }
}

}  // namespace

// The order of this table is the display order used by show_key_hints.
const KeyHint kKeyHints[4] = {
    {HINT_ESC, "Escｷｰで戻る", kAttrHintEsc},
    {HINT_F1, "F1ｷｰでヘルプ", kAttrHintF1},
    {HINT_F2, "F2ｷｰで出力先変更", kAttrHintF2},
    {HINT_F5, "F5ｷｰで大ﾒﾆｭｰ", kAttrHintF5},
};

void set_console(Console* c) { g_console = c; }

bool has_console() { return g_console != nullptr; }

// Every free function below goes through here, so any use before set_console stops the process
// with a message instead of dereferencing null.
Console& console() {
  if (g_console == nullptr) {
    std::fputs("hakobu32: console used before it was set up\n", stderr);
    std::abort();
  }
  return *g_console;
}

// active_ records whether a console existed at construction, so the destructor resumes only what
// this object suspended.
ConsoleSuspension::ConsoleSuspension() : active_(has_console()) {
  if (active_) console().suspend();
}

// has_console is checked again, so a console removed while suspended is not touched.
ConsoleSuspension::~ConsoleSuspension() {
  if (active_ && has_console()) console().resume();
}

// --- screen operations ----------------------------------------------------------------

void clear_screen() {
  // The colour is reset first, so text written after the clear uses kAttrDefault, while the
  // blanked cells themselves get kAttrCleared.
  Console& c = console();
  c.set_colour(kAttrDefault);
  c.fill_blank(0, 0, c.width() * c.height(), kAttrCleared);
  c.move_cursor(0, 0);
}

void move_cursor(int row, int col) { console().move_cursor(row, col); }

CursorPos cursor_position() { return console().cursor(); }

// The clamp keeps the cursor on the same row. For example, at column 1 with n = 3 the cursor goes
// to column 0.
void cursor_back(int n) {
  CursorPos at = console().cursor();
  int col = at.col - n;
  console().move_cursor(at.row, col < 0 ? 0 : col);
}

void clear_row(int row) { console().fill_blank(row, 0, console().width(), kAttrCleared); }

// A negative column starts the blanking at column 0; a column at or past the width blanks nothing.
void clear_to_end_of_row(int row, int col) {
  int width = console().width();
  if (col < 0) col = 0;
  if (col >= width) return;
  console().fill_blank(row, col, width - col, kAttrCleared);
}

void clear_top_rows(int n) {
  Console& c = console();
  // Rows 0 to n make n + 1 rows, capped at the screen height. For example, n = 2 blanks 3 rows (3
  // × width cells), and n = -1 blanks nothing.
  int rows = n + 1 < c.height() ? n + 1 : c.height();
  if (rows > 0) c.fill_blank(0, 0, rows * c.width(), kAttrCleared);
}

// Blanks whole rows, from the given row to the last one, in a single fill_blank that runs on
// across rows.
void clear_from_row(int row) {
  Console& c = console();
  if (row < 0) row = 0;
  if (row >= c.height()) return;
  c.fill_blank(row, 0, (c.height() - row) * c.width(), kAttrCleared);
}

void set_colour(Attr attr) { console().set_colour(attr); }

Attr current_colour() { return console().colour(); }

void beep() { console().beep(); }

void set_console_title(std::string_view title) { console().set_title(title); }

void con_write(std::string_view text) { console().write(text); }

void con_print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  // The first attempt formats into a stack buffer; n is the full length the text needs, even when
  // that exceeds the buffer.
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  // A length equal to the buffer size would have lost its last character to the terminator, so
  // only shorter texts are taken from the small buffer.
  if (static_cast<std::size_t>(n) < sizeof small) {
    console().write(std::string_view(small, n));
    return;
  }
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  // The first vsnprintf used up the arguments, so they are restarted before formatting again into
  // a buffer of exactly n + 1 bytes.
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  console().write(std::string_view(big.data(), n));
}

// --- input operations -----------------------------------------------------------------

namespace {

IdleWork g_idle_work = nullptr;
// A nesting count: idle work stays enabled until the outermost IdleWorkScope ends.
int g_idle_scopes = 0;

}  // namespace

void set_idle_work(IdleWork work) { g_idle_work = work; }

void run_idle_work() {
  if (g_idle_work != nullptr) g_idle_work();
}

IdleWorkScope::IdleWorkScope() { ++g_idle_scopes; }
IdleWorkScope::~IdleWorkScope() { --g_idle_scopes; }

// The poll loop only delays the blocking wait. Once input is waiting, wait_key returns at once
// with it.
int read_key() {
  // Inside an idle-work scope the wait is a poll with the work between 10 ms sleeps.
  if (g_idle_work != nullptr && g_idle_scopes > 0) {
    const timespec tick{0, 10 * 1000 * 1000};
    while (!console().input_waiting()) {
      g_idle_work();
      nanosleep(&tick, nullptr);
    }
  }
  // F1 and lone Shift are consumed here and the wait goes on, so callers only see the remaining
  // keys.
  for (;;) {
    int key = console().wait_key();
    if (key == KEY_F1) {
      on_help_key();
    } else if (key != KEY_SHIFT) {
      return key;
    }
  }
}

int poll_key() {
  for (;;) {
    int key = console().poll_event();
    if (key == KEY_F1) {
      on_help_key();
      continue;
    }
    // Shift alone is reported as a POLL_* value rather than skipped, because a poll must return
    // without waiting.
    return key == KEY_SHIFT ? POLL_SHIFT : key;
  }
}

bool key_waiting() { return console().input_waiting(); }

void flush_keys() { console().flush_input(); }

namespace {

bool is_accepted(int key, const char* accepted) {
  // Only single-byte codes qualify, so special keys never match. key > 0 is needed because strchr
  // would find 0 at the string's terminator.
  return key > 0 && key < 0x80 && std::strchr(accepted, key) != nullptr;
}

}  // namespace

int ask_choice(const char* prompt, const char* accepted) {
  con_print("%s[ ]", prompt);
  // Puts the cursor on the blank between the brackets.
  cursor_back(2);
  // With '*' the accepted characters are not checked at all.
  bool any_key = std::strchr(accepted, '*') != nullptr;
  for (;;) {
    int key = read_key();
    if (any_key) return key;
    if (is_accepted(key, accepted)) {
      char echo = static_cast<char>(key);
      con_write(std::string_view(&echo, 1));
      // The cursor steps back onto the echoed character, so it stays inside the brackets.
      cursor_back(1);
      return key;
    }
    beep();
  }
}

void wait_confirm() { ask_choice("\n上のメッセージを確認したら Y を入力", "Yy"); }

// The cursor convention keeps a full field from pushing the cursor one column past it. For
// example, with max_length 3, typing "abc" leaves the cursor on 'c'.
int read_text_line(std::string& text, int max_length) {
  if (max_length < 0) max_length = 0;
  // A start text longer than the field is cut, and a full field keeps the cursor on its
  // last character, as typing up to the limit does.
  if (text.size() > static_cast<std::size_t>(max_length)) text.resize(max_length);
  con_write(text);
  if (max_length > 0 && text.size() == static_cast<std::size_t>(max_length)) cursor_back(1);
  for (;;) {
    int key = read_key();
    int length = static_cast<int>(text.size());
    if (key == KEY_ESC) return -1;
    if (key == KEY_ENTER) {
      con_write("\n");
      return length;
    }
    // In a full field the cursor already sits on the last character, so it is blanked where it is.
    // Otherwise the cursor first steps back onto that character.
    if (key == KEY_BACKSPACE || key == KEY_LEFT) {
      if (text.empty()) {
        beep();
        continue;
      }
      if (length < max_length) cursor_back(1);
      con_write(" ");
      cursor_back(1);
      text.pop_back();
      continue;
    }
    // Only printable ASCII is taken. Any other key, and any key once the field is full, beeps.
    if (key >= 0x20 && key < 0x7F && length < max_length) {
      char ch = static_cast<char>(key);
      text.push_back(ch);
      con_write(std::string_view(&ch, 1));
      if (length + 1 == max_length) cursor_back(1);
      continue;
    }
    beep();
  }
}

// --- status elements ------------------------------------------------------------------

int show_key_hints(int flags) {
  // The column count uses strlen: a CP932 double-byte character is two bytes and takes two
  // columns, so bytes equal columns.
  Console& c = console();
  bool at_line_start = c.cursor().col == 0;
  int columns = 0;
  for (const KeyHint& hint : kKeyHints) {
    if ((flags & hint.flag) == 0) continue;
    // One blank goes before each hint except the first, and the first also gets one when the
    // cursor is not at column 0.
    if (columns > 0 || !at_line_start) {
      c.write(" ");
      ++columns;
    }
    c.set_colour(hint.attr);
    c.write(hint.text);
    c.set_colour(kAttrDefault);
    columns += static_cast<int>(std::strlen(hint.text));
  }
  return columns;
}

void show_select_prompt(int col, int row, int hints) {
  move_cursor(row, col);
  con_write("選択[ ]");
  show_key_hints(hints);
  // "選択" is two double-byte characters taking four columns, so '[' falls at col + 4 and col + 5 is
  // the blank inside the brackets.
  move_cursor(row, col + 5);
}

std::string working_folder_display() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      return utf8_to_cp932(buffer.data());
    }
    // Only a buffer that is too small is retried, doubling in size. Once the size passes 1 MiB,
    // after a last try with 2 MiB, an empty string is returned.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
}

// When the folder cannot be read, nothing is drawn and the cursor does not move.
void show_working_folder(int col, int row) {
  std::string folder = working_folder_display();
  if (folder.empty()) return;
  move_cursor(row, col);
  con_write("作業フォルダ→");
  set_colour(kAttrBar);
  con_write(folder);
  set_colour(kAttrDefault);
}

void show_output_destination(int col, int row) {
  int kind = out_kind_no();
  move_cursor(row, col);
  con_write("出力先→");
  set_colour(kAttrNotice);
  con_write(destination_name(kind));
  // Only the file destination names its list file.
  if (kind == kOutFile) con_print("（%s）", listfile_as_written().c_str());
  set_colour(kAttrDefault);
}

void show_submenu_header() {
  if (help_file_exists()) show_key_hints(HINT_F1);
  con_write("  ");
}

// --- help page ------------------------------------------------------------------------

std::string help_file_path() {
  // An override set by set_help_file_path replaces the default completely.
  return g_help_path_override.empty() ? program_folder() + kHelpFileName : g_help_path_override;
}

void set_help_file_path(std::string path) { g_help_path_override = std::move(path); }

bool help_file_exists() { return file_exists(help_file_path()); }

void open_help_file() {
  if (!help_file_exists()) return;
  const std::string page = help_file_path();
  // With a desktop session the desktop opens the HTML page; without one it is shown in the pager.
  if (has_graphical_session()) {
    shell_open(page);
    return;
  }
  // Without a desktop the page is read as text (its text form beside it) in the pager.
  std::string text = page;
  // Everything from the last ".html" onward becomes ".txt". If no such file exists, the HTML page
  // itself goes to the pager.
  const std::size_t dot = text.rfind(".html");
  if (dot != std::string::npos) text.replace(dot, std::string::npos, ".txt");
  page_utf8_file(file_exists(text) ? text : page);
}

// Swaps in the new action and hands the old one back, so a caller can restore it later.
std::function<void()> set_help_action(std::function<void()> action) {
  std::function<void()> previous = std::move(g_help_action);
  g_help_action = std::move(action);
  return previous;
}
