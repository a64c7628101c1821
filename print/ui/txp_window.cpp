/*
 * Builds and runs txp's main window: a menu bar, a toolbar with a zoom box, a page box and a
 * format list, a three-part status bar and the preview, all showing the state of the shared
 * TxpSession. Every command is one row of CommandTable. BuildMenu makes one QAction per row, keyed
 * by id, and the menus, toolbar buttons, keys (PreviewKeys) and Command all end in that row's
 * handler. Loading goes through LoadDocument, which lays out the pages and then refreshes zoom,
 * navigation and status; the Refresh methods only copy session state into widgets. Printing and
 * PDF saving share RunPrintJob, which disables the window, pumps events and posts the completion
 * that closes the window under -q. Editors run as child processes that a single-shot timer polls,
 * so a finished one can trigger a reload.
 */
#include "print/ui/txp_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "print/printing/printers.h"
#include "print/ui/command_line.h"
#include "print/ui/commands.h"
#include "print/ui/dialogs.h"
#include "print/ui/editor_command.h"
#include "print/ui/feedback.h"
#include "print/ui/preview.h"
#include "print/ui/settings_dialogs.h"

namespace txp {

namespace {

// Zoom bounds in percent for ZoomSize: SetZoom clamps into them, and RefreshZoomBox disables
// zoom-out at 10 and zoom-in at 200.
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 200;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The number at the start of up to 10 characters of an edit box, as atoi reads it.
int NumberIn(const QLineEdit* box) {
  // Only the first 10 characters are read, and strtol stops at the first non-digit, so "25%" gives
  // 25 and an empty or non-numeric box gives 0; leading whitespace and a sign are accepted.
  return static_cast<int>(std::strtol(box->text().left(10).toStdString().c_str(), nullptr, 10));
}

// "NOTEPAD" of the Windows default template means the desktop's own text editor here.
std::vector<std::string> EditorArguments(const std::string& command) {
  // Only the first token is compared, case-insensitively, so "Notepad.EXE file.txt" becomes
  // xdg-open file.txt, while any other editor's arguments pass unchanged.
  std::vector<std::string> args = SplitCommandLine(command);
  if (!args.empty()) {
    QString program = Q(args[0]).toLower();
    if (program == "notepad" || program == "notepad.exe") args[0] = "xdg-open";
  }
  return args;
}

// A printer drawn in 16 x 16 pixels (paper tray, body, sheet coming out), for desktops
// whose icon theme has no "document-print".
QIcon DrawnPrinterIcon() {
  // The pixmap starts transparent so only the drawn rectangles show; the painter is ended before
  // QIcon takes the pixmap.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 7, 5);                     // the sheet waiting in the tray
  p.setBrush(QColor(0x90, 0x90, 0x98));
  p.drawRect(1, 6, 13, 6);                    // the body
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 7, 5);                    // the printed sheet
  p.setPen(QColor(0x30, 0xA0, 0x30));
  p.drawPoint(12, 8);                         // the power lamp
  p.end();
  return QIcon(pixmap);
}

}  // namespace

// The theme's icon wins; the drawn one is used only when the theme has no document-print.
QIcon PrinterIcon() { return QIcon::fromTheme("document-print", DrawnPrinterIcon()); }

std::string WindowTitleFor(const std::string& path) { return path + " - TXP"; }

// Binds the printer lookups into callbacks, so code holding a PrinterNames can map names to
// indices and back through it.
PrinterNames PrinterListNames() {
  PrinterNames names;
  names.index_by_name = [](const std::string& name) { return PrinterIndexByName(name); };
  names.name_of = [](int index) { return PrinterName(index); };
  return names;
}

// Order matters here: BuildMenu creates every action that BuildToolbar and the Refresh calls index
// into actions_, and the preview exists before anything draws. The window then starts in the
// no-document state.
TxpWin::TxpWin(TxpSession& session) : s_(session) {
  setObjectName("TxpWin");
  setWindowTitle("TXP");
  BuildMenu();
  BuildToolbar();
  auto* bar = new QStatusBar(this);
  bar->setObjectName("1500");
  bar->setSizeGripEnabled(true);
  // The first two labels (page count, mark summary) get fixed widths; width 0 means unfixed, and
  // the third label gets stretch 1 so it fills the rest of the bar.
  const int widths[3] = {120, 180, 0};
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(bar);
    status_[i]->setObjectName(QString("status%1").arg(i));
    if (widths[i]) status_[i]->setFixedWidth(widths[i]);
    bar->addWidget(status_[i], widths[i] ? 0 : 1);
  }
  setStatusBar(bar);
  preview_ = new TxpWinPreview(this, s_);
  setCentralWidget(preview_);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);

  // The saved size is applied first. If the frame then reaches below the screen's usable area, the
  // window moves up by the overhang, but never above y 0. Example: frame bottom 1100, area bottom
  // 1040 and y 100 give a new y of 40.
  resize(s_.options.WinWidth, s_.options.WinHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.bottom() > area.bottom()) move(frame.x(), std::max(0, frame.y() - (frame.bottom() - area.bottom())));
  }
  // The half-second poll runs only while at least one editor process is tracked; EditorTick
  // restarts it.
  editor_timer_.setSingleShot(true);
  editor_timer_.setInterval(500);
  connect(&editor_timer_, &QTimer::timeout, this, &TxpWin::EditorTick);
  // No document yet: the document commands start disabled, and the Refresh calls empty the page
  // box and status labels.
  SetDocumentCommandsEnabled(false);
  RefreshNavigation();
  RefreshZoomBox();
  RefreshStatus();
}

TxpWin::~TxpWin() {
  // Each tracked editor process has its signal connections cut before the list, and each QProcess
  // with it, is destroyed along with the window.
  for (auto& p : editors_) p->disconnect();
}

// Returns nullptr for an id with no action, unlike actions_.at used while building, which throws.
QAction* TxpWin::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void TxpWin::BuildMenu() {
  // Every command gets its action, whether a menu, the toolbar or a key reaches it.
  for (const CommandRow& row : CommandTable()) {
    // Rows with no menu text, such as the scroll commands, still get an action with empty text and
    // an objectName.
    auto* a = new QAction(row.menu_text ? QString(row.menu_text) : QString(), this);
    a->setObjectName(QString::number(row.id));
    const int id = row.id;
    // The id is copied into the lambda, so each action calls Command with its own row's id.
    connect(a, &QAction::triggered, this, [this, id] { Command(id); });
    actions_[row.id] = a;
  }
  // at() throws for an id missing from the table, so a menu entry with no row fails at once
  // instead of adding a null action.
  auto add = [this](QMenu* menu, int id) {
    QAction* a = actions_.at(id);
    menu->addAction(a);
    return a;
  };
  QMenu* file = menuBar()->addMenu("ファイル(&F)");
  add(file, kCommandOpen);
  add(file, kCommandReload);
  add(file, kCommandPrint);
  add(file, kCommandSavePdf);
  add(file, kCommandEditFile);
  add(file, kCommandPrinterProperties);
  file->addSeparator();
  add(file, kCommandQuit);
  // Formats sits directly on the menu bar as an action, with no drop-down.
  menuBar()->addAction(actions_.at(kCommandFormats));
  QMenu* page = menuBar()->addMenu("ページ(&P)");
  add(page, kCommandPreviousPage);
  add(page, kCommandNextPage);
  add(page, kCommandFirstPage);
  add(page, kCommandLastPage);
  page->addSeparator();
  // Checkable so that RefreshNavigation can show whether the current page is marked not to print.
  add(page, kCommandTogglePageMark)->setCheckable(true);
  add(page, kCommandPrintAllPages);
  add(page, kCommandPrintNoPages);
  QMenu* options = menuBar()->addMenu("オプション(&O)");
  add(options, kCommandEnvironment);
  QMenu* help = menuBar()->addMenu("ヘルプ(&H)");
  add(help, kCommandHelpContents);
  add(help, kCommandCommandList);
  add(help, kCommandAbout);
  QMenu* other = help->addMenu("その他");
  add(other, kCommandEraseSettings);
}

// Maps a row's icon kind to a style icon; None gives an empty icon.
QIcon TxpWin::IconFor(CommandIcon icon) const {
  QStyle* st = style();
  switch (icon) {
    case CommandIcon::Open: return st->standardIcon(QStyle::SP_DialogOpenButton);
    case CommandIcon::EditFile: return st->standardIcon(QStyle::SP_FileDialogDetailedView);
    case CommandIcon::Printer: return PrinterIcon();
    case CommandIcon::ZoomOut: return st->standardIcon(QStyle::SP_ArrowDown);
    case CommandIcon::ZoomIn: return st->standardIcon(QStyle::SP_ArrowUp);
    case CommandIcon::PreviousPage: return st->standardIcon(QStyle::SP_ArrowBack);
    case CommandIcon::NextPage: return st->standardIcon(QStyle::SP_ArrowForward);
    case CommandIcon::PageMark: return st->standardIcon(QStyle::SP_DialogNoButton);
    case CommandIcon::None: break;
  }
  return QIcon();
}

void TxpWin::BuildToolbar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName("1400");
  bar->setMovable(false);
  bar->setIconSize(QSize(16, 16));
  addToolBar(bar);
  // The button reuses the action from BuildMenu, so its enabled state and handler are shared with
  // the menu; only the icon and tool tip are added. Each id passed must have a row, since
  // FindCommand's result is used directly.
  auto button = [&](int id) {
    const CommandRow& row = *FindCommand(id);
    QAction* a = actions_.at(id);
    a->setIcon(IconFor(row.icon));
    a->setToolTip(row.tool_tip);
    bar->addAction(a);
  };
  auto font_for = [](QWidget* w) {
    QFont f("IPAPGothic");
    f.setPixelSize(12);
    w->setFont(f);
  };
  bar->addSeparator();
  button(kCommandOpen);
  button(kCommandEditFile);
  bar->addSeparator();
  button(kCommandPrint);
  bar->addSeparator();
  button(kCommandZoomOut);
  zoom_box_ = new QLineEdit(bar);
  zoom_box_->setObjectName(kZoomBoxName);
  zoom_box_->setFixedWidth(48);
  font_for(zoom_box_);
  bar->addWidget(zoom_box_);
  button(kCommandZoomIn);
  bar->addSeparator();
  button(kCommandPreviousPage);
  page_box_ = new QLineEdit(bar);
  page_box_->setObjectName(kPageBoxName);
  page_box_->setFixedWidth(48);
  font_for(page_box_);
  bar->addWidget(page_box_);
  button(kCommandNextPage);
  bar->addSeparator();
  button(kCommandTogglePageMark);
  bar->addSeparator();
  format_list_ = new QComboBox(bar);
  format_list_->setObjectName(kFormatListName);
  format_list_->setFixedWidth(200);
  font_for(format_list_);
  bar->addWidget(format_list_);
  // Must follow the creation of format_list_, which FillFormatList fills.
  FillFormatList();

  connect(zoom_box_, &QLineEdit::returnPressed, this, [this] {
    const int zoom = NumberIn(zoom_box_);
    // The zoom change is queued rather than run inside the returnPressed handler, and the text is
    // selected so the next typing replaces it. Example: typing 250 queues SetZoom(false, 250),
    // which clamps to 200.
    QMetaObject::invokeMethod(this, [this, zoom] { SetZoom(false, zoom); }, Qt::QueuedConnection);
    zoom_box_->selectAll();
  });
  connect(page_box_, &QLineEdit::returnPressed, this, [this] {
    // The box counts pages from 1, so one is taken off; an empty or non-numeric box gives -1,
    // which ShowPage answers with a beep.
    const int index = NumberIn(page_box_) - 1;
    QMetaObject::invokeMethod(this, [this, index] { ShowPage(index); }, Qt::QueuedConnection);
    page_box_->selectAll();
  });
  // activated fires only on a user's choice, so setting the index in FillFormatList or ApplyFormat
  // does not re-enter ApplyFormat.
  connect(format_list_, &QComboBox::activated, this, [this](int index) { ApplyFormat(index); });
}

void TxpWin::FillFormatList() {
  format_list_->clear();
  for (const std::string& name : FormatNames(s_.formats)) format_list_->addItem(Q(name));
  // After the rebuild, the selection follows the session's current format.
  format_list_->setCurrentIndex(CurrentFormatIndex(s_.formats));
}

void TxpWin::SetDocumentCommandsEnabled(bool enabled) {
  // Previous/next page and the zoom buttons are left out; RefreshNavigation and RefreshZoomBox set
  // those from the page and the zoom.
  for (int id : {kCommandEditFile, kCommandReload, kCommandPrint, kCommandSavePdf, kCommandFirstPage, kCommandLastPage,
                 kCommandTogglePageMark, kCommandPrintAllPages, kCommandPrintNoPages})
    actions_[id]->setEnabled(enabled);
}

void TxpWin::RefreshStatus() {
  if (s_.doc.loaded) {
    // The first label shows the page count, the second either how many pages are marked not to
    // print or that all pages print.
    status_[0]->setText(QString("全%1ページ").arg(s_.doc.pages.size()));
    status_[1]->setText(s_.doc.marked_count > 0 ? QString("%1ページ印刷しない").arg(s_.doc.marked_count)
                                                : QString("全ページ印刷する"));
  } else {
    status_[0]->clear();
    status_[1]->clear();
  }
}

void TxpWin::RefreshNavigation() {
  // With no document the count is 0, so navigation is disabled and the page box emptied without
  // reading s_.page.
  const int count = s_.doc.loaded ? static_cast<int>(s_.doc.pages.size()) : 0;
  if (count == 0) {
    page_box_->clear();
    for (int id : {kCommandPreviousPage, kCommandNextPage}) actions_[id]->setEnabled(false);
    actions_[kCommandTogglePageMark]->setChecked(false);
    return;
  }
  // s_.page is zero-based and the box shows it plus one; previous and next are enabled only when a
  // page exists in that direction. s_.page must lie within the pages, since it indexes them below.
  page_box_->setText(QString::number(s_.page + 1));
  actions_[kCommandPreviousPage]->setEnabled(s_.page > 0);
  actions_[kCommandNextPage]->setEnabled(s_.page < count - 1);
  // The toggle's check state follows the current page's kPageNoPrint bit.
  actions_[kCommandTogglePageMark]->setChecked(s_.doc.pages[static_cast<size_t>(s_.page)].flags & kPageNoPrint);
}

void TxpWin::RefreshZoomBox() {
  zoom_box_->setText(QString::number(s_.options.ZoomSize));
  const bool loaded = s_.doc.loaded;
  // With no document both zoom buttons are disabled; otherwise each is disabled at its own bound.
  actions_[kCommandZoomOut]->setEnabled(loaded && s_.options.ZoomSize > kZoomMin);
  actions_[kCommandZoomIn]->setEnabled(loaded && s_.options.ZoomSize < kZoomMax);
}

bool TxpWin::LoadDocument(bool first_page) {
  // An empty path counts as CannotOpen without any read.
  const LoadResult result = s_.path.empty() ? LoadResult::CannotOpen : LoadText(s_.doc, s_.path, s_.working);
  if (result == LoadResult::Ok) {
    // Pages are laid out with the working format, so a format change takes effect only through a
    // new load.
    BuildPages(s_.doc, s_.working);
    setWindowTitle(Q(WindowTitleFor(s_.path)));
    SetDocumentCommandsEnabled(true);
    const int count = static_cast<int>(s_.doc.pages.size());
    // Keeping the page clamps it to the new count: page index 7 in a file that now has 5 pages
    // becomes 4, the last; with 0 pages it becomes 0.
    s_.page = first_page ? 0 : std::clamp(s_.page, 0, std::max(0, count - 1));
    RefreshZoomBox();
    RedrawPreview(false);
  } else {
    // Only CannotOpen shows a message; any other failure resets silently. Either way the document
    // is emptied, so no stale pages are shown or printed.
    if (result == LoadResult::CannotOpen) ShowMessage(this, LoadFailureMessage(s_.path));
    s_.doc.loaded = false;
    s_.doc.pages.clear();
    s_.doc.marked_count = 0;
    s_.page = 0;
    setWindowTitle("TXP");
    SetDocumentCommandsEnabled(false);
    RefreshNavigation();
    RefreshZoomBox();
    preview_->Clear();
  }
  RefreshStatus();
  return result == LoadResult::Ok;
}

void TxpWin::RedrawPreview(bool first_page) {
  // With nothing to show, only the preview is cleared; the zoom and navigation widgets stay as
  // they are.
  if (!s_.doc.loaded || s_.doc.pages.empty()) {
    preview_->Clear();
    return;
  }
  if (first_page) s_.page = 0;
  // The scroll returns to the origin before drawing, since zoom or format may have changed the
  // page's size.
  preview_->ResetScroll();
  RefreshZoomBox();
  RefreshNavigation();
  preview_->DrawPage();
}

void TxpWin::ShowPage(int index) {
  const int count = s_.doc.loaded ? static_cast<int>(s_.doc.pages.size()) : 0;
  // Rejects anything outside 0..count-1, which is every index when no document is loaded.
  if (index < 0 || index >= count) {
    Beep();
    return;
  }
  s_.page = index;
  RefreshNavigation();
  preview_->DrawPage();
}

void TxpWin::NextPage() {
  // Bounds are checked here too, so next and previous do nothing at the ends instead of beeping as
  // ShowPage would.
  if (s_.doc.loaded && s_.page < static_cast<int>(s_.doc.pages.size()) - 1) ShowPage(s_.page + 1);
}

void TxpWin::PreviousPage() {
  if (s_.doc.loaded && s_.page > 0) ShowPage(s_.page - 1);
}

void TxpWin::FirstPage() {
  if (s_.doc.loaded && !s_.doc.pages.empty()) ShowPage(0);
}

void TxpWin::LastPage() {
  if (s_.doc.loaded && !s_.doc.pages.empty()) ShowPage(static_cast<int>(s_.doc.pages.size()) - 1);
}

void TxpWin::SetZoom(bool relative, int value) {
  if (s_.doc.loaded) {
    const int before = s_.options.ZoomSize;
    // relative adds value to the current zoom, otherwise value replaces it; either way the result
    // is clamped to 10..200. Example: 195 + 10 gives 200, and an absolute 5 gives 10.
    const int zoom = std::clamp(relative ? before + value : value, kZoomMin, kZoomMax);
    s_.options.ZoomSize = zoom;
    // The page is redrawn only on a real change, but the box below is always rewritten, which also
    // replaces an out-of-range number typed into it.
    if (zoom != before) RedrawPreview(false);
  }
  RefreshZoomBox();
}

void TxpWin::ToggleMark() {
  if (!s_.doc.loaded || s_.doc.pages.empty()) return;
  TogglePageMark(s_.doc, s_.page);
  RefreshNavigation();
  // Only the viewport repaints, since the layout is unchanged and only the page's mark differs.
  preview_->viewport()->update();
  RefreshStatus();
}

void TxpWin::MarkAllPages() {
  if (!s_.doc.loaded) return;
  // Qualified so that it calls the free function of the same name, not this method.
  txp::MarkAllPages(s_.doc);
  RedrawPreview(false);
  RefreshStatus();
}

void TxpWin::ClearAllMarks() {
  if (!s_.doc.loaded) return;
  ClearAllPageMarks(s_.doc);
  RedrawPreview(false);
  RefreshStatus();
}

void TxpWin::ApplyFormat(int index) {
  SetCurrentFormatIndex(s_.formats, index);
  // The index is read back through CurrentFormatIndex rather than taken from the argument, so the
  // format used is the one the session settled on.
  PrintFormat& format = s_.formats.formats[static_cast<size_t>(CurrentFormatIndex(s_.formats))];
  SetMarginLimits(format);
  // s_.working is a copy: loading and printing use it, while edits go to the stored format in
  // s_.formats.
  s_.working = format;
  // The combo box is set only when it differs, which covers calls from -s and the dialogs, where
  // the list was not the source.
  if (format_list_->currentIndex() != CurrentFormatIndex(s_.formats))
    format_list_->setCurrentIndex(CurrentFormatIndex(s_.formats));
  if (s_.doc.loaded) LoadDocument(false);  // read again: a changed YenCmd takes effect
  RedrawPreview(false);
  RefreshStatus();
}

std::string TxpWin::StartEditor() {
  const int line = s_.doc.loaded && !s_.doc.pages.empty() ? s_.doc.pages[static_cast<size_t>(s_.page)].source_line : 1;
  const std::string command = BuildEditorCommand(s_.options.Editor, s_.path, line);
  // An unset editor, an empty path, an empty split command or a process not started within 5
  // seconds all end in the error message that shows the command built.
  if (!s_.options.Editor.empty() && !s_.path.empty()) {
    const std::vector<std::string> args = EditorArguments(command);
    if (!args.empty()) {
      auto process = std::make_unique<QProcess>();
      QStringList rest;
      for (std::size_t i = 1; i < args.size(); ++i) rest << Q(args[i]);
      process->setProgram(Q(args[0]));
      process->setArguments(rest);
      // ForwardedChannels lets the editor write to txp's own standard output and error.
      process->setProcessChannelMode(QProcess::ForwardedChannels);
      process->start();
      if (process->waitForStarted(5000)) {
        const bool was_empty = editors_.empty();
        editors_.push_back(std::move(process));
        // Only the first tracked editor starts the poll; while others exist the timer is running
        // or EditorTick restarts it.
        if (was_empty) editor_timer_.start();
        return command;
      }
    }
  }
  ShowMessage(this, command, "編集できません", MessageIcon::Error);
  return command;
}

void TxpWin::EditorTick() {
  // Stopped while the list is scanned, and restarted at the end only if editors remain.
  editor_timer_.stop();
  for (auto it = editors_.begin(); it != editors_.end(); ++it) {
    if ((*it)->state() == QProcess::NotRunning) {
      // At most one finished editor is removed per tick; the loop stops right after erase, and any
      // other finished editor goes on a later tick.
      editors_.erase(it);
      // The editor ended: reload when asked to (also when the last load failed, since the
      // editor may just have written the file).
      QMetaObject::invokeMethod(this, [this] {
        // Queued, so it runs after this tick returns, and AutoReload is read at that moment.
        if (s_.options.AutoReload == 1) LoadDocument(false);
      }, Qt::QueuedConnection);
      break;
    }
  }
  if (!editors_.empty()) editor_timer_.start();
}

PrintOutcome TxpWin::RunPrintJob(const PrintRequest& request) {
  std::string reason;
  PrintTarget target = s_.print_target;
  // With neither a PDF file nor a printer named, the job goes to the working format's printer.
  if (target.pdf_file.empty() && target.printer_name.empty()) target.printer_name = PrinterName(s_.working.printer);
  auto dialog = std::make_unique<ProgressDialog>(this, request.first, request.last);
  // Without a display the dialog stays hidden, but it still exists for its abort flag and the
  // hooks.
  if (!Headless()) dialog->show();
  // Menu, toolbars and preview are disabled because the pump hook lets window events through
  // between pages.
  menuBar()->setEnabled(false);
  for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(false);
  preview_->setEnabled(false);
  PrintJobHooks hooks;
  // The hooks capture dialog and reason by reference, so they are valid only during PrintThread;
  // the dialog is reset only after it returns.
  hooks.status = [&dialog](const std::string& text) { dialog->SetText(text); };
  hooks.progress = [&dialog](int index) { dialog->SetProgress(index); };
  hooks.pump = [] { QCoreApplication::processEvents(); };
  hooks.user_abort = dialog->abort_flag();
  hooks.failure = [&reason](const std::string& why) { reason = why; };
  // The job pumps window events between pages, where an editor's end may reload the file or
  // a format change lay it out again: the job prints the pages as they were when it began.
  const Document pages = s_.doc;
  const PrintFormat format = s_.working;
  // While set, closeEvent ignores every close request.
  printing_ = true;
  // A session job title names the job; otherwise the document path does.
  const std::string title = s_.job_title.empty() ? s_.path : s_.job_title;
  const PrintOutcome outcome = PrintThread(pages, format, request, target, title, hooks);
  printing_ = false;
  menuBar()->setEnabled(true);
  for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(true);
  preview_->setEnabled(true);
  dialog.reset();
  last_print_ = outcome;
  // NoDevice returns before the completion is posted; last_print_ already holds the outcome for
  // the start-up code.
  if (outcome == PrintOutcome::NoDevice) {
    ShowMessage(this, "PrintThread(): CreateDC() failed", "What !");
    // Without a completion -q would never end the program, which nobody could then close
    // on a machine without a display: end it anyway.
    if (s_.command_options & kOptionQuit) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    return outcome;
  }
  // The scheduler's or the system's reason follows the notice, so the organiser learns why.
  if (outcome == PrintOutcome::Failed)
    ShowNoticeDialog(this, "122", "TXP", reason.empty() ? kCouldNotPrint : std::string(kCouldNotPrint) + "\n" + reason,
                     "ｷｬﾝｾﾙ");
  // Posted rather than called, so RunPrintJob returns its outcome before a -q close runs.
  QMetaObject::invokeMethod(this, &TxpWin::PrintingFinished, Qt::QueuedConnection);
  return outcome;
}

void TxpWin::PrintingFinished() {
  // Under -q the window closes after a job; SavePdf clears the options for its own job so a PDF
  // save never reaches this close.
  if (s_.command_options & kOptionQuit) close();
}

void TxpWin::PrintFromMenu() {
  if (!s_.doc.loaded) return;
  const int count = static_cast<int>(s_.doc.pages.size());
  // The dialog starts from the current page and the working format's printer.
  PrintDialog dialog(this, count, s_.page, PrinterName(s_.working.printer));
  if (dialog.exec() != QDialog::Accepted) return;
  const PrintRequest request = dialog.Request();
  // When CheckPagesToPrint rejects the chosen range, a notice is shown and nothing is printed.
  if (!CheckPagesToPrint(s_.doc, request.first, request.last)) {
    ShowNoticeDialog(this, "131", "TXP", kNoPagesToPrint, "ｷｬﾝｾﾙ");
    return;
  }
  RunPrintJob(request);
}

void TxpWin::SavePdfFromMenu() {
  if (!s_.doc.loaded) return;
  // Suggests the document's name with .pdf in the document's folder: /a/b/notes.txt suggests
  // /a/b/notes.pdf.
  const QString suggested = QFileInfo(Q(s_.path)).completeBaseName() + ".pdf";
  const QString file = QFileDialog::getSaveFileName(this, "PDFに保存", QFileInfo(Q(s_.path)).dir().filePath(suggested),
                                                    "PDF (*.pdf)");
  if (file.isEmpty()) return;
  SavePdf(file.toStdString());
}

PrintOutcome TxpWin::SavePdf(const std::string& pdf_file) {
  // Target and command options are replaced for this job and restored after it, so a PDF save does
  // not change where later prints go.
  const PrintTarget saved = s_.print_target;
  s_.print_target = PrintTarget{};
  s_.print_target.pdf_file = pdf_file;
  PrintRequest request;
  request.first = 1;
  // The request covers pages 1 through the page count.
  request.last = static_cast<int>(s_.doc.pages.size());
  const int options = s_.command_options;
  s_.command_options = 0;  // saving a PDF never closes the window
  const PrintOutcome outcome = RunPrintJob(request);
  s_.command_options = options;
  s_.print_target = saved;
  return outcome;
}

void TxpWin::OpenDialog() {
  const QString file = QFileDialog::getOpenFileName(this, "ファイルを開く", Q(s_.options.CurDir), "全てのﾌｧｲﾙ (*)");
  if (file.isEmpty()) return;
  s_.path = file.toStdString();
  // The chosen file's folder becomes the next open dialog's starting folder.
  s_.options.CurDir = QFileInfo(file).absolutePath().toStdString();
  LoadDocument(true);
}

void TxpWin::EraseAllSettings() {
  EraseStoredSettings(s_.store);
  // Turning saving off keeps closeEvent from writing the erased settings back.
  s_.run.save_on_exit = false;
  close();
}

void TxpWin::Command(int id) {
  // An id with no row does nothing.
  if (const CommandRow* row = FindCommand(id)) row->handler(*this);
}

void TxpWin::ScrollPreviewByThirds(int thirds_x, int thirds_y) {
  const QSize client = preview_->viewport()->size();
  // Moves a third of the viewport per step: a 600-pixel-wide viewport scrolls 200 pixels per arrow
  // key.
  preview_->ScrollBy(thirds_x * client.width() / 3, thirds_y * client.height() / 3);
}

void TxpWin::EditPrinterProperties() {
  PrintFormat& format = s_.formats.formats[static_cast<size_t>(CurrentFormatIndex(s_.formats))];
  // Only an accepted properties dialog reapplies the format, which copies it into s_.working and
  // reloads.
  if (txp::ShowPrinterProperties(format, this)) ApplyFormat(CurrentFormatIndex(s_.formats));
}

void TxpWin::EditFormats() {
  // The list is rebuilt and the current format reapplied, since the dialog may have changed the
  // formats and which one is current.
  FormatListDialog(this, s_);
  FillFormatList();
  ApplyFormat(CurrentFormatIndex(s_.formats));
}

void TxpWin::EditEnvironment() {
  // The preview is redrawn only when the sheet reports a change.
  if (EnvironmentSheet(this, s_.options, s_.help_file)) RedrawPreview(false);
}

void TxpWin::ReloadDocument() {
  if (s_.doc.loaded) LoadDocument(false);
}

// The help file opens with the desktop's handler for its type.
void TxpWin::OpenHelp() { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(s_.help_file))); }

void TxpWin::HandleKey(QKeyEvent* event) {
  for (const KeyCommand& key : PreviewKeys()) {
    // A row with key 0 matches on the typed text instead; the first matching row runs, and an
    // unmatched key is ignored so it can pass on to the parent widget.
    if (key.key != 0 ? event->key() == key.key : event->text() == key.text) {
      Command(key.command);
      return;
    }
  }
  event->ignore();
}

// Built once, on first use; FindCommand returns the first row for an id. Being a friend of TxpWin
// lets the handlers call its private methods.
const std::vector<CommandRow>& CommandTable() {
  using W = TxpWin;
  static const std::vector<CommandRow> table = {
      {kCommandOpen, "開く(&O)...", "開く", CommandIcon::Open, [](W& w) { w.OpenDialog(); }},
      {kCommandReload, "再読込(&R)", nullptr, CommandIcon::None, [](W& w) { w.ReloadDocument(); }},
      {kCommandPrint, "印刷(&P)...", "印刷", CommandIcon::Printer, [](W& w) { w.PrintFromMenu(); }},
      {kCommandSavePdf, "PDFに保存(&D)...", nullptr, CommandIcon::None, [](W& w) { w.SavePdfFromMenu(); }},
      {kCommandEditFile, "ファイルの編集(&E)", "ファイルの編集", CommandIcon::EditFile, [](W& w) { w.StartEditor(); }},
      {kCommandPrinterProperties, "プリンタのプロパティ(&S)...", nullptr, CommandIcon::None,
       [](W& w) { w.EditPrinterProperties(); }},
      {kCommandQuit, "終了(&X)", nullptr, CommandIcon::None, [](W& w) { w.close(); }},
      {kCommandFormats, "書式(&S)", nullptr, CommandIcon::None, [](W& w) { w.EditFormats(); }},
      {kCommandPreviousPage, "前のページへ(&P)", "前ページ", CommandIcon::PreviousPage, [](W& w) { w.PreviousPage(); }},
      {kCommandNextPage, "次のページへ(&N)", "次ページ", CommandIcon::NextPage, [](W& w) { w.NextPage(); }},
      {kCommandFirstPage, "先頭のページへ(&T)", nullptr, CommandIcon::None, [](W& w) { w.FirstPage(); }},
      {kCommandLastPage, "最後のページへ(&B)", nullptr, CommandIcon::None, [](W& w) { w.LastPage(); }},
      {kCommandTogglePageMark, "このページを印刷する／しない(&E)", "このページは印刷しない", CommandIcon::PageMark,
       [](W& w) { w.ToggleMark(); }},
      {kCommandPrintAllPages, "全ページ印刷する(&A)", nullptr, CommandIcon::None, [](W& w) { w.ClearAllMarks(); }},
      {kCommandPrintNoPages, "全ページ印刷しない(&X)", nullptr, CommandIcon::None, [](W& w) { w.MarkAllPages(); }},
      {kCommandEnvironment, "環境設定(&S)", nullptr, CommandIcon::None, [](W& w) { w.EditEnvironment(); }},
      {kCommandHelpContents, "目次(&C)", nullptr, CommandIcon::None, [](W& w) { w.OpenHelp(); }},
      {kCommandCommandList, "コマンド一覧(&L)", nullptr, CommandIcon::None, [](W& w) { ShowCommandListDialog(&w); }},
      {kCommandAbout, "TXPについて(&A)...", nullptr, CommandIcon::None, [](W& w) { ShowAboutDialog(&w); }},
      {kCommandEraseSettings, "全設定の消去...", nullptr, CommandIcon::None,
       [](W& w) { if (ConfirmEraseSettings(&w)) w.EraseAllSettings(); }},
      {kCommandZoomIn, "拡大表示", "拡大表示", CommandIcon::ZoomIn, [](W& w) { w.SetZoom(true, 10); }},
      {kCommandZoomOut, "縮小表示", "縮小表示", CommandIcon::ZoomOut, [](W& w) { w.SetZoom(true, -10); }},
      {kCommandScrollLeft, nullptr, nullptr, CommandIcon::None, [](W& w) { w.ScrollPreviewByThirds(-1, 0); }},
      {kCommandScrollRight, nullptr, nullptr, CommandIcon::None, [](W& w) { w.ScrollPreviewByThirds(1, 0); }},
      {kCommandScrollUp, nullptr, nullptr, CommandIcon::None, [](W& w) { w.ScrollPreviewByThirds(0, -1); }},
      {kCommandScrollDown, nullptr, nullptr, CommandIcon::None, [](W& w) { w.ScrollPreviewByThirds(0, 1); }},
  };
  return table;
}

// Linear search through the table; nullptr for an unknown id.
const CommandRow* FindCommand(int id) {
  for (const CommandRow& row : CommandTable())
    if (row.id == id) return &row;
  return nullptr;
}

const std::vector<KeyCommand>& PreviewKeys() {
  // Key codes before typed texts: an arrow key types no text.
  static const std::vector<KeyCommand> keys = {
      {Qt::Key_PageUp, nullptr, kCommandPreviousPage}, {Qt::Key_PageDown, nullptr, kCommandNextPage},
      {Qt::Key_Left, nullptr, kCommandScrollLeft},     {Qt::Key_Right, nullptr, kCommandScrollRight},
      {Qt::Key_Up, nullptr, kCommandScrollUp},         {Qt::Key_Down, nullptr, kCommandScrollDown},
      {0, "+", kCommandZoomIn},                        {0, "-", kCommandZoomOut},
  };
  return keys;
}

const std::vector<PopupCommand>& PreviewPopup() {
  // Entries for the preview's pop-up menu, each naming its command by id.
  static const std::vector<PopupCommand> entries = {
      {"印刷...", kCommandPrint, true, false},
      {"書式...", kCommandFormats, false, false},
      {"終了", kCommandQuit, false, true},
  };
  return entries;
}

void TxpWin::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

void TxpWin::closeEvent(QCloseEvent* event) {
  // The window is disabled while a job runs: only the progress dialog takes input.
  if (printing_) {
    event->ignore();
    return;
  }
  if (s_.run.save_on_exit) {
    // The restored geometry is saved, so a maximized or minimized window stores its normal size.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    s_.options.WinWidth = normal.width();
    s_.options.WinHeight = normal.height();
    // Only an unwritable settings file is reported; the window closes either way.
    if (SaveSettings(s_.options, s_.formats, s_.run, s_.printers, s_.store) == SaveResult::IniNotWritable)
      ShowMessage(this, kIniNotWritableMessage);
  }
  event->accept();
}

void TxpWin::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

void TxpWin::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags carrying URLs are accepted; dropEvent then decides whether to use them.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TxpWin::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first URL is used, and a non-local one is ignored.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  s_.path = urls.first().toLocalFile().toStdString();
  LoadDocument(true);
}

}  // namespace txp
