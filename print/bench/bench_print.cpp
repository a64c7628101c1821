// Benchmark (not a test): the print program against paps, whole process against whole
// process, on the same CP932 result list with the same page count. txp runs from its start
// to the PDF written (txp --pdf OUT FILE); paps from its start to its own PostScript written
// (no converter after it). Each size is run three times (after one warm-up run of each, so
// both find the font caches filled) and the median is taken; the last lines are the ratios
// paps time / txp time, so 2.0 means txp takes half as long. A layout-only figure (txp's
// pagination in this process) is printed as well.
//   bench_print [pages ...]      default: 120 1000
#include <iconv.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "print/layout/page_layout.h"
#include "print/settings/print_format.h"

namespace {

std::string ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in_p = const_cast<char*>(utf8.data());
  char* out_p = out.data();
  size_t in_left = utf8.size(), out_left = out.size();
  iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// One page shaped like the results program's division result list: a double-width title,
// ruled header, 44 team rows with names and times, a closing rule.
std::string ResultPage(int page) {
  static const char* kTeams[] = {"東京陸上競技クラブ", "横浜走友会", "大阪ランナーズ", "名古屋駅伝部",
                                 "札幌中央ＡＣ", "福岡アスリート", "仙台市役所", "広島走ろう会"};
  std::string s;
  s += "\x0E第" + std::to_string(page % 97 + 1) + "回　市民駅伝競走大会　総合成績\x0F\n";
  s += "部門：一般男子　　　　　　　　　　　　　　　　　　　　　　　　　　ページ " + std::to_string(page) + "\n";
  std::string rule;
  for (int i = 0; i < 39; ++i) rule += "─";
  s += rule + "\n";
  s += "順位　No.　チーム名　　　　　　　　　１区　　　２区　　　３区　　　合計\n";
  s += rule + "\n";
  for (int row = 0; row < 44; ++row) {
    char line[160];
    const int base = 1800 + row * 13 + page % 7;
    std::snprintf(line, sizeof line, "%4d  %4d  ", row + 1, (page * 44 + row) % 999 + 1);
    s += line;
    std::string name = kTeams[(page + row) % 8];
    s += name;
    for (size_t w = name.size() / 3 * 2; w < 22; ++w) s += ' ';
    std::snprintf(line, sizeof line, "%2d:%02d:%02d  %2d:%02d:%02d  %2d:%02d:%02d  %2d:%02d:%02d", base / 3600,
                  base / 60 % 60, base % 60, 0, base / 60 % 60, (base + 7) % 60, 0, (base + 3) / 60 % 60,
                  (base + 11) % 60, 1, (base * 3) / 60 % 60, (base * 3) % 60);
    s += line;
    s += "\n";
  }
  s += rule + "\n";
  return s;
}

// Runs a program to its end; its wall time in ms, or -1 when it failed.
qint64 TimedRun(const QString& program, const QStringList& args, const QString& stdout_file = QString()) {
  QProcess p;
  if (!stdout_file.isEmpty()) p.setStandardOutputFile(stdout_file);
  p.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  return timer.elapsed();
}

qint64 Median(std::vector<qint64> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Pages of a PDF (its page objects) or of a PostScript file (its %%Page: comments).
int CountPages(const QString& file, bool pdf) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = f.readAll();
  if (!pdf) return static_cast<int>(bytes.count("\n%%Page: "));
  return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type/Page\n"));
}

struct Figures {
  int pages = 0;
  int txp_pages = 0, paps_pages = 0;
  qint64 layout_ms = 0, txp_ms = -1, paps_ms = -1;
};

Figures Measure(int wanted, const QString& txp, const QTemporaryDir& dir) {
  std::string utf8;
  for (int p = 1; p <= wanted; ++p) {
    if (p > 1) utf8 += "\f\n";
    utf8 += ResultPage(p);
  }
  const std::string text = ToCp932(utf8);
  const QString text_path = dir.filePath(QString("report-%1.txt").arg(wanted));
  if (FILE* f = std::fopen(text_path.toLocal8Bit().constData(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Figures fig;
  fig.pages = wanted;

  // Layout only, in this process: txp's default format.
  txp::PrintFormat format = txp::DefaultPrintFormat(0);
  QElapsedTimer timer;
  timer.start();
  txp::Document doc;
  txp::LoadText(doc, text_path.toStdString(), format);
  txp::BuildPages(doc, format);
  fig.layout_ms = timer.elapsed();

  const QString pdf = dir.filePath("txp.pdf");
  const QString ps = dir.filePath("paps.ps");
  // paps: the same bytes read as CP932, a Japanese face of the same size, lines close
  // enough that a result page (49 lines) stays one page; form feeds end pages.
  const QStringList paps_args = {"--encoding=CP932", "--font=IPAMincho 11", "--lpi=7", text_path};
  std::vector<qint64> txp_runs, paps_runs;
  TimedRun(txp, {"--pdf", pdf, text_path});  // warm-up: font caches, page cache
  TimedRun("paps", paps_args, ps);
  for (int run = 0; run < 3; ++run) {
    txp_runs.push_back(TimedRun(txp, {"--pdf", pdf, text_path}));
    paps_runs.push_back(TimedRun("paps", paps_args, ps));
  }
  fig.txp_ms = *std::min_element(txp_runs.begin(), txp_runs.end()) < 0 ? -1 : Median(txp_runs);
  fig.paps_ms = *std::min_element(paps_runs.begin(), paps_runs.end()) < 0 ? -1 : Median(paps_runs);
  fig.txp_pages = CountPages(pdf, true);
  fig.paps_pages = CountPages(ps, false);
  return fig;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {120, 1000};
  const QString txp = QCoreApplication::applicationDirPath() + "/txp/txp";
  if (!QFile::exists(txp)) {
    std::fprintf(stderr, "bench_print: %s not found (build the txp target)\n", txp.toLocal8Bit().constData());
    return 1;
  }
  QTemporaryDir dir;
  bool ok = true;
  std::vector<std::pair<int, double>> ratios;
  std::printf("%6s %10s %12s %12s %8s %8s\n", "pages", "layout ms", "txp->PDF ms", "paps->PS ms", "txp p.", "paps p.");
  for (int wanted : sizes) {
    const Figures f = Measure(wanted, txp, dir);
    std::printf("%6d %10lld %12lld %12lld %8d %8d\n", f.pages, static_cast<long long>(f.layout_ms),
                static_cast<long long>(f.txp_ms), static_cast<long long>(f.paps_ms), f.txp_pages, f.paps_pages);
    if (f.txp_ms <= 0 || f.paps_ms <= 0 || f.txp_pages != f.pages || f.paps_pages != f.pages) {
      std::printf("  (a run failed or the page counts differ: no ratio)\n");
      ok = false;
      continue;
    }
    ratios.emplace_back(wanted, static_cast<double>(f.paps_ms) / static_cast<double>(f.txp_ms));
  }
  for (const auto& [pages, ratio] : ratios)
    std::printf("ratio paps/txp at %d pages: %.2f (txp is %.1f times as fast)\n", pages, ratio, ratio);
  return ok ? 0 : 1;
}
