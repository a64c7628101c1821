// The main window on the offscreen platform: loading, navigation, zoom, marks, status bar,
// editor launch with reload, title, saving on close, and a screenshot of a Japanese page.
#include "print/ui/txp_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "print/printing/printers.h"
#include "print/ui/dialogs.h"
#include "print/ui/feedback.h"
#include "print/ui/preview.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace txp;
using txp_test::ScratchFolder;
using txp_test::WriteCp932;

namespace {

// Twelve pages, one per form feed, each with its number on its first line.
std::string TwelvePages() {
  // Each page's first line is "ページ" and its number, so a test can tell pages apart; "ページ12" occurs
  // only on the last page, but "ページ1" is also the start of "ページ10" to "ページ12".
  std::string text;
  for (int i = 1; i <= 12; ++i) {
    // The form feed goes before every page but the first, so twelve pages have eleven form feeds,
    // and the new line after each one starts that page's number line.
    if (i > 1) text += "\f\n";
    text += "ページ" + std::to_string(i) + "\n本文の行\n";
  }
  return text;
}

// Every test gets a fresh scratch folder, a session whose one printer is "PDF", and a shown
// window; a test that needs a document calls Open itself.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    txp_test::SetUpSessionWithPdfPrinter(s_, folder_);
    // The beep hook counts beeps and the message hook records each message as "caption: text", so
    // tests can check them without real sounds or message boxes.
    SetFeedbackHooks([this] { ++beeps_; },
                     [this](const std::string& text, const std::string& caption) {
                       messages_.push_back(caption + ": " + text);
                     });
    window_ = std::make_unique<TxpWin>(s_);
    window_->show();
  }
  void TearDown() override {
    // Saving is turned off before the window goes, so the end of a test stores no settings
    // whatever the test set; the hooks are cleared last because they capture this fixture.
    s_.run.save_on_exit = false;
    window_.reset();
    SetFeedbackHooks({}, {});
  }

  // Writes the text as a CP932 file with CR LF line ends and loads it. An ASSERT failing in this
  // helper only leaves the helper, so the calling test carries on.
  void Open(const std::string& utf8_text, const std::string& name = "report.txt") {
    const fs::path file = folder_ / name;
    WriteCp932(file, utf8_text);
    s_.path = file.string();
    ASSERT_TRUE(window_->LoadDocument(true));
  }
  // Looks a child up by its object name; it gives null when there is none, and Status uses the
  // result without checking.
  template <typename W>
  W* Find(const char* id) {
    return window_->findChild<W*>(id);
  }
  // The status labels are named "status0" and "status1": part 0 holds the page count and part 1
  // holds the mark summary.
  QString Status(int part) { return Find<QLabel>(QString("status%1").arg(part).toUtf8().constData())->text(); }
  // selectAll makes the typed text replace the box's old value, and Return commits it.
  void TypeAndEnter(const char* id, const QString& text) {
    QLineEdit* box = Find<QLineEdit>(id);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();  // the posted page or zoom message
  }

  ScratchFolder folder_;
  TxpSession s_;
  std::unique_ptr<TxpWin> window_;
  int beeps_ = 0;
  std::vector<std::string> messages_;
};

}  // namespace

// With no document the title is plain "TXP" and printing is disabled; loading a file turns these
// on, and a failed load puts the window back.
TEST_F(WindowTest, OpeningAFileSetsTitleStatusAndCommands) {
  EXPECT_EQ(window_->windowTitle(), "TXP");
  EXPECT_FALSE(window_->action(40002)->isEnabled());
  Open(TwelvePages());
  EXPECT_EQ(window_->windowTitle().toStdString(), s_.path + " - TXP");
  EXPECT_EQ(Status(0), "全12ページ");
  EXPECT_EQ(Status(1), "全ページ印刷する");
  for (int id : {40036, 40037, 40002, 40025, 40026, 40034, 40027, 40028})
    EXPECT_TRUE(window_->action(id)->isEnabled()) << id;
  EXPECT_EQ(Find<QLineEdit>("40041")->text(), "1");
  // On the first page 40033 is disabled and 40032 is enabled; the navigation test shows 40032
  // turning off on the last page.
  EXPECT_FALSE(window_->action(40033)->isEnabled());
  EXPECT_TRUE(window_->action(40032)->isEnabled());

  // A file that cannot be read gives exactly one message and clears the title, the status and the
  // print command.
  s_.path = (folder_ / "missing.txt").string();
  EXPECT_FALSE(window_->LoadDocument(true));
  EXPECT_EQ(window_->windowTitle(), "TXP");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "TXP: ファイル「" + s_.path + "」が読み出せません.");
  EXPECT_EQ(Status(0), "");
  EXPECT_FALSE(window_->action(40002)->isEnabled());
}

// s_.page counts from 0 while the page box shows pages from 1, so two PageDowns and one PageUp
// leave s_.page at 1 and the box at "2".
TEST_F(WindowTest, PageKeysAndPageBoxNavigate) {
  Open(TwelvePages());
  QTest::keyClick(window_.get(), Qt::Key_PageDown);
  QTest::keyClick(window_.get(), Qt::Key_PageDown);
  EXPECT_EQ(s_.page, 2);
  QTest::keyClick(window_.get(), Qt::Key_PageUp);
  EXPECT_EQ(s_.page, 1);
  EXPECT_EQ(Find<QLineEdit>("40041")->text(), "2");
  EXPECT_TRUE(window_->action(40033)->isEnabled());

  // "0" and "13" are out of range for twelve pages: each beeps once and leaves the page as it was,
  // while "12" moves to s_.page 11 without a beep.
  TypeAndEnter("40041", "0");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(s_.page, 1);
  TypeAndEnter("40041", "12");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(s_.page, 11);
  EXPECT_EQ(Find<QLineEdit>("40041")->text(), "12");
  EXPECT_FALSE(window_->action(40032)->isEnabled());
  // PageDown on the last page neither moves nor beeps; beeps_ stays at 1 until "13" is typed.
  QTest::keyClick(window_.get(), Qt::Key_PageDown);  // at the end: nothing
  EXPECT_EQ(s_.page, 11);
  TypeAndEnter("40041", "13");
  EXPECT_EQ(beeps_, 2);
  window_->action(40025)->trigger();
  EXPECT_EQ(s_.page, 0);
  window_->action(40026)->trigger();
  EXPECT_EQ(s_.page, 11);
}

TEST_F(WindowTest, ZoomIsKeptBetweenTenAndTwoHundred) {
  Open(TwelvePages());
  // At zoom 50 an A4 page's longer side is about 600 pixels, at 100 about 1200 (the scale
  // is a whole number of 1/5000, so a fine printer resolution loses a few pixels).
  EXPECT_NEAR(window_->preview()->PageSize().height(), 600, 4);
  // The scale only rounds down, so the height never goes over 600.
  EXPECT_LE(window_->preview()->PageSize().height(), 600);
  TypeAndEnter("40042", "100");
  EXPECT_NEAR(window_->preview()->PageSize().height(), 1200, 6);
  // 250 is clamped to 200; at the top 40044 turns off while 40045 stays on, and at 10 Minus does
  // nothing, then Plus takes 10 to 20 and turns both back on.
  TypeAndEnter("40042", "250");
  EXPECT_EQ(s_.options.ZoomSize, 200);
  EXPECT_EQ(Find<QLineEdit>("40042")->text(), "200");
  EXPECT_FALSE(window_->action(40044)->isEnabled());
  EXPECT_TRUE(window_->action(40045)->isEnabled());
  TypeAndEnter("40042", "10");
  QTest::keyClick(window_.get(), Qt::Key_Minus);
  EXPECT_EQ(s_.options.ZoomSize, 10);
  EXPECT_FALSE(window_->action(40045)->isEnabled());
  QTest::keyClick(window_.get(), Qt::Key_Plus);
  EXPECT_EQ(s_.options.ZoomSize, 20);
  EXPECT_TRUE(window_->action(40045)->isEnabled());
  EXPECT_TRUE(window_->action(40044)->isEnabled());
}

// With no document SetZoom is ignored, and the initial zoom of 50 stays in the options and the
// box.
TEST_F(WindowTest, ZoomDoesNotChangeWithoutADocument) {
  window_->SetZoom(false, 120);
  EXPECT_EQ(s_.options.ZoomSize, 50);
  EXPECT_EQ(Find<QLineEdit>("40042")->text(), "50");
}

// Zoom 200 makes the page larger than the viewport. A line step is a tenth of the viewport and a
// page step is half of it, with integer division; a viewport 733 high gives 73 and 366.
TEST_F(WindowTest, ScrollBarsStepByATenthAndAHalfOfTheClientAndKeysByAThird) {
  Open(TwelvePages());
  TypeAndEnter("40042", "200");
  QScrollBar* bars[2] = {window_->preview()->horizontalScrollBar(), window_->preview()->verticalScrollBar()};
  const QSize client = window_->preview()->viewport()->size();
  const int extents[2] = {client.width(), client.height()};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "horizontal" : "vertical");
    QScrollBar* bar = bars[i];
    // Without room to scroll, setValue would clamp every step to 0 and the step checks would prove
    // nothing.
    ASSERT_GT(bar->maximum(), extents[i]);  // the page at 200 % is larger than the window
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), extents[i] / 10);
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), extents[i] / 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->value(), 0);
    // Both bars go back to 0, so each arrow key's move below is measured from the start.
    bar->setValue(0);
  }
  // Arrow keys scroll by a third of the viewport: Down moves the vertical bar and Right moves the
  // horizontal one.
  QTest::keyClick(window_.get(), Qt::Key_Down);
  EXPECT_EQ(bars[1]->value(), client.height() / 3);
  QTest::keyClick(window_.get(), Qt::Key_Right);
  EXPECT_EQ(bars[0]->value(), client.width() / 3);
}

TEST_F(WindowTest, MarksShowInTheStatusBarAndTheCrossLeavesNoTrace) {
  Open(TwelvePages());
  // Pending paints are handled first, so "before" shows the painted page.
  QCoreApplication::processEvents();
  const QImage before = window_->preview()->viewport()->grab().toImage();
  window_->action(40034)->trigger();
  EXPECT_TRUE(window_->action(40034)->isChecked());
  EXPECT_EQ(Status(1), "1ページ印刷しない");
  const QImage marked = window_->preview()->viewport()->grab().toImage();
  EXPECT_NE(marked, before);
  // The cross is pure red on the white page.
  bool red = false;
  for (int y = 0; y < marked.height() && !red; ++y)
    for (int x = 0; x < marked.width() && !red; ++x) red = marked.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
  window_->action(40034)->trigger();
  EXPECT_EQ(Status(1), "全ページ印刷する");
  // The image is compared pixel for pixel, so unmarking must restore exactly what was shown
  // before.
  EXPECT_EQ(window_->preview()->viewport()->grab().toImage(), before);

  // 40028 marks all twelve pages, and 40027 clears every mark.
  window_->action(40028)->trigger();
  EXPECT_EQ(Status(1), "12ページ印刷しない");
  EXPECT_EQ(Status(0), "全12ページ");
  window_->action(40027)->trigger();
  EXPECT_EQ(Status(1), "全ページ印刷する");
  // -X in the text marks its page.
  Open("一\n\f-X\n二\n");
  EXPECT_EQ(Status(0), "全2ページ");
  EXPECT_EQ(Status(1), "1ページ印刷しない");
}

TEST_F(WindowTest, EditorGetsTheLineAndPathAndItsEndReloads) {
  // Page 2 begins at source line 120.
  std::string text = "\f-H300\n";
  for (int i = 0; i < 118; ++i) text += "x\n";
  text += "\f\n二ページ目\n";
  Open(text);
  ASSERT_EQ(s_.doc.pages.size(), 2u);
  window_->NextPage();
  ASSERT_EQ(s_.doc.pages[1].source_line, 120);

  const fs::path script = folder_ / "editor.sh";
  const fs::path args = folder_ / "args.txt";
  {
    std::ofstream out(script);
    // The script writes all its arguments to args.txt, then appends a form feed and "new" to its
    // second argument, the document, which adds a third page.
    out << "#!/bin/sh\necho \"$@\" > " << args.string() << "\nprintf '\\f\\nnew\\n' >> \"$2\"\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  // $L becomes the current page's source line, $F the document path, and $$ a single "$", as the
  // returned command shows.
  s_.options.Editor = script.string() + " +$L $F $$";
  s_.options.AutoReload = 1;
  EXPECT_EQ(window_->StartEditor(), script.string() + " +120 " + s_.path + " $");
  // The editor runs on its own, so the test waits up to ten seconds until it has written its
  // arguments.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(args) && fs::file_size(args) > 0; }, 10000));
  std::ifstream in(args);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "+120 " + s_.path + " $");
  // The 500 ms watch sees the editor end and reloads the grown file.
  // (QTRY_ macros report to QTest, not to this test: wait, then check.)
  if (!QTest::qWaitFor([&] { return Status(0) == "全3ページ"; }, 10000)) ADD_FAILURE() << "no reload";
  EXPECT_EQ(Status(0), "全3ページ");
  EXPECT_TRUE(messages_.empty());

  // With no editor set, one message comes whose caption is "編集できません" and whose text is empty.
  s_.options.Editor.clear();
  window_->StartEditor();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "編集できません: ");
}

// The script loops until the go file exists, so the test decides when the editor ends.
TEST_F(WindowTest, EditorEndReloadsEvenWhenTheLastReloadFailed) {
  Open("一\n");
  // The editor waits for a go file, then writes the document anew and ends.
  const fs::path script = folder_ / "editor.sh";
  const fs::path go = folder_ / "go";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nwhile [ ! -e " << go.string() << " ]; do sleep 0.05; done\n"
        << "printf 'a\\n\\fb\\n\\fc\\n' > \"$1\"\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  s_.options.Editor = script.string() + " $F";
  s_.options.AutoReload = 1;
  window_->StartEditor();
  // Meanwhile the file is away (an editor saving by rename) and a reload fails.
  fs::remove(s_.path);
  // 40037 reloads the file; with the file gone the reload fails, giving one message and no loaded
  // document.
  window_->action(40037)->trigger();
  ASSERT_FALSE(s_.doc.loaded);
  ASSERT_EQ(messages_.size(), 1u);
  // Creating the go file lets the editor write three pages and end; the watch must reload even
  // though the last reload failed, and the title comes back.
  std::ofstream(go).put('\n');
  // (QTRY_ macros report to QTest, not to this test: wait, then check.)
  if (!QTest::qWaitFor([&] { return Status(0) == "全3ページ"; }, 10000)) ADD_FAILURE() << "no reload";
  EXPECT_EQ(Status(0), "全3ページ");
  EXPECT_EQ(window_->windowTitle().toStdString(), s_.path + " - TXP");
}

// The file grows on disk to two pages without a reload, and ApplyFormat alone makes the window
// show both.
TEST_F(WindowTest, FormatChangeReadsTheFileAgain) {
  Open("一\n");
  EXPECT_EQ(Status(0), "全1ページ");
  WriteCp932(s_.path, "一\n\f\n二\n");
  window_->ApplyFormat(0);
  EXPECT_EQ(Status(0), "全2ページ");
}

// A close with saving on writes the settings under Tarn/TXP, and they load back from there with
// zoom 70. Erasing removes Tarn/TXP, keeps Tarn itself and turns saving off so the erased settings
// are not written again.
TEST_F(WindowTest, ClosingSavesTheSettingsUnlessTheyWereErased) {
  Open(TwelvePages());
  window_->SetZoom(false, 70);
  s_.run.save_on_exit = true;
  window_->close();
  EXPECT_TRUE(fs::is_directory(folder_ / "Tarn" / "TXP" / "Options" / "Setting0"));
  {
    ProgramOptions options;
    FormatList formats;
    ASSERT_EQ(LoadSettings(options, formats, s_.printers, s_.store), LoadedFrom::Registry);
    EXPECT_EQ(options.ZoomSize, 70);
  }
  // close hid the window, so it is shown again before the settings are erased.
  window_->show();
  s_.run.save_on_exit = true;
  window_->EraseAllSettings();
  EXPECT_FALSE(s_.run.save_on_exit);
  EXPECT_FALSE(fs::exists(folder_ / "Tarn" / "TXP"));
  EXPECT_TRUE(fs::is_directory(folder_ / "Tarn"));
}

TEST_F(WindowTest, ScreenshotShowsJapaneseTextAndRuledLines) {
  Open(txp_test::ThreePageReport());
  window_->SetZoom(false, 100);
  window_->resize(900, 1000);
  QCoreApplication::processEvents();
  const QImage shot = window_->grab().toImage();
  // The full window image is stored beside the build folder for a person to look at; only the
  // viewport pixels below are checked.
  const fs::path artifacts = fs::path(BIN_DIR) / ".." / "test-artifacts";
  fs::create_directories(artifacts);
  shot.save(QString::fromStdString((artifacts / "txp-window.png").string()));

  // Converting to RGB32 gives every pixel() a plain RGB value for qGray.
  const QImage page = window_->preview()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Dark glyph pixels, and a long dark horizontal run: the top rule of the table.
  int dark = 0;
  int longest_run = 0;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0;
    for (int x = 0; x < page.width(); ++x) {
      const bool is_dark = qGray(page.pixel(x, y)) < 96;
      dark += is_dark;
      // A run counts dark pixels in a row and restarts at any light one, so longest_run is the
      // longest unbroken dark stretch.
      run = is_dark ? run + 1 : 0;
      // The page border is black too; count runs away from the page edge only.
      if (y > 5 && x < page.width() - 5) longest_run = std::max(longest_run, run);
    }
  }
  EXPECT_GT(dark, 200);
  EXPECT_GT(longest_run, 60);
}

// The dialog gets 12 pages and 4 as the current page counted from 0, so the current-page choice
// below gives page 5. At first the range is 1 to 12, the all-pages button 1035 is checked and a
// box takes at most three digits.
TEST_F(WindowTest, PrintDialogRangeFollowsTheBoxesAndTheirFocus) {
  Open(TwelvePages());
  PrintDialog dialog(window_.get(), 12, 4, "PDF");
  dialog.show();
  auto* first = dialog.findChild<QLineEdit*>("1037");
  auto* last = dialog.findChild<QLineEdit*>("1038");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->text(), "1");
  EXPECT_EQ(last->text(), "12");
  EXPECT_EQ(first->maxLength(), 3);
  EXPECT_EQ(dialog.findChild<QLabel*>("1042")->text(), "(1～12)");
  EXPECT_EQ(dialog.findChild<QLabel*>("1044")->text(), "PDF");
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("1035")->isChecked());
  PrintRequest r = dialog.Request();
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.last, 12);

  // Focusing the start box checks the typed-range button 1036. A reversed 9 to 3 comes back
  // ordered as 3 to 9, and box 1067 sets overlay.
  first->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("1036")->isChecked());
  first->setText("9");
  last->setText("3");
  dialog.findChild<QCheckBox*>("1067")->setChecked(true);
  r = dialog.Request();
  EXPECT_EQ(r.first, 3);
  EXPECT_EQ(r.last, 9);
  EXPECT_TRUE(r.overlay);
  // Button 1041 prints the current page alone: index 4 gives 5 to 5.
  dialog.findChild<QRadioButton*>("1041")->setChecked(true);
  r = dialog.Request();
  EXPECT_EQ(r.first, 5);
  EXPECT_EQ(r.last, 5);
}

TEST_F(WindowTest, PrintDialogShowsEachPageNumberOnce) {
  Open(TwelvePages());
  PrintDialog dialog(window_.get(), 12, 4, "PDF");
  dialog.show();
  QCoreApplication::processEvents();
  // The up-down controls beside the boxes change the numbers but show none of their own.
  for (const char* number : {"1", "12"}) {
    int shown = 0;
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
      if (edit->isVisibleTo(&dialog) && edit->text() == number) ++shown;
    EXPECT_EQ(shown, 1) << number;
  }
  auto* up_down = dialog.findChild<QSpinBox*>("1039");
  ASSERT_NE(up_down, nullptr);
  // Stepping the spin box 1039 up changes the start box from 1 to 2.
  up_down->stepUp();
  EXPECT_EQ(dialog.findChild<QLineEdit*>("1037")->text(), "2");
}

TEST_F(WindowTest, PrintButtonShowsAPrinterNotTheSaveIcon) {
  QAction* print = window_->action(40002);
  ASSERT_NE(print, nullptr);
  // The icons are compared as 16 by 16 ARGB32 images, so equal pictures compare equal whatever
  // their first format.
  const QImage shown = print->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage save = window_->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16, 16).toImage()
                          .convertToFormat(QImage::Format_ARGB32);
  EXPECT_FALSE(shown.isNull());
  EXPECT_NE(shown, save);
  const QImage printer = PrinterIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown, printer);
}

// SavePdf writes every page. "本文の行" appears once per page, so twelve copies prove that none were
// dropped, and only the last page holds "ページ12".
TEST_F(WindowTest, FileMenuSavesThePagesAsAPdfWithText) {
  Open(TwelvePages());
  const std::string pdf = (folder_ / "out.pdf").string();
  EXPECT_EQ(window_->SavePdf(pdf), PrintOutcome::Printed);
  ASSERT_TRUE(fs::exists(pdf));
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("ページ12")) << out.toStdString();
  EXPECT_EQ(out.count("本文の行"), 12);
  EXPECT_NE(window_->action(kCommandSavePdf), nullptr);
}
