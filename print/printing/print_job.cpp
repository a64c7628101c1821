#include "print/printing/print_job.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <algorithm>
#include <cstdlib>

#include "print/printing/printers.h"
#include "print/printing/qt_canvas.h"

namespace txp {

PrintRequest PrintRequestFromDialog(PrintRangeChoice choice, const std::string& typed_first,
                                    const std::string& typed_last, int current_index,
                                    int page_count, bool overlay) {
  PrintRequest r;
  r.overlay = overlay;
  switch (choice) {
    case PrintRangeChoice::AllPages:
      r.first = 1;
      r.last = page_count;
      break;
    case PrintRangeChoice::ThisPage:
      r.first = r.last = current_index + 1;
      break;
    case PrintRangeChoice::TypedRange:
      r.first = static_cast<int>(std::strtol(typed_first.c_str(), nullptr, 10));
      r.last = static_cast<int>(std::strtol(typed_last.c_str(), nullptr, 10));
      break;
  }
  auto keep = [page_count](int n) {
    if (n <= 0) n = 1;
    if (n > page_count) n = page_count;
    return n;
  };
  r.first = keep(r.first);
  r.last = keep(r.last);
  if (r.last < r.first) std::swap(r.first, r.last);
  return r;
}

bool CheckPagesToPrint(const Document& doc, int first, int last) {
  const int count = static_cast<int>(doc.pages.size());
  for (int n = std::max(first, 1); n <= last && n <= count; ++n)
    if (!(doc.pages[static_cast<size_t>(n - 1)].flags & kPageNoPrint)) return true;
  return false;
}

namespace {

// The state of the sheet across PrintPage calls.
struct SheetState {
  bool document_started = false;  // QPainter::begin done (StartDoc and the first StartPage)
  bool sheet_open = false;        // a page has been started and not yet ended
};

// Draws one page; 0 = skipped (marked), 1 = printed, -1 = starting the page failed.
int PrintPage(QPrinter& printer, QPainter& painter, SheetState& sheet, const Document& doc,
              const PrintFormat& current, int index, bool overlay) {
  const PageRecord& page = doc.pages[static_cast<size_t>(index)];
  if (page.flags & kPageNoPrint) return 0;
  // Each page has its own paper direction (the page format's layout).
  const PrintFormat page_format = PageFormat(current, page);
  if (!(overlay && sheet.sheet_open)) {
    printer.setPageLayout(PageLayoutFor(page_format));
    if (!sheet.document_started) {
      if (!painter.begin(&printer)) return -1;
      sheet.document_started = true;
    } else if (!printer.newPage()) {
      return -1;
    }
    sheet.sheet_open = true;
  }
  painter.save();
  RenderPageOn(painter, GeometryOf(printer), doc, current, index);
  painter.restore();
  return 1;
}

// Hands a finished PDF to the CUPS queue as one job titled job_title; empty on success,
// else the scheduler's reason (the queue refuses jobs, the scheduler does not answer).
std::string SubmitToQueue(const std::string& printer_name, const std::string& pdf_file,
                          const std::string& job_title, const PrintFormat& current) {
  cups_option_t* options = nullptr;
  int count = 0;
  const QString media = PageLayoutFor(current).pageSize().key();
  if (!media.isEmpty()) count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer_name.c_str(), pdf_file.c_str(), job_title.c_str(),
                                 count, options);
  cupsFreeOptions(count, options);
  if (job > 0) return std::string();
  const char* reason = cupsLastErrorString();
  return reason && *reason ? reason : "CUPS did not take the job";
}

}  // namespace

PrintOutcome PrintThread(const Document& doc, const PrintFormat& current, const PrintRequest& request,
                         const PrintTarget& target, const std::string& job_title,
                         const PrintJobHooks& hooks) {
  auto fail = [&hooks](const std::string& reason) {
    if (hooks.failure) hooks.failure(reason);
    return PrintOutcome::Failed;
  };
  // A printer gets a PDF written beside the other temporary files and handed to CUPS as a
  // whole, so that the job carries its title and a refusing queue is known, not guessed.
  const bool to_queue = target.pdf_file.empty();
  QTemporaryDir spool;
  std::string pdf_file = target.pdf_file;
  if (to_queue) {
    const QString name = QString::fromStdString(target.printer_name);
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) return PrintOutcome::NoDevice;
    if (!spool.isValid()) return fail(spool.errorString().toStdString());
    pdf_file = spool.filePath("job.pdf").toStdString();
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf_file));
  printer.setDocName(QString::fromStdString(job_title));
  printer.setCreator("TXP");
  printer.setFullPage(false);

  auto aborted = [&hooks] { return hooks.user_abort && *hooks.user_abort; };
  if (hooks.status) hooks.status(kPrintStatusInit);
  if (hooks.status) hooks.status(kPrintStatusPages);

  QPainter painter;
  SheetState sheet;
  bool failed = false;
  const int count = static_cast<int>(doc.pages.size());
  for (int index = request.first - 1; index <= request.last - 1 && index < count; ++index) {
    if (index < 0) continue;
    if (hooks.pump) hooks.pump();
    if (aborted()) break;
    if (hooks.progress) hooks.progress(index);
    if (PrintPage(printer, painter, sheet, doc, current, index, request.overlay) < 0) {
      failed = true;
      break;
    }
  }
  if (aborted() || failed) {
    if (painter.isActive()) {
      printer.abort();
      painter.end();
    }
    if (aborted()) return PrintOutcome::UserAborted;
    return fail("「" + pdf_file + "」を書き出せません");
  }
  // A job without a printable page sends nothing rather than a blank sheet.
  if (!painter.isActive()) return PrintOutcome::Printed;
  if (!painter.end()) return fail("「" + pdf_file + "」を書き出せません");
  if (!to_queue) return PrintOutcome::Printed;
  const std::string refused = SubmitToQueue(target.printer_name, pdf_file, job_title, current);
  if (!refused.empty()) return fail(target.printer_name + ": " + refused);
  return PrintOutcome::Printed;
}

}  // namespace txp
