// Numbered copies of MASTFILE.DAT in the race folder's backup/ folder, kept before the
// file is replaced as a whole (rebuild, old-format conversion, import from another
// master file, recovery of a damaged file), so no replacement ever loses a time.
#pragma once
#include <string>

inline constexpr const char* kBackupFolder = "backup";
// At least this many of the newest backups are kept; older ones are removed.
constexpr int kBackupsKept = 20;

// "backup/MASTFILE-0007.DAT" for number 7.
std::string master_backup_name(int number);
// The number of the newest backup in backup/ (0 when there is none).
int newest_master_backup_number();

// Copies MASTFILE.DAT byte for byte to the next numbered backup (written like every
// whole file: complete or not at all), says where on the console, and removes backups
// older than the newest kBackupsKept. Returns the backup's name, "" when there is no
// MASTFILE.DAT. A copy that cannot be made is explained and the program returns to the
// main menu, so the caller never replaces a file without its backup.
std::string backup_master_file();
