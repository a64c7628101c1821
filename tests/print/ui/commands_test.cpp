// The command table: every menu entry, toolbar button, preview key and pop-up entry names a
// row with a handler, and each way of reaching a row runs that row's handler.
#include "print/ui/commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "print/printing/printers.h"
#include "print/ui/feedback.h"
#include "print/ui/preview.h"
#include "print/ui/txp_window.h"
#include "ui_test_support.h"

using namespace txp;
using txp_test::ScratchFolder;
using txp_test::WriteCp932;

namespace {

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    txp_test::SetUpSessionWithPdfPrinter(s_, folder_);
    SetFeedbackHooks([] {}, [](const std::string&, const std::string&) {});
    window_ = std::make_unique<TxpWin>(s_);
    window_->resize(400, 300);
    window_->show();
    std::string text;
    for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\f\n" : "") + std::string("ページ\n本文の行\n");
    WriteCp932(folder_ / "report.txt", text);
    s_.path = (folder_ / "report.txt").string();
    ASSERT_TRUE(window_->LoadDocument(true));
  }
  void TearDown() override {
    s_.run.save_on_exit = false;
    window_.reset();
    SetFeedbackHooks({}, {});
  }

  // Page 5 shown and marked not to print, zoom 150, the preview scrolled to its middle.
  void Reset() {
    window_->SetZoom(false, 150);
    window_->ClearAllMarks();
    window_->ShowPage(4);
    window_->ToggleMark();
    for (QScrollBar* bar : {Horizontal(), Vertical()}) bar->setValue(bar->maximum() / 2);
  }
  QScrollBar* Horizontal() { return window_->preview()->horizontalScrollBar(); }
  QScrollBar* Vertical() { return window_->preview()->verticalScrollBar(); }

  static int Sign(int v) { return (v > 0) - (v < 0); }

  ScratchFolder folder_;
  TxpSession s_;
  std::unique_ptr<TxpWin> window_;
};

// Every action of a menu, with its submenus.
void CollectMenuActions(const QList<QAction*>& actions, std::vector<QAction*>& out) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    if (a->menu()) {
      CollectMenuActions(a->menu()->actions(), out);
    } else {
      out.push_back(a);
    }
  }
}

}  // namespace

TEST_F(CommandsTest, EveryRowIsReachedAndEachWayRunsItsRowsHandler) {
  // What each reachable way to a command does to the window, from Reset()'s state.
  struct Effect {
    int command;
    int page;    // index shown after
    int marked;  // pages marked not to print
    int zoom;
    int scroll_x;  // direction the preview scrolled (a shown page's change resets the scroll)
    int scroll_y;
  };
  const Effect effects[] = {
      {kCommandNextPage, 5, 1, 150, 0, 0},      {kCommandPreviousPage, 3, 1, 150, 0, 0},
      {kCommandFirstPage, 0, 1, 150, 0, 0},     {kCommandLastPage, 11, 1, 150, 0, 0},
      {kCommandTogglePageMark, 4, 0, 150, 0, 0}, {kCommandPrintNoPages, 4, 12, 150, 0, 0},
      {kCommandPrintAllPages, 4, 0, 150, 0, 0}, {kCommandReload, 4, 0, 150, 0, 0},
      {kCommandZoomIn, 4, 1, 160, 0, 0},        {kCommandZoomOut, 4, 1, 140, 0, 0},
      {kCommandScrollLeft, 4, 1, 150, -1, 0},   {kCommandScrollRight, 4, 1, 150, 1, 0},
      {kCommandScrollUp, 4, 1, 150, 0, -1},     {kCommandScrollDown, 4, 1, 150, 0, 1},
  };
  // Commands that open a dialog, a browser or end the window: their dialogs' tests run them.
  const std::set<int> interactive = {kCommandOpen,        kCommandPrint,         kCommandSavePdf,
                                     kCommandEditFile,    kCommandPrinterProperties, kCommandQuit,
                                     kCommandFormats,     kCommandEnvironment,   kCommandHelpContents,
                                     kCommandCommandList, kCommandAbout,         kCommandEraseSettings};

  // The ways to each command: menu entries, toolbar buttons, keys, pop-up entries.
  std::map<int, int> ways;
  std::vector<QAction*> menu_actions;
  CollectMenuActions(window_->menuBar()->actions(), menu_actions);
  ASSERT_FALSE(menu_actions.empty());
  for (QAction* a : menu_actions) {
    const CommandRow* row = FindCommand(a->objectName().toInt());
    ASSERT_NE(row, nullptr) << a->text().toStdString();
    EXPECT_NE(row->handler, nullptr);
    EXPECT_EQ(a->text(), QString(row->menu_text));
    ++ways[row->id];
  }
  int buttons = 0;
  for (QAction* a : window_->findChild<QToolBar*>("1400")->actions()) {
    if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
    const CommandRow* row = FindCommand(a->objectName().toInt());
    ASSERT_NE(row, nullptr) << a->toolTip().toStdString();
    EXPECT_NE(row->handler, nullptr);
    ASSERT_NE(row->tool_tip, nullptr);
    EXPECT_EQ(a->toolTip(), QString(row->tool_tip));
    EXPECT_NE(row->icon, CommandIcon::None);
    EXPECT_FALSE(a->icon().isNull());
    ++ways[row->id];
    ++buttons;
  }
  EXPECT_EQ(buttons, 8);
  for (const KeyCommand& key : PreviewKeys()) {
    const CommandRow* row = FindCommand(key.command);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->handler, nullptr);
    ++ways[row->id];
  }
  for (const PopupCommand& entry : PreviewPopup()) {
    const CommandRow* row = FindCommand(entry.command);
    ASSERT_NE(row, nullptr) << entry.text;
    EXPECT_NE(row->handler, nullptr);
  }

  std::set<int> ids;
  for (const CommandRow& row : CommandTable()) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(ids.insert(row.id).second) << "the id is in the table once";
    EXPECT_EQ(FindCommand(row.id), &row);
    EXPECT_GT(ways[row.id], 0) << "no menu entry, button or key reaches the command";
    const auto effect = std::find_if(std::begin(effects), std::end(effects),
                                     [&](const Effect& e) { return e.command == row.id; });
    EXPECT_NE(effect == std::end(effects), interactive.count(row.id) == 0) << "the command's effect is tested here or by its dialog's tests";
  }

  for (const Effect& e : effects) {
    SCOPED_TRACE(e.command);
    // Each way to the command: its action (menu entry or toolbar button), then each key.
    std::vector<std::function<void()>> routes;
    if (QAction* a = window_->action(e.command); a && !a->text().isEmpty()) routes.push_back([a] { a->trigger(); });
    for (const KeyCommand& key : PreviewKeys()) {
      if (key.command != e.command) continue;
      routes.push_back([this, key] {
        if (key.key != 0) {
          QTest::keyClick(window_->preview(), static_cast<Qt::Key>(key.key));
        } else {
          QTest::keyClick(window_->preview(), key.text[0]);
        }
      });
    }
    ASSERT_FALSE(routes.empty());
    for (const auto& route : routes) {
      Reset();
      const int x = Horizontal()->value(), y = Vertical()->value();
      route();
      EXPECT_EQ(s_.page, e.page);
      EXPECT_EQ(s_.doc.marked_count, e.marked);
      EXPECT_EQ(s_.options.ZoomSize, e.zoom);
      if (e.scroll_x != 0 || e.scroll_y != 0) {
        EXPECT_EQ(Sign(Horizontal()->value() - x), e.scroll_x);
        EXPECT_EQ(Sign(Vertical()->value() - y), e.scroll_y);
      }
    }
  }
}
