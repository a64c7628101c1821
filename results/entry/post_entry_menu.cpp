/*
 * Draws the menu shown after entering times at one relay point and dispatches its keys. [1] gives
 * the relay point's check list, and with offer 2, [2] gives the forced-start entry there; each of
 * these ends the menu. F2 opens the output destination menu and then redraws. An import summary
 * passed in is redrawn under the menu on every pass of the loop.
 */
#include "results/entry/post_entry_menu.h"

#include <algorithm>

#include "results/entry/check_lists.h"
#include "results/entry/time_entry.h"
#include "results/model/event_definition.h"
#include "results/shell/console.h"
#include "results/shell/output_kind.h"
#include "results/shell/sjis.h"
#include "results/shell/stops.h"

namespace {

constexpr int kTakenRow = 12;
constexpr int kRefusedRow = 13;
constexpr int kRefusedCol = 10;
constexpr int kLastRow = 23;

// The import's summary under the menu: the count of times taken, then each group of lines
// with its heading, as many lines as fit, and how many more there are.
void show_import_summary(const ImportSummary& import) {
  move_cursor(kTakenRow, kRefusedCol);
  con_print("タイムを %d 件読み込みました", import.taken);
  const struct {
    const char* heading;
    const std::vector<std::string>& lines;
  } groups[] = {{"取り込めなかった行", import.refused},
                {"取り込んだが確認が必要な行", import.doubtful}};
  int row = kRefusedRow;
  for (const auto& group : groups) {
    // A group with no lines, or with no row left, is skipped; the second group starts on the row
    // after the first one's last.
    if (group.lines.empty() || row > kLastRow) continue;
    move_cursor(row++, kRefusedCol);
    set_colour(kAttrNotice);
    con_print("%s %d 件", group.heading, static_cast<int>(group.lines.size()));
    set_colour(kAttrDefault);
    // Rows left for this group after its heading; when its lines don't all fit, one row is kept
    // for the "more" line. With the heading at row 13, room is 10: 12 lines show 9 followed by ほか
    // 3 件, while exactly 10 lines show all 10.
    const int room = kLastRow - row + 1;
    const int count = static_cast<int>(group.lines.size());
    const int shown = count <= room ? count : std::max(room - 1, 0);
    for (int i = 0; i < shown; ++i) {
      std::string line = group.lines[i];
      strip_newline(line);
      move_cursor(row++, kRefusedCol);
      con_write(cut_text(line, 80 - kRefusedCol - 1));
    }
    if (shown < count && row <= kLastRow) {
      move_cursor(row++, kRefusedCol);
      con_print("ほか %d 件", count - shown);
    }
  }
}

}  // namespace

void post_entry_menu(int offer, int station, const ImportSummary* import) {
  for (;;) {
    clear_screen();
    show_working_folder(0, 2);
    show_output_destination(0, 4);
    move_cursor(6, 10);
    con_print("中継所 %2d : %s", station, event_definition().station_nicknames[station]);
    move_cursor(8, 10);
    con_write("[1] チェックリスト出力");
    if (offer == 2) {
      move_cursor(9, 10);
      con_write("[2] 繰上出発タイム入力");
    }
    if (import) show_import_summary(*import);
    show_select_prompt(10, 11, HINT_ESC | HINT_F2 | HINT_F5);
    const int key = read_key();
    flush_keys();
    if (key == KEY_ESC) return;
    if (key == KEY_F2) {
      run_destination_menu();
      continue;
    }
    if (key == KEY_F5) back_to_main_menu();
    if (key == '1') {
      con_print("%c", key);
      relay_point_check_list(false, false, station);
      return;
    }
    if (key == '2' && offer == 2) {
      con_print("%c", key);
      forced_start_entry(2, station);
      return;
    }
    beep();
  }
}
