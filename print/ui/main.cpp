// txp: lays plain text out into pages, previews and prints them.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "print/ui/command_line.h"
#include "print/ui/feedback.h"
#include "print/ui/startup.h"

namespace {

// Qt's own notes (no runtime folder, unsupported window hints) are noise to an organiser who
// reads what a failed print said; only its critical messages stay.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The folder of the running program file, before Qt is there to say it.
std::string RunningProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tokens(argv + 1, argv + argc);
  if (txp::WantsHelp(tokens)) {
    std::fputs(txp::kUsage, stdout);
    std::printf("手引き: %s/txp.html、man txp\n", RunningProgramFolder().c_str());
  }
  // Printing from a plain terminal (no display at all): Qt's offscreen platform. A PDF is
  // written without any window, display or not.
  const bool no_display = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  if (txp::WantsPdf(tokens) && !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (no_display && !std::getenv("QT_QPA_PLATFORM")) {
    if (!txp::WantsPrint(tokens)) {
      // txp --help from a plain terminal: the usage above is all there is to show.
      if (txp::WantsHelp(tokens)) return 0;
      // Without a display a window cannot be shown; say so instead of Qt aborting.
      std::fprintf(stderr, "TXP: %s\n", txp::kNoDisplayMessage);
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  if (txp::WantsPrint(tokens) || txp::WantsPdf(tokens)) qInstallMessageHandler(QuietQtMessages);
  QApplication app(argc, argv);
  QApplication::setApplicationName("TXP");
  txp::SetHeadless(QGuiApplication::platformName() == "offscreen");
  return txp::RunTxp(tokens, QCoreApplication::applicationDirPath().toStdString());
}
