#include "results/setup/build_master.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "results/entry/start_time.h"
#include "results/entry/team_count.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"
#include "results/setup/file_replace.h"
#include "results/setup/import_times.h"
#include "results/setup/list_file.h"
#include "results/setup/master_backup.h"
#include "results/setup/race_stamp.h"
#include "results/setup/namefile_build.h"
#include "results/setup/team_list.h"
#include "results/shell/console.h"
#include "results/shell/stops.h"

namespace {

constexpr std::size_t kTeamNameBytes = kTeamNameSize;  // 24 bytes and the NUL

// Sort pass: MASTFILE.TMP with one fresh record per team, by division and team number.
Stream write_new_master(std::vector<TeamListEntry>& teams) {
  const EventDefinition& ev = event_definition();
  if (teams.size() > static_cast<std::size_t>(kMaxTeams)) {
    con_print("チーム数 > %d\n", kMaxTeams);
    fatal_stop();
  }
  std::stable_sort(teams.begin(), teams.end(), [](const TeamListEntry& a, const TeamListEntry& b) {
    return a.division != b.division ? a.division < b.division : a.team_no < b.team_no;
  });

  Stream out = open_retry(kMastTempFile, "wb");
  unsigned char header[kMastHeaderBytes];
  encode_mast_header(new_mast_header(ev.max_kukan), header);
  std::vector<unsigned char> buffer(ev.sizeof_mastrec);
  bool ok = out.write(header, sizeof header) == sizeof header;
  int written = 0;
  for (const TeamListEntry& team : teams) {
    MastRecord rec;  // every slot as a fresh record has it
    rec.team_no = static_cast<std::int16_t>(team.team_no);
    rec.open_flag = team.open ? '1' : '0';
    rec.bumon_no = static_cast<std::uint8_t>(team.division - 1);
    std::memcpy(rec.team_name, team.name.data(), std::min(team.name.size(), kTeamNameBytes - 1));
    encode_mast_record(rec, ev.max_kukan, buffer.data());
    ok = ok && out.write(buffer.data(), buffer.size()) == buffer.size();
    write_probe("record", ++written);
  }
  if (!ok || !out.flush()) {
    con_print("\n%s に書き込めません\n", kMastTempFile);
    fatal_stop();
  }
  return out;
}

// The carry-over question. Returns false when the user declined the build;
// `carried` tells whether the old times came over, `tally` what became of each old team.
bool ask_carry_over(bool& carried, ImportTally& tally) {
  carried = false;
  if (!file_exists(kMastFile)) return true;
  con_print("\n");
  const int answer = ask_choice("\t旧 MASTFILE.DAT のタイムデータを引き継ぎますか？（Y / N）", "YyNn");
  con_print("\n");  // what follows starts below the answer, never over it
  if (answer == 'Y' || answer == 'y') {
    if (import_times(kMastTempFile, kMastFile, &tally) == 0) {
      carried = true;
    } else {
      con_print("引き継げませんでした\n");
    }
  } else {
    const int sure = ask_choice("\n\tタイムデータがすべて初期化されます\n\t実行しますか？（Y / N）", "YyNn");
    if (sure == 'N' || sure == 'n') return false;
  }
  con_print("\n");
  return true;
}

// Names every team of the old file whose times did not all come over (a team no longer
// listed, or a station its new division does not run) and asks before going on.
bool confirm_dropped_times(const ImportTally& tally) {
  bool any = false;
  for (const SourceTeamTally& team : tally.teams) {
    if (team.carried >= team.times) continue;
    if (!any) con_print("\t次のチームのタイムは引き継がれません\n");
    any = true;
    con_print("\tチームＮｏ＝%d %s：%d 件\n", team.team_no, team.name.c_str(),
              team.times - team.carried);
  }
  if (!any) return true;
  con_print("\t（旧 %s は %s フォルダに控えとして残します）\n", kMastFile, kBackupFolder);
  const int answer = ask_choice("\tこのまま作り直しますか？（Y / N）", "YyNn");
  con_print("\n");
  return answer == 'Y' || answer == 'y';
}

// The automatic build says why it runs.
void say_why_automatic() {
  if (!file_exists(kMastFile)) {
    con_print("%s がありませんので\n", kMastFile);
    con_print("\t%s, %s, %s から作ります\n", kEkiFile, kBumonFile, kTeamFile);
    return;
  }
  bool newer = false;
  const std::uint32_t master = file_time(kMastFile);
  for (const char* source : {kEkiFile, kBumonFile, kTeamFile}) {
    if (compare_file_times(master, file_time(source)) < 0) newer = true;
  }
  con_print("%s, %s, %s のどれかが\n", kEkiFile, kBumonFile, kTeamFile);
  if (newer) {
    con_print("\t%s より新しくなっていますので\n", kMastFile);
  } else {
    con_print("\t%s を作ったときから変わっていますので\n", kMastFile);
  }
  con_print("\t%s を作り直します\n", kMastFile);
}

}  // namespace

int build_master(bool interactive) {
  const RaceFingerprint race = race_fingerprint();  // before the files are read
  clear_screen();
  show_working_folder(0, 0);
  con_print("\n\n\t");
  if (interactive) {
    con_print("%s, %s, %s から\n", kEkiFile, kBumonFile, kTeamFile);
    con_print("\t%s を作り直します\n", kMastFile);
    const int answer = ask_choice("\t実行しますか？（Y / N）", "YyNn");
    if (answer == 'N' || answer == 'n') return 0;
  } else {
    say_why_automatic();
    ::sleep(1);
  }
  con_print("\n\t作成中・・・\n");
  kihon_data();

  TempFileGuard temp_guard(kMastTempFile);
  std::vector<TeamListEntry> teams = read_team_list();
  check_team_list(teams, event_definition().bumon_suu);
  Stream temp = write_new_master(teams);
  temp.close();

  team_count_body(kMastTempFile, nullptr);
  bool carried = false;
  ImportTally tally;
  if (!ask_carry_over(carried, tally)) return 0;  // the guard removes MASTFILE.TMP
  if (carried && !confirm_dropped_times(tally)) return 0;

  // The start times go into the new file before it replaces the old one, so that the
  // replacement is one step.
  if (!carried) {
    start_time_register(kMastTempFile);
    con_print("\n\n");
  } else if (register_missing_starts(kMastTempFile) > 0) {
    con_print("\n");
  }
  backup_master_file();
  // The name file follows the record order of the master file: it goes first, so that
  // a stop in between leaves none (rebuilt by the idle check) rather than a wrong one.
  if (file_exists(kNameFile)) remove_file(kNameFile);
  Stream final_temp = open_retry(kMastTempFile, "r+b");
  replace_with(final_temp, kMastFile);
  temp_guard.release();
  stamp_master_built(race);

  kihon_data();
  con_print("\t%s を作り直しました\n", kMastFile);
  if (build_namefile()) con_print("\t%s を作り直しました\n", kNameFile);
  ask_choice("メニューへ戻ります（Y）", "Yy");
  return 1;
}

void master_build_dialogue() { build_master(true); }
