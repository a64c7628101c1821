/*
 * Builds the name file with one record per master record at the same position. Blank records
 * holding each team number are written first. Runners from SENSYU.TXT are then written over the
 * record that the team index gives. The file is written under a temporary name and moved into
 * place by replace_with, after which the stamp records the SENSYU.TXT fingerprint.
 * install_master_maintenance registers the recovery handlers and the cleanup at a fatal stop, and
 * check_master_files runs the format checks with their conversions.
 */
#include "results/setup/namefile_build.h"

#include <cstring>
#include <vector>

#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"
#include "results/setup/convert_old_master.h"
#include "results/setup/file_replace.h"
#include "results/setup/list_file.h"
#include "results/setup/master_recovery.h"
#include "results/setup/race_stamp.h"
#include "results/shell/console.h"
#include "results/shell/stops.h"

namespace {

constexpr const char* kNameTempFile = "NAMEFILE.TMP";

void remove_name_temp() { remove_file(kNameTempFile); }

bool rebuild_namefile_after_rename() { return build_namefile() == 1; }

}  // namespace

int build_namefile() {
  if (!file_exists(kMastFile)) return 0;
  // Taken before reading, so an edit made during the build leaves the stamp different from the
  // file and triggers another build.
  const FileFingerprint sensyu = file_fingerprint(kSensyuFile);  // before it is read
  kihon_data();
  TeamIndex& index = mastfile_index();
  team_index_build(index);
  const EventDefinition& ev = event_definition();

  // Team numbers and divisions of the master records, in file order.
  std::vector<MastRecord> teams;
  {
    Stream mast = open_mastfile("rb");
    MastRecord rec;
    while (mast_read_next(mast, rec)) teams.push_back(rec);
  }

  // Until release, the guard is responsible for NAMEFILE.TMP; release only comes after
  // replace_with has moved it.
  TempFileGuard guard(kNameTempFile);
  Stream out = open_retry(kNameTempFile, "w+b");
  unsigned char header[kNameHeaderBytes];
  encode_name_header(new_name_header(ev.max_kukan), header);
  if (out.write(header, sizeof header) != sizeof header) {
    con_print("\n%s に書き込めません\n", kNameTempFile);
    fatal_stop();
  }
  // Every record is written blank first, so a team missing from SENSYU.TXT still has a record with
  // its number, in master order.
  for (std::size_t r = 0; r < teams.size(); ++r) {
    NameRecord rec;
    rec.team_no = teams[r].team_no;
    name_write(out, static_cast<int>(r), rec);
  }

  if (file_exists(kSensyuFile)) {
    bool seen[1000] = {};
    ListFileReader reader(kSensyuFile);
    std::string line;
    while (reader.next(line)) {
      ListFields fields(line, reader.separators());
      const int team_no = fields.team_no();
      const int rec_no = team_index_lookup(index, team_no);
      // Lines whose team is not among the master records are skipped without a message.
      if (rec_no < 0 || rec_no >= static_cast<int>(teams.size())) continue;
      if (seen[team_no]) {
        con_print("\nチームＮｏ＝%d が重複しています\n", team_no);
        con_print("%d 行目\n", reader.line_no());
        fix_prompt(kSensyuFile);
      }
      const MastRecord& team = teams[rec_no];
      // A division outside the race description gives zero sections, so the record keeps only its
      // team number.
      const int sections = team.bumon_no < ev.bumon_suu ? ev.sections[team.bumon_no] : 0;
      NameRecord rec;
      rec.team_no = team.team_no;
      ListField field;
      // Runner k goes to runners[k]; for a division of 5 sections, the next five fields fill
      // runners[1] to runners[5], extra fields are ignored and missing ones stay blank.
      for (int k = 1; k <= sections && k <= kMaxSections && fields.next(field); ++k) {
        const std::string name = fields.stored(field, kRunnerNameSize);
        std::memcpy(rec.runners[k], name.data(), name.size());
      }
      name_write(out, rec_no, rec);
      seen[team_no] = true;
    }
  }
  // The stamp is written only after the file is in place, so it never describes a build that did
  // not finish.
  replace_with(out, kNameFile);
  guard.release();
  stamp_names_built(sensyu);
  return 1;
}

void install_master_maintenance() {
  set_damaged_master_handler(recover_damaged_master);
  set_damaged_name_handler(recover_damaged_names);
  on_fatal_stop(remove_name_temp);
}

void check_master_files() {
  mast_format_check(convert_old_master);
  namefile_version_check(rebuild_namefile_after_rename);
}
