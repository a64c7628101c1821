// Starting other programs. Programs are started with an argument list (posix_spawn),
// never through a shell, so a file name with blanks or quotes stays one argument; only
// run_command_line and the command prompt go through the command interpreter.
// Arguments are CP932 text and reach the program as UTF-8.
#pragma once
#include <string>
#include <vector>

struct ProcessResult {
  int start_error = 0;  // errno of a failed start; 0 when the program ran
  int exit_code = -1;   // exit status; -1 when it did not start or ended by a signal
  bool started() const { return start_error == 0; }
};

// Runs program (found along PATH when it has no "/") with args and waits for its end.
// With uses_terminal the console is suspended while it runs and restored afterwards. A
// working_folder (an OS path) is the program's current folder; "" keeps ours.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          bool uses_terminal = true, const std::string& working_folder = "");
// Like run_program (the console suspended while it runs), with the program's standard
// error caught instead of written over the screen: error_output gets it as the program
// wrote it (UTF-8 from programs of this system), at most its last 8 KB.
ProcessResult run_program_capturing_errors(const std::string& program,
                                           const std::vector<std::string>& args,
                                           std::string& error_output);
// Starts program with args in its own session, not waited for; its standard streams go
// to /dev/null. Returns the errno of a failed start, 0 on success.
int start_detached(const std::string& program, const std::vector<std::string>& args);
// Runs a command line through /bin/sh -c and waits (console suspended).
ProcessResult run_command_line(const std::string& command_line);
// The command interpreter for the command prompt entry: $SHELL, else /bin/sh.
std::string command_interpreter();

// A graphical session is there (DISPLAY or WAYLAND_DISPLAY set).
bool has_graphical_session();
// The user's text editor: $VISUAL, $EDITOR, else nano, else vi.
std::string user_editor();
// Opens a file or address with the desktop's default program (xdg-open, detached).
// Without a graphical session a file is opened in the user's editor instead (waited
// for). Returns the errno of a failed start, 0 on success.
int shell_open(const std::string& file);

enum class EditMode { kNoWait, kWait };
// True when edit_text_file hides the program's screen until the editor ends: always now,
// since every editor works on a working copy and is waited for with the console suspended.
bool editor_takes_terminal();
// Opens a text file for editing: the EDITOR option when set, else the user's editor; the
// last resort is the editor through the command interpreter. The editor works on a UTF-8
// working copy (working_copy.h) and is waited for; the console is suspended meanwhile.
// A file without a working copy (bytes neither CP932 nor UTF-8) goes to the editor itself:
// a terminal editor is waited for, a window editor only with kWait.
void edit_text_file(const std::string& file, EditMode mode);

// Shows a report or check list for reading. The EDITOR option, when set, opens it as
// edit_text_file does; else a graphical session's desktop program; else the user's pager
// ($PAGER, else less) shows a UTF-8 copy and is waited for. Falls back to the editor when
// no pager can start.
void view_report(const std::string& file);
// Shows a text file that is UTF-8 already (the help page's text form) in the user's pager,
// waited for. Returns the errno of a failed start, 0 on success.
int page_utf8_file(const std::string& file);
// The user's pager: $PAGER (its words), else less.
std::vector<std::string> user_pager_command();

