/*
 * Routes beeps and messages through file-level state. Test hooks, when set, replace the beep and
 * every message entirely; otherwise a message goes to standard error when headless or when asked,
 * and a Qt box is shown only when not headless. The flags are read on each call, so a change takes
 * effect from the next message on.
 */
#include "print/ui/feedback.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QString>
#include <cstdio>

namespace txp {

namespace {
bool g_headless = false;
bool g_to_stderr = false;
BeepHook g_beep;
MessageHook g_message;
}  // namespace

bool Headless() { return g_headless; }
void SetMessagesToStandardError(bool on) { g_to_stderr = on; }
void SetHeadless(bool headless) { g_headless = headless; }

void SetFeedbackHooks(BeepHook beep, MessageHook message) {
  g_beep = std::move(beep);
  g_message = std::move(message);
}

// A set hook replaces the system beep entirely.
void Beep() {
  if (g_beep) {
    g_beep();
    return;
  }
  QApplication::beep();
}

// With a message hook nothing is printed to standard error either. Headless, the text goes only to
// standard error and no box is built.
void ShowMessage(QWidget* parent, const std::string& text, const std::string& caption, MessageIcon icon) {
  if (g_message) {
    g_message(text, caption);
    return;
  }
  if (g_headless || g_to_stderr) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  if (g_headless) return;
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromStdString(caption));
  box.setText(QString::fromStdString(text));
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void ShowNoticeDialog(QWidget* parent, const char* id, const std::string& caption,
                      const std::string& text, const std::string& button) {
  if (g_message) {
    g_message(text, caption);
    return;
  }
  if (g_headless || g_to_stderr) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  if (g_headless) return;
  QDialog dialog(parent);
  dialog.setObjectName(id);
  dialog.setWindowTitle(QString::fromStdString(caption));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QString::fromStdString(text), &dialog));
  auto* buttons = new QDialogButtonBox(&dialog);
  // The single button has the reject role, so a click on it and Escape end the dialog the same
  // way.
  buttons->addButton(QString::fromStdString(button), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}

// Headless, nothing is shown and the caller gets nullptr. processEvents lets the dialog paint
// before the caller's slow work begins; the caller owns it, and deleting it closes it.
std::unique_ptr<QDialog> ShowGatheringPrinterInfo(QWidget* parent) {
  if (Headless()) return nullptr;
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setObjectName("121");
  dialog->setWindowTitle("TXP");
  auto* layout = new QVBoxLayout(dialog.get());
  layout->addWidget(new QLabel("プリンタ情報取得中です。\nしばらくお待ちください。", dialog.get()));
  dialog->show();
  QCoreApplication::processEvents();
  return dialog;
}

}  // namespace txp
