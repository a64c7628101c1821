// Start-up of the results program, from the first instruction to the main loop, and
// its end.
#pragma once
#include <string>

inline constexpr const char* kFirstRunMarker = "please_delete_me.tmp";
inline constexpr const char* kReadmeFile = "readme.txt";
inline constexpr const char* kShortcutMaker = "make_shortcut_on_desktop.exe";
inline constexpr const char* kHelpPageName = "hakobu32.html";

// Ends the program through fatal_stop when an allocation fails.
void install_out_of_memory_handler();
// The first start after installation: deletes the marker file in the program folder
// and then shows readme.txt; also deletes the shortcut maker in the working folder.
// Nothing is reported.
void handle_first_run_files(const std::string& program_folder);
// When the help page is not beside the program: says where to put it and waits for Y.
void check_help_file();

// When no file can be written in the working folder (a read-only folder or disk): says
// so plainly, with the system's reason, and waits for Y; the program goes on for looking.
void check_working_folder_writable();

// "--help" or "-h" among the arguments after the program's name.
bool help_in_arguments(int argc, const char* const argv[]);
// What --help prints (UTF-8): how to start the program and where its help page is.
std::string usage_text(const std::string& program_folder);

// The whole program: start-up on the terminal, the main loop, the end. Returns the
// exit code.
int run_hakobu32(int argc, char** argv);
