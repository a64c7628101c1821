#include "results/app/freshness.h"

#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/setup/build_master.h"
#include "results/setup/master_recovery.h"
#include "results/setup/namefile_build.h"
#include "results/setup/race_stamp.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/output_kind.h"
#include "results/shell/process.h"
#include "results/shell/stops.h"

namespace {

// The race files as they were when the organiser declined the automatic rebuild: the
// idle check does not ask again until one of them changes.
std::optional<RaceFingerprint>& declined_race() {
  static std::optional<RaceFingerprint> race;
  return race;
}

// Without a stamp (a folder from an older version or from another machine): the file
// times decide, as they always did.
bool stale_by_times() {
  const std::uint32_t master = file_time(kMastFile);
  for (const char* source : {kEkiFile, kBumonFile, kTeamFile}) {
    if (compare_file_times(master, file_time(source)) < 0) return true;
  }
  return false;
}

// The race file that differs from what MASTFILE.DAT was built from (TEAM.TXT when the
// stamp does not tell).
const char* changed_race_file(const RaceFingerprint& now) {
  const BuildStamp stamp = read_build_stamp();
  if (stamp.master_known) {
    if (now.eki != stamp.race.eki) return kEkiFile;
    if (now.bumon != stamp.race.bumon) return kBumonFile;
  }
  return kTeamFile;
}

// The automatic rebuild was declined: MASTFILE.DAT stays as it was; the organiser opens
// the changed file, goes back to the menu, or ends the program.
int after_declined_rebuild(const RaceFingerprint& now) {
  declined_race() = now;
  const char* changed = changed_race_file(now);
  con_print("\n\t%s は元のままです\n", kMastFile);
  con_print("\t[1] %s をエディタで開く\n", changed);
  con_print("\t[2] このままメニューへ戻る（レースのファイルがまた変わるまで聞きません）\n");
  con_print("\t[3] プログラムを終了する\n");
  const int choice = ask_choice("\t番号を選んでください（1 / 2 / 3）", "123");
  if (choice == '3') {
    save_output_kind();
    clear_screen();
    std::exit(0);
  }
  if (choice == '1') edit_text_file(changed, EditMode::kWait);
  return 1;  // back to the main menu, drawn anew
}

// The automatic rebuild of MASTFILE.DAT from the race files; non-zero when it rebuilt
// the file or the organiser declined it (the menu is drawn anew either way).
int rebuild_master_automatic() {
  const RaceFingerprint now = race_fingerprint();
  if (build_master(false) != 0) {
    declined_race().reset();
    return 1;
  }
  return after_declined_rebuild(now);
}

// A damaged MASTFILE.DAT is explained as soon as the menu idles, not at the next entry
// that reads it; the check runs again only when the file or a race file changed.
void check_master_damage() {
  static FileFingerprint checked_master;
  static RaceFingerprint checked_race;
  if (!file_exists(kMastFile) || !file_exists(kEkiFile) || !file_exists(kBumonFile)) return;
  const FileFingerprint master = file_fingerprint(kMastFile);
  const RaceFingerprint race = race_fingerprint();
  if (master == checked_master && race == checked_race) return;
  checked_master = master;
  checked_race = race;
  EventDefinition ev;
  RaceFileError error;
  if (!load_race_files(ev, error)) return;  // said where the race files are read
  const FileProblem problem = check_master_file(kMastFile, ev);
  if (!problem.ok()) recover_damaged_master(problem);
}

// A master file whose teams are not those it was built with (a file of another race
// copied in) is said once per change of the file.
void check_master_belongs() {
  static FileFingerprint checked_teams;
  const BuildStamp stamp = read_build_stamp();
  if (!stamp.master_known || !file_exists(kMastFile)) return;
  const FileFingerprint teams = master_teams_fingerprint(kMastFile);
  if (teams == stamp.teams || teams == checked_teams) return;
  checked_teams = teams;
  recover_foreign_master();
}

// Rebuilds NAMEFILE.DAT from SENSYU.TXT, tells the user and returns to the main menu.
int rebuild_name_file_and_return() {
  clear_screen();
  show_working_folder(0, 0);
  move_cursor(3, 0);
  if (build_namefile()) con_print("\t%s を作り直しました(2)\n\n", kNameFile);
  ask_choice("メニューへ戻ります（Y）", "Yy");
  back_to_main_menu();
}

}  // namespace

bool master_file_stale() {
  if (!file_exists(kMastFile)) return stale_by_times();
  const BuildStamp stamp = read_build_stamp();
  if (!stamp.master_known) return stale_by_times();
  return race_fingerprint() != stamp.race;
}

bool name_file_stale() {
  if (!file_exists(kNameFile)) return true;
  const BuildStamp stamp = read_build_stamp();
  if (stamp.names_known) return file_fingerprint(kSensyuFile) != stamp.sensyu;
  return compare_file_times(file_time(kNameFile), file_time(kSensyuFile)) < 0;
}

int freshness_check() {
  if (master_file_stale()) {
    if (!declined_race() || *declined_race() != race_fingerprint()) {
      return rebuild_master_automatic();
    }
  } else {
    declined_race().reset();
    check_master_damage();
    check_master_belongs();
  }
  if (!file_exists(kMastFile) || !name_file_stale()) return 0;
  return rebuild_name_file_and_return();
}
