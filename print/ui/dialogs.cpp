/*
 * Builds txp's dialogs from Qt widgets and gives each widget a fixed objectName. PrintDialog
 * gathers the range choice, the typed page texts and the overlay box, and Request passes them with
 * the current page and page count to PrintRequestFromDialog. ProgressDialog is non-modal: it shows
 * a bar that the caller moves with SetProgress, and it records a stop click. The command list, the
 * about box and the erase confirmation are each built, run with exec and destroyed inside one
 * call.
 */
#include "print/ui/dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "print/ui/feedback.h"

namespace txp {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets the objectName and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(id);
  return widget;
}

// An up-down control without a number of its own, as beside the page boxes: the box next to
// it shows the number, so it is shown once.
class UpDownControl : public QSpinBox {
 public:
  // The text field is hidden and the width is fixed, so only the arrows show; make_box copies
  // every value change into the edit box beside it.
  explicit UpDownControl(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->setVisible(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFixedWidth(20);
  }
};

}  // namespace

PrintDialog::PrintDialog(QWidget* parent, int page_count, int current_index, const std::string& printer_name)
    : QDialog(parent), page_count_(page_count), current_index_(current_index) {
  setObjectName("115");
  setWindowTitle("印刷開始");
  auto* layout = new QVBoxLayout(this);

  auto* range_box = new QGroupBox("印刷範囲", this);
  auto* grid = new QGridLayout(range_box);
  all_ = Named(new QRadioButton("全ページを印刷 (&A)", range_box), "1035");
  range_ = Named(new QRadioButton("指定ページを印刷 (&P)", range_box), "1036");
  this_page_ = Named(new QRadioButton("このページのみ印刷 (&1)", range_box), "1041");
  all_->setChecked(true);
  grid->addWidget(all_, 0, 0, 1, 4);
  grid->addWidget(range_, 1, 0, 1, 4);

  // Builds one page-number row: an edit box, its arrows and a label. The arrows write into the
  // edit box, but typing does not move the arrows, so Request reads the edit text.
  auto make_box = [&](const char* id, const char* spin_id, int value, const char* label, int row) {
    auto* edit = Named(new QLineEdit(QString::number(value), range_box), id);
    edit->setMaxLength(3);
    QSpinBox* spin = Named(new UpDownControl(range_box), spin_id);
    // With page_count 0 the range is still 1..1, a valid pair.
    spin->setRange(1, std::max(1, page_count));
    spin->setValue(value);
    connect(spin, &QSpinBox::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
    // The dialog's eventFilter sees focus entering either edit box.
    edit->installEventFilter(this);
    auto* text = new QLabel(label, range_box);
    // The buddy lets the label's mnemonic (&S, &E) move focus into the edit box, which then checks
    // range_.
    text->setBuddy(edit);
    grid->addWidget(text, row, 1);
    grid->addWidget(edit, row, 2);
    grid->addWidget(spin, row, 3);
    return edit;
  };
  first_ = make_box("1037", "1039", 1, "開始ページ (&S)", 2);
  last_ = make_box("1038", "1040", page_count, "終了ページ (&E)", 3);
  grid->addWidget(Named(new QLabel(QString("(%1～%2)").arg(1).arg(page_count), range_box), "1042"), 4, 2);
  grid->addWidget(this_page_, 5, 0, 1, 4);
  layout->addWidget(range_box);

  overlay_ = Named(new QCheckBox("用紙１枚に重ねて印刷(&O)", this), "1067");
  layout->addWidget(overlay_);

  auto* out_box = new QGroupBox("出力先", this);
  auto* out_layout = new QHBoxLayout(out_box);
  out_layout->addWidget(Named(new QLabel(Q(printer_name), out_box), "1044"));
  layout->addWidget(out_box);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("印刷開始", QDialogButtonBox::AcceptRole);
  ok->setObjectName("IDOK");
  ok->setDefault(true);
  buttons->addButton("ｷｬﾝｾﾙ", QDialogButtonBox::RejectRole)->setObjectName("IDCANCEL");
  buttons->addButton("ヘルプ", QDialogButtonBox::HelpRole)->setObjectName("IDHELP");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Focus entering a page box by click, tab or mnemonic selects the typed-range choice; the event
// still goes on to the base class.
bool PrintDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == first_ || watched == last_)) range_->setChecked(true);
  return QDialog::eventFilter(watched, event);
}

// The three radio buttons share a parent and are exclusive, so TypedRange is left only when
// neither of the other two is checked. The page texts are passed unparsed.
PrintRequest PrintDialog::Request() const {
  PrintRangeChoice choice = PrintRangeChoice::TypedRange;
  if (all_->isChecked()) choice = PrintRangeChoice::AllPages;
  if (this_page_->isChecked()) choice = PrintRangeChoice::ThisPage;
  return PrintRequestFromDialog(choice, first_->text().toStdString(), last_->text().toStdString(),
                                current_index_, page_count_, overlay_->isChecked());
}

// The bar runs from first - 1 to last: for pages 3 to 7 it spans 2..7 and starts empty at 2, and
// SetProgress(7) fills it.
ProgressDialog::ProgressDialog(QWidget* parent, int first, int last) : QDialog(parent) {
  setObjectName("103");
  setWindowTitle("印刷中");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  text_ = Named(new QLabel(this), "1064");
  bar_ = Named(new QProgressBar(this), "1043");
  bar_->setRange(first - 1, last);
  bar_->setValue(first - 1);
  bar_->setTextVisible(false);
  auto* stop = Named(new QPushButton("印刷中止", this), "IDCANCEL");
  // The stop button sets aborted_ and emits abortRequested; it does not close the dialog.
  connect(stop, &QPushButton::clicked, this, [this] {
    aborted_ = true;
    emit abortRequested();
  });
  layout->addWidget(text_);
  layout->addWidget(bar_);
  layout->addWidget(stop, 0, Qt::AlignHCenter);
}

void ProgressDialog::SetText(const std::string& text) { text_->setText(Q(text)); }
void ProgressDialog::SetProgress(int index) { bar_->setValue(index); }

// Modal and built on the stack; the group boxes and labels are children of the dialog and are
// destroyed with it when the call returns.
void ShowCommandListDialog(QWidget* parent) {
  static const char* const kFormatLines[] = {
      "-W<n>  １行文字数 (n=5～300文字)", "-H<n>  １ページ行数 (n=5～300行)", "-L<n>  左余白(mm)",
      "-R<n>  右余白(mm)", "-T<n>  上余白(mm)", "-B<n>  下余白(mm)", "-D<x>  用紙方向 (x=T,Y)",
      "-E<n>  タブの幅 (n=2～32)", "-FP<n> フォントサイズ (n=6～ポイント)",
      "-NS<n> ページ番号印刷開始 (n=開始ページ番号)", "-NE<n> ページ番号印刷中止",
      "-NT<n> 全ページ数 (n=全ページ数)", "-X<n>  このページは印刷しない"};
  static const char* const kDecorationLines[] = {
      "^O  標準", "^N  横２倍角", "^V  縦２倍角", "^F  縦横２倍角", "^T  縦1/2倍角", "^Y  横1/2倍角",
      "^Q  縦横1/2倍角", "^H  バックスペース", "^U  下線開始／終了", "^P  ページ番号モード開始／終了",
      "^Pで挟まれた部分に、次のいずれかを書く", "%<n>P  %<n>T  %<n>p  %<n>t",
      "制御文字の代わりに\\記号を使うこともできます", "（初期設定に\\記号を使うかどうかの設定あり）",
      "例）^O → \\O 、\\記号そのものは「\\\\」"};
  QDialog dialog(parent);
  dialog.setObjectName("135");
  dialog.setWindowTitle("コマンド一覧");
  auto* layout = new QHBoxLayout(&dialog);
  // One label per line in a titled box; the stretch keeps the labels at the top when the other box
  // is taller.
  auto group = [&dialog](const char* title, auto& lines) {
    auto* box = new QGroupBox(title, &dialog);
    auto* v = new QVBoxLayout(box);
    for (const char* line : lines) v->addWidget(new QLabel(line, box));
    v->addStretch();
    return box;
  };
  layout->addWidget(group("書式制御(改頁コード(^L または \\L)の後ろに書く)", kFormatLines));
  auto* right = new QVBoxLayout;
  right->addWidget(group("文字修飾コマンド(^?=制御文字)", kDecorationLines));
  auto* ok = new QPushButton("OK", &dialog);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  right->addWidget(ok, 0, Qt::AlignRight);
  layout->addLayout(right);
  dialog.exec();
}

void ShowAboutDialog(QWidget* parent) {
  QMessageBox box(parent);
  box.setObjectName("117");
  box.setWindowTitle("TXPについて");
  box.setText("TXP\nバージョン 0.92.1.0\nテキストファイルのレイアウト・プレビュー・印刷");
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

// No is the default, so Enter alone does not erase; only a click on the erase button returns true.
bool ConfirmEraseSettings(QWidget* parent) {
  QMessageBox box(parent);
  box.setObjectName("143");
  box.setWindowTitle("全設定の消去");
  box.setText("TXP関係の全ての設定情報をレジストリから消去して終了します。\nよろしいですか？");
  QPushButton* no = box.addButton("いいえ", QMessageBox::RejectRole);
  QPushButton* erase = box.addButton("消去", QMessageBox::AcceptRole);
  box.setDefaultButton(no);
  box.exec();
  return box.clickedButton() == erase;
}

}  // namespace txp
