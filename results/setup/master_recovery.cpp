/*
 * Handles a master file that fails its checks or whose team part no longer matches the build
 * stamp, and a name file that fails its checks. Each entry point closes every open file, shows
 * what is wrong and offers choices. Every choice ends at the main menu or a fatal stop. Restoring
 * first backs up the current master file and copies the chosen backup over it atomically. It then
 * drops the name file and adjusts the stamp, so files that depend on the master file are built
 * again.
 */
#include "results/setup/master_recovery.h"

#include "results/model/event_definition.h"
#include "results/setup/build_master.h"
#include "results/setup/master_backup.h"
#include "results/setup/namefile_build.h"
#include "results/setup/race_stamp.h"
#include "results/shell/atomic_write.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/stops.h"

namespace {

void say_problem(const FileProblem& problem) {
  clear_screen();
  show_working_folder(0, 0);
  beep();
  con_print("\n\n\t%s が壊れています\n", problem.file.c_str());
  con_print("\t%s\n", problem.what.c_str());
}

// Puts backup `number` in place of MASTFILE.DAT, keeping the damaged file as a backup too.
[[noreturn]] void restore_backup(int number) {
  const std::string name = master_backup_name(number);
  // The damaged file is saved before it is overwritten, so restoring never loses it; name was
  // fixed above, before this adds a newer number.
  backup_master_file();
  {
    AtomicFile copy = open_atomic_or_return(kMastFile, "wb");
    Stream in = open_retry(name, "rb");
    char buffer[8192];
    for (std::size_t got; (got = in.read(buffer, sizeof buffer)) > 0;) {
      if (copy.stream().write(buffer, got) != got) break;  // the commit reports it
    }
    commit_or_return(copy);
  }
  // The name file follows the record order of the master file: built again at the next
  // idle tick. A backup of another team list is rebuilt from the race files there too.
  if (file_exists(kNameFile)) remove_file(kNameFile);
  // When the restored team part differs from the stamp, the stamp is rewritten with an unknown
  // race, so the race files count as changed.
  if (master_teams_fingerprint(kMastFile) != read_build_stamp().teams) stamp_master_unknown_race();
  // Reloads the team index from the restored file, since its record positions can differ from
  // those of the damaged one.
  team_index_build(mastfile_index());
  con_print("\n\t%s を %s から戻しました\n", kMastFile, name.c_str());
  wait_confirm();
  back_to_main_menu();
}

// The choices after a damaged or foreign MASTFILE.DAT; `offer_keep` adds taking the
// file as it is.
[[noreturn]] void offer_ways_back(bool offer_keep) {
  // Only a backup that passes check_master_file is offered; 0 hides choice 1.
  const int backup = newest_sound_backup();
  con_print("\n\tどうしますか？\n");
  if (backup > 0) {
    con_print("\t[1] 最新の控え %s に戻す\n", master_backup_name(backup).c_str());
  }
  con_print("\t[2] %s, %s, %s から作り直す\n", kEkiFile, kBumonFile, kTeamFile);
  con_print("\t    （読めるタイムは引き継げます）\n");
  con_print("\t[3] プログラムを終了する（%s はそのままです）\n", kMastFile);
  if (offer_keep) con_print("\t[4] このまま使う（このファイルを正しいものとします）\n");
  con_print("\t（今の %s は %s フォルダに控えとして残します）\n", kMastFile, kBackupFolder);
  // The accepted keys follow the choices shown; for example, no sound backup with offer_keep gives
  // "234".
  std::string accepted = backup > 0 ? "123" : "23";
  if (offer_keep) accepted += '4';
  const int choice = ask_choice("\t番号を選んでください", accepted.c_str());
  con_print("\n");
  if (choice == '1') restore_backup(backup);
  if (choice == '3') fatal_stop();
  // Keeping the file replaces only the teams fingerprint of the stamp, so the race lines still
  // decide whether the file is rebuilt later.
  if (choice == '4') {
    BuildStamp stamp = read_build_stamp();
    stamp.teams = master_teams_fingerprint(kMastFile);
    write_build_stamp(stamp);
    back_to_main_menu();
  }
  // Choices 1, 3 and 4 do not return, so only choice 2 reaches this rebuild.
  build_master(true);
  back_to_main_menu();
}

}  // namespace

int newest_sound_backup() {
  // Walks down from the newest number, so a damaged newest backup falls back to an older one;
  // numbers removed by rotation fail file_exists.
  for (int number = newest_master_backup_number(); number > 0; --number) {
    const std::string name = master_backup_name(number);
    if (file_exists(name) && check_master_file(name).ok()) return number;
  }
  return 0;
}

void recover_damaged_master(const FileProblem& problem) {
  close_all(false);
  say_problem(problem);
  // When the damaged file is not the master file itself, restore or rebuild would replace a
  // different file, so only the explanation is given.
  if (same_file(problem.file, kMastFile) != 0) {
    con_print("\tこのファイルは使えません\n");
    wait_confirm();
    back_to_main_menu();
  }
  offer_ways_back(false);
}

void recover_foreign_master() {
  close_all(false);
  clear_screen();
  show_working_folder(0, 0);
  beep();
  con_print("\n\n\t%s のチーム（番号・部門・名前）が作ったときと違います\n", kMastFile);
  con_print("\t別の大会のものか、別の %s から作ったもののようです\n", kTeamFile);
  offer_ways_back(true);
}

void recover_damaged_names(const FileProblem& problem) {
  close_all(false);
  say_problem(problem);
  con_print("\t%s から作り直します（入力したタイムには関係ありません）\n", kSensyuFile);
  ask_choice("\t実行します（Y）", "Yy");
  con_print("\n");
  // The damaged file is removed before the rebuild, so it is gone even when build_namefile returns
  // 0 for a missing master file.
  if (file_exists(kNameFile)) remove_file(kNameFile);
  if (build_namefile()) con_print("\t%s を作り直しました\n", kNameFile);
  ask_choice("メニューへ戻ります（Y）", "Yy");
  back_to_main_menu();
}
