// The command line: tokens, options in their forms, -s lookups and the messages.
#include "print/ui/command_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>
#include <vector>

using namespace txp;

namespace {

// Both formats start from DefaultPrintFormat(0) and differ only in name, so "初期設定値" lands at index
// 0 and "Landscape A4" at index 1. The parse cases below expect exactly these indexes from their
// -s lookups, so the order of the two names matters.
FormatList TwoFormats() {
  FormatList list;
  for (const char* name : {"初期設定値", "Landscape A4"}) {
    PrintFormat f = DefaultPrintFormat(0);
    f.SetName = name;
    AppendFormat(list, f);
  }
  return list;
}

}  // namespace

// Blanks and tabs separate tokens, and quotes group blanks into one token and are dropped. Quoted
// text also joins the unquoted characters touching it, so a"b c"d becomes "ab cd". A line of only
// blanks gives no tokens at all.
TEST(CommandLine, SplitsOnBlanksAndKeepsQuotedBlanks) {
  EXPECT_EQ(SplitCommandLine("  -p\t-q \"/tmp/my report.txt\""),
            (std::vector<std::string>{"-p", "-q", "/tmp/my report.txt"}));
  EXPECT_EQ(SplitCommandLine("a\"b c\"d e"), (std::vector<std::string>{"ab cd", "e"}));
  EXPECT_TRUE(SplitCommandLine(" \t ").empty());
}

// Each case states the whole expected result, refusals included. "-s landscape a4" fails because
// only "landscape" is taken as the name, while the quoted "landscape a4" matches "Landscape A4" at
// index 1, so the cases expect the lookup to ignore case. "-X" is reported as "-x", and with two
// paths the last one wins.
TEST(CommandLine, OptionsInEveryAcceptedFormAndTheirRefusals) {
  struct Case {
    std::string line;
    bool ok;
    int options;
    int format_index;
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"-p -q report.txt", true, kOptionPrint | kOptionQuit, -1, "report.txt", ""},
      {"-P report.txt", true, kOptionPrint, -1, "report.txt", ""},
      {"--print --quit", true, kOptionPrint | kOptionQuit, -1, "", ""},
      {"--PRINT --QUIT", true, kOptionPrint | kOptionQuit, -1, "", ""},
      {"-q report.txt", true, kOptionQuit, -1, "report.txt", ""},
      {"-print report.txt", false, 0, -1, "", "オプション「-print」が間違っています."},
      {"-X", false, 0, -1, "", "オプション「-x」が間違っています."},
      {"-s landscape a4 x.txt", false, 0, -1, "", "書式名「landscape」はありません."},
      {"-s \"landscape a4\" x.txt", true, 0, 1, "x.txt", ""},
      {"--SET 初期設定値", true, 0, 0, "", ""},
      {"x.txt -s", false, 0, -1, "", "書式名が指定されていません."},
      {"first.txt \"/tmp/second report.txt\"", true, 0, -1, "/tmp/second report.txt", ""},
      {"-h --help x.txt", true, 0, -1, "x.txt", ""},
  };
  const FormatList formats = TwoFormats();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine r = ParseCommandLine(SplitCommandLine(c.line), formats);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.options, c.options);
    EXPECT_EQ(r.format_index, c.format_index);
    EXPECT_EQ(r.path, c.path);
  }
  // Each -h or --help counts once, so two requests give 2 while the parse still succeeds with
  // options 0.
  EXPECT_EQ(ParseCommandLine(SplitCommandLine("-h --help"), formats).help_requests, 2);
}

// --pdf and --title each take the following token as their value, including a quoted one with a
// blank in it. Placed last on the line, with no token after them, they make the parse fail with a
// message about the missing name.
TEST(CommandLine, PdfAndTitleTakeTheNextToken) {
  const FormatList formats = TwoFormats();
  const CommandLine r = ParseCommandLine(SplitCommandLine("--pdf \"out put.pdf\" --title 部門別成績一覧表 x.txt"), formats);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.pdf_file, "out put.pdf");
  EXPECT_EQ(r.title, "部門別成績一覧表");
  EXPECT_EQ(r.path, "x.txt");
  for (const char* line : {"x.txt --pdf", "x.txt --title"}) {
    const CommandLine refused = ParseCommandLine(SplitCommandLine(line), formats);
    EXPECT_FALSE(refused.ok) << line;
    EXPECT_NE(refused.message.find("の後に名前がありません"), std::string::npos) << refused.message;
  }
}

namespace {

// exit_code keeps -1 unless the process exits normally.
struct TxpRun {
  int exit_code = -1;
  std::string out, err;
};

// The real txp, without a display, as a script or the results program starts it.
TxpRun RunTxp(const QStringList& args, const QString& folder) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With no display variables left, the child starts the way a terminal script would start it.
  // XDG_CONFIG_HOME keeps its settings inside the temporary folder.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  env.insert("XDG_CONFIG_HOME", folder + "/config");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(folder);
  p.start(QString(BIN_DIR) + "/txp/txp", args);
  p.waitForFinished(60000);
  // A crash or other abnormal end is mapped to -1, which no case expects.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
          p.readAllStandardError().toStdString()};
}

}  // namespace

TEST(TxpProgram, WritesPdfsAndExplainsEveryFailureOnStandardError) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  {
    QFile f(folder + "/report.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The form feed splits the text into two pages. The relative name works because RunTxp sets
    // the child's working directory to this folder.
    f.write("page one\r\n\f\r\npage two\r\n");
  }
  const TxpRun pdf = RunTxp({"--pdf", "out.pdf", "report.txt"}, folder);
  EXPECT_EQ(pdf.exit_code, 0) << pdf.err;
  QProcess text;
  text.start("pdftotext", {folder + "/out.pdf", "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString layer = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(layer.contains("page one") && layer.contains("page two")) << layer.toStdString();
  // pdftotext ends each page with a form feed, so two of them mean two pages.
  EXPECT_EQ(layer.count('\f'), 2);  // two pages

  struct Case {
    QStringList args;
    std::string said;
  } failures[] = {
      {{"--pdf", "x.pdf", "missing.txt"}, "ファイル「missing.txt」が読み出せません."},
      {{"--pdf", "no-folder/x.pdf", "report.txt"}, "印刷できませんでした。"},
      {{"-s", "成績一覧", "--pdf", "x.pdf", "report.txt"}, "書式名「成績一覧」はありません."},
  };
  // Each failure must exit with 1 and name its cause on standard error, without Qt's
  // QStandardPaths notes mixed in.
  for (const Case& c : failures) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TxpRun r = RunTxp(c.args, folder);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("QStandardPaths"), std::string::npos) << "Qt's own notes stay out: " << r.err;
  }

  // --help exits with 0 and writes the usage text to standard output, not to standard error.
  const TxpRun help = RunTxp({"--help"}, folder);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--pdf 出力.pdf"), std::string::npos) << help.out;
}
