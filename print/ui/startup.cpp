#include "print/ui/startup.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "print/printing/printers.h"
#include "print/ui/command_line.h"
#include "print/ui/dialogs.h"
#include "print/ui/feedback.h"
#include "print/ui/session.h"
#include "print/ui/txp_window.h"

namespace txp {

bool WantsPrint(const std::vector<std::string>& tokens) {
  for (const std::string& t : tokens) {
    const QString lowered = QString::fromStdString(t).toLower();
    if (lowered == "-p" || lowered == "--print") return true;
  }
  return false;
}

bool WantsPdf(const std::vector<std::string>& tokens) {
  for (const std::string& t : tokens)
    if (QString::fromStdString(t).toLower() == "--pdf") return true;
  return false;
}

bool WantsHelp(const std::vector<std::string>& tokens) {
  for (const std::string& t : tokens) {
    const QString lowered = QString::fromStdString(t).toLower();
    if (lowered == "-h" || lowered == "--help") return true;
  }
  return false;
}

namespace {

void OpenHelp(const TxpSession& s) { QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(s.help_file))); }

}  // namespace

int RunTxp(const std::vector<std::string>& tokens, const std::filesystem::path& program_folder) {
  const bool to_pdf = WantsPdf(tokens);
  // Whoever asked for a print or a PDF is a program waiting for the exit code: it gets the
  // reason of a failure on standard error as well.
  SetMessagesToStandardError(to_pdf || WantsPrint(tokens));
  // A PDF needs no printer: the printer list is not even asked for (CUPS may be slow or
  // absent), and formats keep whatever printer they name for the next windowed run.
  if (to_pdf) SetPrinterList({}, std::string());
  if (EnumPrinterList() == 0 && !to_pdf) {
    ShowNoticeDialog(nullptr, "119", "TXP", kNoPrinter, "終了");
    // A caller that asked for printing must not take this for success.
    return WantsPrint(tokens) ? 1 : 0;
  }
  TxpSession s;
  s.store = DefaultStoreLocations(program_folder);
  s.printers = PrinterListNames();
  s.help_file = (program_folder / "txp.html").string();
  LoadSettings(s.options, s.formats, s.printers, s.store);
  if (FormatCount(s.formats) == 0) {
    PrintFormat first = DefaultPrintFormat(std::max(0, DefaultPrinterIndex()));
    first.SetName = kInitialFormatName;
    AppendFormat(s.formats, first);
    SetCurrentFormatIndex(s.formats, 0);
  }

  TxpWin window(s);
  if (!to_pdf) window.show();
  std::unique_ptr<QDialog> gathering = ShowGatheringPrinterInfo(&window);
  for (PrintFormat& format : s.formats.formats) {
    // A PDF page has no unprintable edge.
    if (to_pdf) {
      SetMarginLimitsFrom(format, NominalGeometry(format));
    } else {
      SetMarginLimits(format);
    }
    ClampFormat(format);
  }
  window.ApplyFormat(CurrentFormatIndex(s.formats));

  const CommandLine command = ParseCommandLine(tokens, s.formats);
  if (!Headless())
    for (int i = 0; i < command.help_requests; ++i) OpenHelp(s);
  bool print_failed = false;
  if (!command.ok) {
    ShowMessage(&window, command.message);
    // A caller that asked for printing must not take the refused command line for success.
    print_failed = WantsPrint(tokens);
    if (to_pdf) return 1;  // no window was shown: nothing to wait for
  } else {
    s.command_options = command.options;
    s.job_title = command.title;
    if (command.format_index >= 0) window.ApplyFormat(command.format_index);
    if (!command.path.empty()) {
      s.path = command.path;
      window.LoadDocument(true);
    }
    if (!command.pdf_file.empty()) {
      // --pdf: every page that is not marked, as printing would send it; then the end.
      gathering.reset();
      if (!s.doc.loaded) {
        if (command.path.empty()) ShowMessage(&window, "ファイル名が指定されていません.");
        return 1;
      }
      s.print_target.pdf_file = command.pdf_file;
      PrintRequest request;
      request.first = 1;
      request.last = static_cast<int>(s.doc.pages.size());
      s.command_options = 0;  // no completion handling: the program ends here
      return window.RunPrintJob(request) == PrintOutcome::Printed ? 0 : 1;
    }
    if (command.options & kOptionPrint) {
      PrintRequest request;
      request.first = 1;
      request.last = static_cast<int>(s.doc.pages.size());
      // The job runs even without a document; it then has no page.
      const PrintOutcome outcome = window.RunPrintJob(request);
      print_failed = outcome != PrintOutcome::Printed || !s.doc.loaded;
    }
  }
  gathering.reset();
  // Without a display nobody can see or close the window: a run that does not close by itself
  // after printing (-p -q) ends once started, saving the settings as on any exit.
  const bool closes_itself = command.ok && (command.options & kOptionPrint) && (command.options & kOptionQuit);
  if (Headless() && !closes_itself) QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection);
  const int code = QApplication::exec();
  return print_failed ? 1 : code;
}

}  // namespace txp
