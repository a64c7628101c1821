// Starting programs: with argument lists (posix_spawn), detached, through the shell only
// where a command line is meant; the desktop's open action and the text editor.
#include "results/shell/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/options.h"
#include "results/shell/sjis.h"
#include "results/shell/working_copy.h"

extern char** environ;

namespace {

// The program name as the operating system sees it: a path goes through the file layer
// (letter-case fallback), a bare name is searched along PATH by posix_spawnp.
std::string os_program(const std::string& program) {
  return program.find('/') == std::string::npos ? cp932_to_utf8(program)
                                                 : os_file_name(program);
}

std::vector<std::string> os_argv(const std::string& program,
                                 const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  argv.push_back(os_program(program));
  for (const std::string& a : args) argv.push_back(cp932_to_utf8(a));
  return argv;
}

std::vector<char*> c_argv(std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (std::string& a : argv) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? utf8_to_cp932(value) : std::string();
}

// A program of that name along PATH (or at that path) can be run.
bool runnable(const std::string& program) {
  std::string name = os_program(program);
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir.push_back('.');
    if (::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Splits a command such as "code -w" into words at blanks.
std::vector<std::string> split_words(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Editors that draw in the terminal: they take the terminal over and are waited for.
bool is_terminal_editor(const std::string& program) {
  static const char* const kTerminalEditors[] = {
      "vi",  "vim", "vim.basic", "vim.tiny", "nvim", "view", "nano", "nano-tiny", "pico",
      "micro", "joe", "jmacs", "jstar", "jed", "ne",  "mcedit", "mg", "ed", "hx",
      "helix", "kak", "editor", "sensible-editor"};
  std::string name = base_name(program);
  for (const char* editor : kTerminalEditors) {
    if (name == editor) return true;
  }
  return false;
}

// Editors of the vi family, which can be told how the race files are encoded.
bool is_vi_family(const std::string& program) {
  static const char* const kViEditors[] = {"vi", "vim", "vim.basic", "vim.tiny", "nvim",
                                           "view", "gvim"};
  std::string name = base_name(program);
  for (const char* editor : kViEditors) {
    if (name == editor) return true;
  }
  return false;
}

// Runs an editor command (program and its own words) on the file. A terminal editor,
// or any editor without a graphical session, takes over the terminal and is waited for.
// For editing, every editor works on a UTF-8 working copy and is waited for, so that the
// file takes the edit back as CP932 only when the editor ended well and every character
// fits. For viewing (the desktop's open action without a desktop) it gets the file.
int run_editor(const std::vector<std::string>& command, const std::string& file, EditMode mode,
               bool working_copy) {
  std::vector<std::string> args(command.begin() + 1, command.end());
  if (working_copy) {
    const int copy_error = edit_through_working_copy(
        file, [&](const std::string& copy, const std::string& folder) {
          std::vector<std::string> with_copy = args;
          with_copy.push_back(copy);
          return run_program(command[0], with_copy, true, folder);
        });
    if (copy_error >= 0) return copy_error;
  }
  // No working copy (bytes that are neither CP932 nor UTF-8, no temporary folder): the
  // editor gets the file itself.
  // Race files are CP932 or UTF-8, with CR LF, LF or CR alone; told so, vi shows either
  // as text and saves it as it was read (the program reads both).
  if (is_vi_family(command[0])) {
    args.push_back("--cmd");
    args.push_back("set fileencodings=ucs-bom,utf-8,cp932 fileformats=dos,unix,mac");
  }
  args.push_back(file);
  if (is_terminal_editor(command[0]) || !has_graphical_session()) {
    return run_program(command[0], args, true).start_error;
  }
  if (mode == EditMode::kWait) return run_program(command[0], args, false).start_error;
  return start_detached(command[0], args);
}

std::vector<std::string> user_editor_command() {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    std::vector<std::string> words = split_words(environment(variable));
    if (!words.empty()) return words;
  }
  return {runnable("nano") ? "nano" : "vi"};
}

// A word quoted for /bin/sh: single quotes, with every ' written as '\''.
std::string shell_quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

}  // namespace

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          bool uses_terminal, const std::string& working_folder) {
  std::vector<std::string> argv = os_argv(program, args);
  std::vector<char*> c_args = c_argv(argv);
  ProcessResult result;
  std::optional<ConsoleSuspension> suspension;
  if (uses_terminal) suspension.emplace();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!working_folder.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    // A program named by a relative path is still found from our folder.
    if (program.find('/') != std::string::npos && argv[0][0] != '/') {
      char* here = ::getcwd(nullptr, 0);
      if (here != nullptr) {
        argv[0] = std::string(here) + "/" + argv[0];
        c_args[0] = argv[0].data();
        std::free(here);
      }
    }
  }
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, c_args[0], &actions, nullptr, c_args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.start_error = rc;
    return result;
  }
  result.exit_code = wait_for(pid);
  return result;
}

ProcessResult run_program_capturing_errors(const std::string& program,
                                           const std::vector<std::string>& args,
                                           std::string& error_output) {
  error_output.clear();
  // An unnamed file rather than a pipe: the program can write as much as it likes without
  // waiting for a reader.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hakobu32-err-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return run_program(program, args, true);
  ::unlink(pattern.c_str());
  std::vector<std::string> argv = os_argv(program, args);
  std::vector<char*> c_args = c_argv(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  ProcessResult result;
  {
    ConsoleSuspension suspension;
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, c_args[0], &actions, nullptr, c_args.data(), environ);
    if (rc != 0) {
      result.start_error = rc;
    } else {
      result.exit_code = wait_for(pid);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  constexpr off_t kKeep = 8192;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size > 0) {
    const off_t from = size > kKeep ? size - kKeep : 0;
    error_output.resize(static_cast<std::size_t>(size - from));
    const ssize_t got = ::pread(fd, error_output.data(), error_output.size(), from);
    error_output.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return result;
}

int start_detached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = os_argv(program, args);
  std::vector<char*> c_args = c_argv(argv);
  // A short-lived middle process starts the program in a session of its own and reports
  // the start's result as its exit status; the program is then nobody's child to wait for.
  pid_t middle = ::fork();
  if (middle < 0) return errno;
  if (middle == 0) {
    ::setsid();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                       0);
    }
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, c_args[0], &actions, nullptr, c_args.data(), environ);
    ::_exit(rc);
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : ECHILD;
}

ProcessResult run_command_line(const std::string& command_line) {
  return run_program("/bin/sh", {"-c", command_line}, true);
}

std::string command_interpreter() {
  std::string shell = environment("SHELL");
  return shell.empty() ? "/bin/sh" : shell;
}

bool has_graphical_session() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::string user_editor() {
  std::vector<std::string> command = user_editor_command();
  std::string text = command[0];
  for (std::size_t i = 1; i < command.size(); ++i) text += " " + command[i];
  return text;
}

int shell_open(const std::string& file) {
  if (has_graphical_session()) return start_detached("xdg-open", {file});
  if (!file_exists(file)) return ENXIO;  // an address needs a browser window
  return run_editor(user_editor_command(), file, EditMode::kWait, false);
}

bool editor_takes_terminal() { return true; }

void edit_text_file(const std::string& file, EditMode mode) {
  std::string editor;
  std::vector<std::string> last_resort;
  if (option_value("EDITOR", editor)) {
    if (!editor.empty() && editor.front() == '"') editor.erase(0, 1);
    if (!editor.empty() && editor.back() == '"') editor.pop_back();
    // The value names one program (it may contain blanks): it is not split.
    int err = editor.empty() ? ENOENT : run_editor({editor}, file, mode, true);
    if (err == 0) return;
    con_print("\n\n\"%s\"\nを実行できません(1)\n", editor.c_str());
    con_print("%s\n", utf8_to_cp932(std::strerror(err)).c_str());
    con_print("%s の \"EDITOR\" の行を確認してください\n", kOptionFileName);
    con_print("代わりに、拡張子に関連づけられたプログラムで開きます\n");
    wait_confirm();
    last_resort = {editor};
  }
  std::vector<std::string> command = user_editor_command();
  int err = run_editor(command, file, mode, true);
  if (err == 0) return;
  con_print("\n\n\"%s\"\nを実行できません(2)\n", command[0].c_str());
  con_print("%s\n", utf8_to_cp932(std::strerror(err)).c_str());
  if (last_resort.empty()) last_resort = command;
  std::string line;
  for (const std::string& word : last_resort) line += shell_quote(word) + " ";
  run_command_line(line + shell_quote(file));
}

std::vector<std::string> user_pager_command() {
  std::vector<std::string> words = split_words(environment("PAGER"));
  if (words.empty()) words = {"less"};
  return words;
}

int page_utf8_file(const std::string& file) {
  std::vector<std::string> command = user_pager_command();
  std::vector<std::string> args(command.begin() + 1, command.end());
  args.push_back(file);
  return run_program(command[0], args, true).start_error;
}

void view_report(const std::string& file) {
  std::string editor;
  if (option_value("EDITOR", editor) || has_graphical_session()) {
    if (!editor.empty() || !has_graphical_session()) {
      edit_text_file(file, EditMode::kNoWait);
    } else if (shell_open(file) != 0) {
      edit_text_file(file, EditMode::kNoWait);
    }
    return;
  }
  // The pager reads a UTF-8 copy with LF line ends, named like the report.
  std::string bytes;
  {
    Stream in = open_stream(file, "rt");
    if (!in) {
      edit_text_file(file, EditMode::kNoWait);
      return;
    }
    int c;
    while ((c = in.get_char()) != EOF) bytes.push_back(static_cast<char>(c));
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hakobu32-view-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    edit_text_file(file, EditMode::kNoWait);
    return;
  }
  const std::size_t slash = file.rfind('/');
  const std::string copy = folder + "/" + cp932_to_utf8(slash == std::string::npos ? file : file.substr(slash + 1));
  std::FILE* out = std::fopen(copy.c_str(), "wb");
  const std::string text = cp932_to_utf8(bytes);
  bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out != nullptr) written = std::fclose(out) == 0 && written;
  const int error = written ? page_utf8_file(utf8_to_cp932(copy)) : ENOENT;
  ::unlink(copy.c_str());
  ::rmdir(folder.c_str());
  if (error != 0) edit_text_file(file, EditMode::kNoWait);
}

