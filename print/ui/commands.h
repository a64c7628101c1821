// The window's commands: one row per command (id, menu text, tool tip, icon, handler).
// The menus, the toolbar, the preview's keys and its pop-up menu all name commands by id
// and take their texts and actions from this table. The ids are the actions' objectNames.
#pragma once

#include <vector>

namespace txp {

class TxpWin;

enum CommandId : int {
  kCommandOpen = 40001,
  kCommandPrint = 40002,
  kCommandHelpContents = 40003,
  kCommandAbout = 40004,
  kCommandQuit = 40005,
  kCommandFormats = 40006,
  kCommandPrinterProperties = 40023,
  kCommandFirstPage = 40025,
  kCommandLastPage = 40026,
  kCommandPrintAllPages = 40027,
  kCommandPrintNoPages = 40028,
  kCommandEnvironment = 40029,
  kCommandNextPage = 40032,
  kCommandPreviousPage = 40033,
  kCommandTogglePageMark = 40034,
  kCommandEditFile = 40036,
  kCommandReload = 40037,
  kCommandCommandList = 40038,
  kCommandEraseSettings = 40043,
  kCommandZoomIn = 40044,
  kCommandZoomOut = 40045,
  kCommandSavePdf = 40046,
  // Scrolling by a third of the preview: keys only.
  kCommandScrollLeft = 40047,
  kCommandScrollRight = 40048,
  kCommandScrollUp = 40049,
  kCommandScrollDown = 40050,
};

// The toolbar's own controls (objectNames beside the commands' ids).
inline constexpr const char* kFormatListName = "40040";
inline constexpr const char* kPageBoxName = "40041";
inline constexpr const char* kZoomBoxName = "40042";

enum class CommandIcon { None, Open, EditFile, Printer, ZoomOut, ZoomIn, PreviousPage, NextPage, PageMark };

struct CommandRow {
  int id;
  const char* menu_text;  // the action's text (menu entry); nullptr: a key-only command
  const char* tool_tip;   // nullptr: no toolbar button
  CommandIcon icon;
  void (*handler)(TxpWin&);
};

// Every command of the window, each id once.
const std::vector<CommandRow>& CommandTable();
// The row of id, or nullptr.
const CommandRow* FindCommand(int id);

// A key of the preview: by key code, or (key 0) by the text it types.
struct KeyCommand {
  int key;
  const char* text;
  int command;
};
const std::vector<KeyCommand>& PreviewKeys();

// An entry of the preview's right-click menu.
struct PopupCommand {
  const char* text;
  int command;
  bool needs_document;
  bool separator_before;
};
const std::vector<PopupCommand>& PreviewPopup();

}  // namespace txp
