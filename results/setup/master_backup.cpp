/*
 * Keeps numbered byte-for-byte copies of the master file in the backup folder. backup_master_file
 * scans the folder for the highest number and copies the master file through an AtomicFile to the
 * next number. It then scans again and deletes all but the newest kBackupsKept. Every failure to
 * make the copy goes through backup_failed, which does not return, so a caller only goes on once
 * the backup exists.
 */
#include "results/setup/master_backup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "results/model/master_file.h"
#include "results/shell/atomic_write.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/sjis.h"
#include "results/shell/stops.h"

namespace {

// The numbers of the backups in backup/, ascending.
std::vector<int> backup_numbers() {
  std::vector<int> numbers;
  DIR* dir = ::opendir(os_file_name(kBackupFolder).c_str());
  if (dir == nullptr) return numbers;
  while (const dirent* entry = ::readdir(dir)) {
    int number = 0;
    char tail[8] = {};
    // A name counts only when it parses as MASTFILE-n.DAT with n above zero and formats back to
    // exactly the same path. So MASTFILE-7.DAT and MASTFILE-0007.DAT.BAK are skipped, while
    // MASTFILE-0007.DAT gives 7.
    if (std::sscanf(entry->d_name, "MASTFILE-%d.%4s", &number, tail) == 2 && number > 0 &&
        std::strcmp(tail, "DAT") == 0 && master_backup_name(number) == std::string(kBackupFolder) + "/" + entry->d_name) {
      numbers.push_back(number);
    }
  }
  ::closedir(dir);
  // readdir order is unspecified, so the list is sorted; callers can then take back() as the
  // newest and the front as the oldest.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

[[noreturn]] void backup_failed(const std::string& name, int error) {
  con_print("\n%s の控え %s を作れませんでした\n理由: %s\n", kMastFile, name.c_str(),
            utf8_to_cp932(std::strerror(error)).c_str());
  con_print("%s はそのままです。ディスクの空きと、フォルダに書き込めるかを確かめてください\n",
            kMastFile);
  wait_confirm();
  back_to_main_menu();
}

}  // namespace

std::string master_backup_name(int number) {
  char name[40];
  std::snprintf(name, sizeof name, "%s/MASTFILE-%04d.DAT", kBackupFolder, number);
  return name;
}

int newest_master_backup_number() {
  const std::vector<int> numbers = backup_numbers();
  return numbers.empty() ? 0 : numbers.back();
}

std::string backup_master_file() {
  if (!file_exists(kMastFile)) return "";
  // With backups 3 and 8 present, the new one is number 9; gaps are never filled.
  const std::string name = master_backup_name(newest_master_backup_number() + 1);
  // An EEXIST from mkdir means the folder appeared meanwhile and is fine; any other errno is
  // reported as the failure.
  if (!is_folder(kBackupFolder) && ::mkdir(os_file_name(kBackupFolder).c_str(), 0777) != 0 &&
      errno != EEXIST) {
    backup_failed(name, errno);
  }
  AtomicFile copy;
  if (!copy.open(name, "wb")) backup_failed(name, copy.failure().error);
  {
    Stream in = open_retry(kMastFile, "rb");
    char buffer[8192];
    for (std::size_t got; (got = in.read(buffer, sizeof buffer)) > 0;) {
      if (copy.stream().write(buffer, got) != got) break;  // commit reports the write error
    }
    // A read error ends in backup_failed before commit, so a partial copy never takes a backup
    // number.
    if (in.has_error()) backup_failed(name, EIO);
  }
  if (!copy.commit()) backup_failed(name, copy.failure().error);

  const std::vector<int> numbers = backup_numbers();
  // Removes from the front of the ascending list. With 23 backups, i runs 0 to 2, so the three
  // oldest go and the newest 20 stay.
  for (std::size_t i = 0; i + kBackupsKept < numbers.size(); ++i) {
    remove_file(master_backup_name(numbers[i]));
  }
  con_print("\t旧 %s を %s に保存しました\n", kMastFile, name.c_str());
  return name;
}
