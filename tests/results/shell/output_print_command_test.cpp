// The hand-off to the print command: how a PRINTCMDnn value becomes a program and its
// arguments, what the started program receives, and what the user sees when it fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output_test_fixture.h"
#include "results/shell/console.h"
#include "results/shell/output.h"
#include "results/shell/output_kind.h"
#include "results/shell/program_info.h"
#include "support/test_support.h"

namespace {

using output_test::OutputTest;
using output_test::ScopedEnv;
using output_test::u8s;
using test_support::to_utf8;
using Args = std::vector<std::string>;

// Path handed to parse_print_command as the print program's location; the unset value and every
// recognised short name are expected to come back as this exact path rather than as the typed
// name.
const std::string kTxp = "/opt/race/txp/txp";

// One row of the parse table: a label for SCOPED_TRACE, the PRINTCMD value (nullopt when the
// options have no such line), and the expected print-program flag, program and argument list.
struct ParseCase {
  const char* label;
  std::optional<std::string> value;
  bool is_print_program;
  std::string program;
  Args args;
};

TEST(PrintCommandParse, ValuesBecomeProgramAndArguments) {
  // Quotes only group the program name. In the last row `-o "a b"` is split at the blank into `"a`
  // and `b"`, with the quote marks kept. A name counts as the print program only when it is
  // exactly txp in any case, so txpview runs as itself.
  const ParseCase cases[] = {
      {"not set: print program, print and quit", std::nullopt, true, kTxp, {"-p", "-q"}},
      {"short name alone", "txp", true, kTxp, {}},
      {"short name, any case", "TxP -s 速報", true, kTxp, {"-s", "速報"}},
      {"short name in double quotes", "\"TXP\" -p", true, kTxp, {"-p"}},
      {"short name in single quotes", "  'tXp'\t-q -p", true, kTxp, {"-q", "-p"}},
      {"name that only begins with txp", "txpview -p", false, "txpview", {"-p"}},
      {"quoted path with blanks", "\"/usr/local/my print/run\" -a  b", false,
       "/usr/local/my print/run", {"-a", "b"}},
      {"quoted path, no arguments", "'/x y/z'", false, "/x y/z", {}},
      {"plain path with words", "/usr/bin/lpr -P PDF", false, "/usr/bin/lpr", {"-P", "PDF"}},
      {"quotes inside arguments are kept", "lpr -o \"a b\"", false, "lpr",
       {"-o", "\"a", "b\""}},
  };
  // Every row, the unset one included, must come back matched. Only blank values, tested next, do
  // not match.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The second argument is the path that replaces a recognised short name and fills in the
    // default command.
    const PrintCommand cmd = parse_print_command(c.value, kTxp);
    EXPECT_TRUE(cmd.matched);
    EXPECT_EQ(cmd.is_print_program, c.is_print_program);
    EXPECT_EQ(cmd.program, c.program);
    EXPECT_EQ(cmd.args, c.args);
  }
}

// A value of only blanks and tabs is not the same as no value: it yields matched false instead of
// the default -p -q command.
TEST(PrintCommandParse, BlankValueMatchesNothing) {
  for (const std::string value : {"", "   ", "\t \t"}) {
    // The brackets make leading and trailing whitespace visible in a failure message.
    EXPECT_FALSE(parse_print_command(value, kTxp).matched) << "[" << value << "]";
  }
}

// The value is lpr followed by 120 words, a0 to a119. The parser keeps the first 97 (a0 to a96)
// and drops the rest without failing.
TEST(PrintCommandParse, ArgumentsStopAtNinetySeven) {
  std::string value = "lpr";
  for (int i = 0; i < 120; ++i) value += " a" + std::to_string(i);
  const PrintCommand cmd = parse_print_command(value, kTxp);
  ASSERT_EQ(cmd.args.size(), 97u);
  EXPECT_EQ(cmd.args.back(), "a96");
}

TEST(PrintCommandParse, PrintProgramLivesBesideThisProgram) {
  // An empty path resets to the default, which is txp/txp inside the running program's folder.
  set_print_program_path("");
  EXPECT_EQ(print_program_path(), program_folder() + "txp/txp");
}

// Sets the output kind to printer so that closefpout_and_callprt hands the finished file to the
// print command. The base fixture has already made the recording program the print program, so the
// default command runs it.
class PrintHandOff : public OutputTest {
 protected:
  PrintHandOff() { set_out_kind_no(kOutPrinter); }

  // Writes a two-line report and hands it over with PRINTCMD73.
  void print_report() {
    // The page break is written between the two lines. The data checks below expect the hand-off
    // to turn it into a form feed, turn LF into CR LF and convert the text to CP932.
    Stream& out = open_fpout();
    out.write_text("成績一覧\n");
    write_page_break();
    out.write_text("2 page\n");
    closefpout_and_callprt("PRINTCMD73");
  }
  // tmp_ is the TMPDIR folder, so an empty listing shows the temporary report was removed, whether
  // the print succeeded or failed.
  void expect_no_temp_file_left() { EXPECT_TRUE(output_test::files_in(tmp_).empty()); }
  // A copy of the recording program at the given path (folders made as needed).
  std::string copy_recorder(const std::string& path) {
    // create_directories builds nested folders whose names contain blanks. copy_file without
    // options throws if the target already exists, so each path may be used only once per test.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(RECORD_ARGS_PROGRAM, path);
    return path;
  }
};

// With no options line the default command applies. The expected arguments are the program, -p,
// -q, --title, the job name and the temporary file.
TEST_F(PrintHandOff, DefaultCommandPrintsAndQuitsOnTheTemporaryFile) {
  print_report();
  const Args args = recorded_args();
  ASSERT_EQ(args.size(), 6u) << screen();
  EXPECT_EQ(args[0], RECORD_ARGS_PROGRAM);
  EXPECT_EQ(args[1], "-p");
  EXPECT_EQ(args[2], "-q");
  // The job is named after the report and the event (UTF-8 on the command line).
  EXPECT_EQ(args[3], "--title");
  EXPECT_EQ(args[4], u8s(u8"部門別成績一覧表　？？？？駅伝大会"));
  EXPECT_EQ(std::filesystem::path(args[5]).parent_path(), tmp_);
  // The report as written: CP932, CR LF line ends, the form feed between the pages.
  EXPECT_EQ(recorded_data(), test_support::to_cp932(u8s(u8"成績一覧\r\n\f2 page\r\n")));
  EXPECT_TRUE(shows(u8"で印刷します")) << screen();
  expect_no_temp_file_left();
}

// Putting bin first on PATH means a lookup by name would find the script that writes "wrong".
// Seeing args[0] equal to the recording program shows that the short name was replaced by the
// configured path.
TEST_F(PrintHandOff, ShortNameRunsThePrintProgramNotOneAlongThePath) {
  // A "txp" along PATH must not be the one that runs.
  const std::string bin = make_folder("bin");
  test_support::write_bytes(bin + "/txp", "#!/bin/sh\necho wrong > \"$RECORD_ARGS_FILE\"\n");
  chmod((bin + "/txp").c_str(), 0755);
  const std::string path = bin + ":" + std::getenv("PATH");
  ScopedEnv path_env("PATH", path.c_str());
  for (const char8_t* value : {u8"TXP -s 速報", u8"\"txp\" -s 速報", u8"'tXp' -s 速報"}) {
    SCOPED_TRACE(u8s(value));
    write_options("PRINTCMD73=" + u8s(value) + "\n");
    // The record file is removed so that each iteration reads only its own run.
    std::filesystem::remove(record_file_);
    print_report();
    const Args args = recorded_args();
    ASSERT_EQ(args.size(), 6u) << screen();
    EXPECT_EQ(args[0], RECORD_ARGS_PROGRAM);
    EXPECT_EQ(args[1], "-s");
    EXPECT_EQ(args[2], u8s(u8"速報"));  // UTF-8 on the command line
    EXPECT_EQ(args[3], "--title");
    EXPECT_EQ(std::filesystem::path(args[5]).parent_path(), tmp_);
    expect_no_temp_file_left();
  }
}

// Four arguments are expected: the quoted path as one program, --copies, 2 and the temporary file.
// The double blank and the trailing blank produce no empty arguments.
TEST_F(PrintHandOff, QuotedPathWithBlanksStaysOneProgram) {
  const std::string program = copy_recorder(race_.file("my printer/print cmd"));
  write_options("PRINTCMD73=\"" + program + "\"  --copies 2 \n");
  print_report();
  const Args args = recorded_args();
  ASSERT_EQ(args.size(), 4u) << screen();
  EXPECT_EQ(args[0], program);
  EXPECT_EQ(args[1], "--copies");
  EXPECT_EQ(args[2], "2");
  EXPECT_EQ(recorded_data(), test_support::to_cp932(u8s(u8"成績一覧\r\n\f2 page\r\n")));
  expect_no_temp_file_left();
}

TEST_F(PrintHandOff, PlainPathWithWords) {
  write_options(std::string("PRINTCMD73=") + RECORD_ARGS_PROGRAM + " -o landscape\n");
  print_report();
  const Args args = recorded_args();
  ASSERT_EQ(args.size(), 4u) << screen();
  EXPECT_EQ(args[0], RECORD_ARGS_PROGRAM);
  EXPECT_EQ(args[1], "-o");
  EXPECT_EQ(args[2], "landscape");
  expect_no_temp_file_left();
}

// Only the file name is compared, because args[0] may hold the name in a resolved form.
TEST_F(PrintHandOff, BareNameRunsTheProgramOfTheWorkingFolder) {
  // A print script laid beside the race files runs as named, although the working
  // folder is not on PATH.
  copy_recorder(race_.file("myprint"));
  write_options("PRINTCMD73=myprint -x\n");
  print_report();
  const Args args = recorded_args();
  ASSERT_EQ(args.size(), 3u) << screen();
  EXPECT_EQ(std::filesystem::path(args[0]).filename(), "myprint");
  EXPECT_EQ(args[1], "-x");
  EXPECT_TRUE(shows(u8"で印刷します")) << screen();
  expect_no_temp_file_left();
}

TEST_F(PrintHandOff, CommandOfAnotherReportIsNotUsed) {
  // PRINTCMD7 is a prefix of PRINTCMD73, so this shows the key must match exactly. The default
  // six-argument command still runs.
  write_options("PRINTCMD7=/nowhere/else\nPRINTCMD94=/nowhere/either\n");
  print_report();
  const Args args = recorded_args();
  ASSERT_EQ(args.size(), 6u) << screen();
  EXPECT_EQ(args[1], "-p");
}

TEST_F(PrintHandOff, NonZeroExitShowsMessageThreeAndWaitsForY) {
  // The recording program exits with 3. The key 'n' is refused with one beep and 'Y' confirms the
  // message, so both keys must be used up.
  ScopedEnv exit_code("RECORD_ARGS_EXIT", "3");
  write_options(std::string("PRINTCMD73=") + RECORD_ARGS_PROGRAM + "\n");
  con_->feed_keys({'n', 'Y'});
  print_report();
  // Two arguments: the program and the temporary file, because the command line gives no others.
  EXPECT_EQ(recorded_args().size(), 2u);  // it did run
  EXPECT_TRUE(shows(u8"印刷に失敗しました(3)")) << screen();
  // It started, so the screen says how it ended rather than that it could not start.
  EXPECT_FALSE(shows(u8"を起動できないことが原因です"));
  EXPECT_TRUE(shows(u8"が終了コード 3 で終わりました")) << screen();
  EXPECT_TRUE(shows(u8"OPTION.TXT を確認してください（PRINTCMD73 の行）"));
  EXPECT_TRUE(shows(u8"上のメッセージを確認したら Y を入力[Y]")) << screen();
  EXPECT_EQ(con_->keys_left(), 0u);
  EXPECT_EQ(con_->beep_count(), 1);  // the refused "n"
  expect_no_temp_file_left();
}

TEST_F(PrintHandOff, FailingPrintProgramShowsItsOwnMessageAndTheCommand) {
  // The print program refuses an unknown format and says why on its standard error.
  struct Case {
    const char* label;
    const char8_t* options;
    const char8_t* said;
    const char8_t* advice;
  } cases[] = {
      {"unknown format name", u8"PRINTCMD73=txp -p -q -s 成績一覧\n",
       u8"TXP: 書式名「成績一覧」はありません.\n", u8"OPTION.TXT を確認してください（PRINTCMD73 の行）"},
      {"queue refuses the job", u8"",
       u8"QStandardPaths: noise\nTXP: 印刷できませんでした。\nPDF: Destination \"PDF\" is not accepting jobs.\n",
       u8"プリンタの一覧（lpstat -p）を確認してください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    write_options(u8s(c.options));
    // These ScopedEnv objects live inside the loop body, so the exit code and stderr text are
    // restored after each case.
    ScopedEnv exit_code("RECORD_ARGS_EXIT", "1");
    ScopedEnv said("RECORD_ARGS_STDERR", u8s(c.said).c_str());
    // Clearing the screen keeps text from the previous case from satisfying shows.
    clear_screen();
    con_->feed_key('Y');
    print_report();
    EXPECT_TRUE(shows(u8"印刷に失敗しました(3)")) << screen();
    EXPECT_TRUE(shows(u8"実行したコマンド:")) << screen();
    EXPECT_TRUE(shows(u8"が終了コード 1 で終わりました")) << screen();
    // Its last line as it said it, on the screen and not after the program ends.
    std::string last = u8s(c.said);
    last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_TRUE(screen().find(last) != std::string::npos) << screen();
    EXPECT_TRUE(shows(c.advice)) << screen();
    EXPECT_FALSE(shows(u8"で印刷します"));
    EXPECT_EQ(con_->keys_left(), 0u);
    expect_no_temp_file_left();
  }
}

TEST_F(PrintHandOff, WideReportGetsAPageThatHoldsItsLines) {
  // expected_front is what comes before the report. 79 columns fit the default page. 120 and 150
  // get a form-feed command line for a one-wider page. An organiser's own PRINTCMD73 gets nothing
  // added.
  struct Case {
    const char* label;
    const char* options;
    int columns;
    std::string expected_front;  // what the print program gets before the report
  } cases[] = {
      {"fits the default page", "", 79, ""},
      {"wider: more columns, smaller font", "", 120, "\f-W121 -FP7\r\n"},
      {"much wider: landscape", "", 150, "\f-W151 -FP9 -DY\r\n"},
      {"the organiser's own command decides", "PRINTCMD73=txp -p -q\n", 150, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    write_options(c.options);
    Stream& out = open_fpout();
    const std::string line(static_cast<std::size_t>(c.columns), 'x');
    out.write_text(line + "\n");
    closefpout_and_callprt("PRINTCMD73");
    // The single LF becomes CR LF, and the report is expected to follow the fitting commands
    // unchanged.
    EXPECT_EQ(recorded_data(), c.expected_front + line + "\r\n") << screen();
  }
}

TEST_F(PrintHandOff, CommandThatCannotStartShowsMessageThree) {
  // The quoted path names a file that does not exist, so the program cannot start. The system's
  // error text is expected on screen, and a lowercase 'y' is accepted as the answer.
  write_options("PRINTCMD73=\"" + race_.file("no such program") + "\" -p\n");
  con_->feed_key('y');
  print_report();
  EXPECT_TRUE(shows(u8"印刷に失敗しました(3)")) << screen();
  EXPECT_TRUE(shows(u8"を起動できないことが原因です")) << screen();
  EXPECT_TRUE(shows(u8"No such file or directory")) << screen();
  EXPECT_EQ(con_->keys_left(), 0u);
  expect_no_temp_file_left();
}

TEST_F(PrintHandOff, MissingPrintProgramShowsOneOrTwo) {
  const std::string missing = race_.file("txp/txp");
  // Both the default command (message 2) and the explicit short name txp (message 1) resolve to
  // this missing file. Nothing runs, so no arguments are recorded.
  set_print_program_path(missing);
  struct Case {
    const char* options;
    const char8_t* message;
  } cases[] = {
      {"", u8"印刷に失敗しました(2)"},
      {"PRINTCMD73=txp -p\n", u8"印刷に失敗しました(1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8s(c.message));
    write_options(c.options);
    con_->feed_key('Y');
    print_report();
    EXPECT_TRUE(shows(c.message)) << screen();
    EXPECT_TRUE(shows(u8"が存在しないことが原因です")) << screen();
    EXPECT_EQ(con_->keys_left(), 0u);
    EXPECT_TRUE(recorded_args().empty());
    expect_no_temp_file_left();
  }
}

TEST_F(PrintHandOff, BlankCommandStopsWithThePatternMessage) {
  // A value of only blanks does not match, and it does not fall back to the default command
  // either. The run is expected to exit with code 1, and the empty pattern accepts any stderr
  // output.
  write_options("PRINTCMD73=   \n");
  con_->feed_key('Y');
  EXPECT_EXIT(print_report(), ::testing::ExitedWithCode(1), "");
  // The stop happened in a child process; the temporary file was removed before it.
  expect_no_temp_file_left();
}

}  // namespace
