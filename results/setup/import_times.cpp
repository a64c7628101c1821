#include "results/setup/import_times.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "results/entry/time_entry.h"
#include "results/entry/warnings.h"
#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"
#include "results/setup/file_replace.h"
#include "results/setup/master_backup.h"
#include "results/shell/atomic_write.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/stops.h"

namespace {

constexpr const char* kConfirm = "上のメッセージを確認したら Y を入力";

// The two headers differ in one value: the messages, the confirmation.
void report_mismatch(const std::string& destination, const std::string& source,
                     const char* what, int destination_value, int source_value) {
  beep();
  con_print("%s の%sは %d\n", destination.c_str(), what, destination_value);
  con_print("%s の%sは %d\n", source.c_str(), what, source_value);
  con_print("%sが異なっています\n", what);
  con_print("取り込み処理は行いませんでした。\n");
  ask_choice(kConfirm, "Yy");
}

MastHeader read_header(const std::string& file) {
  MastHeader header;
  Stream stream = mast_open(file, "rb", header);
  return header;
}

bool has_entry(const StationSlot& slot) {
  return hms_is_valid(slot.arrival) || hms_is_valid(slot.departure);
}

// The source slot that holds the times of the destination's slot k: the same slot when
// the team runs the same course in both files; when its division changed (TEAM.TXT was
// corrected between builds), the slot of the same station on the old division's course,
// or -1 when the old course does not use that station. Times therefore always stay at
// the station where they were taken.
int source_slot(const MastRecord& destination, const MastRecord& source, int k) {
  const EventDefinition& ev = event_definition();
  const int to = destination.bumon_no;
  const int from = source.bumon_no;
  if (to == from || to < 0 || from < 0 || to >= ev.bumon_suu || from >= ev.bumon_suu) return k;
  const int station = ev.log_to_phy[to][k];
  return station < 0 ? -1 : ev.phy_to_log[from][station];
}

// The course length of a record's division (max_kukan for an index out of range).
int course_sections(const MastRecord& rec, int max_kukan) {
  const EventDefinition& ev = event_definition();
  const int sections = rec.bumon_no < ev.bumon_suu ? ev.sections[rec.bumon_no] : max_kukan;
  return std::min(sections, max_kukan);
}

// The source's header as it stands; false when it is unreadable or does not start with
// the version (a damaged file), whose records are then read in the destination's layout.
// A header of this version with other numbers is refused as another race's.
bool read_source_header(const std::string& source, MastHeader& header) {
  Stream in = open_stream(source, "rb");
  unsigned char bytes[kMastHeaderBytes];
  if (!in || in.read(bytes, sizeof bytes) != sizeof bytes) return false;
  header = decode_mast_header(bytes);
  return mast_header_is_current(header);
}

// A slot whose entered times cannot be read is left empty; true when one was.
bool drop_unreadable_times(StationSlot& slot) {
  const bool readable = (hms_is_valid(slot.departure) || hms_is_none(slot.departure)) &&
                        (hms_is_valid(slot.arrival) || hms_is_none(slot.arrival));
  if (!readable) slot = StationSlot{};
  // Computed fields are computed again; only entered times matter here.
  if (!hms_is_valid(slot.section_time)) slot.section_time = HmsTime{};
  if (!hms_is_valid(slot.cumulative_time)) slot.cumulative_time = HmsTime{};
  return !readable;
}

// Every record of the source file, in file order, with the times each holds counted.
// A damaged file gives what can be read: a record cut at the end is left out, a garbled
// time is left out of its record, a record whose team number, division or name is out
// of range, or met twice, is left out whole (its team is not matched, and counts as not
// carried).
std::vector<MastRecord> read_source(const std::string& source, const MastHeader& layout,
                                    ImportTally& tally) {
  std::vector<MastRecord> records;
  Stream in = open_stream(source, "rb");
  const int length = layout.rec_len;
  if (!in || length <= 0 || length > kMaxMastRecordBytes || !in.seek(kMastHeaderBytes, SEEK_SET)) {
    return records;
  }
  const int slots = std::min<int>(layout.max_kukan, kMaxSections);
  unsigned char buffer[kMaxMastRecordBytes];
  while (in.read(buffer, length) == static_cast<std::size_t>(length)) {
    MastRecord rec;
    decode_mast_record(buffer, layout.max_kukan, rec);
    rec.team_name[kTeamNameSize - 1] = '\0';
    SourceTeamTally team;
    team.team_no = rec.team_no;
    team.name = rec.team_name;
    int unreadable = 0;
    for (int k = 0; k <= slots; ++k) {
      if (drop_unreadable_times(rec.slots[k]) && k > 0) ++unreadable;
    }
    for (int k = 1; k <= course_sections(rec, slots); ++k) {
      if (has_entry(rec.slots[k])) ++team.times;
    }
    team.times += unreadable;
    if (!mast_record_problem(rec, slots).empty()) rec.team_no = -1;  // never matched
    tally.teams.push_back(team);
    records.push_back(rec);
  }
  // A team number met twice cannot say which record is the team's: neither is used.
  int count[1000] = {};
  for (const MastRecord& rec : records) {
    if (rec.team_no >= 0 && rec.team_no <= 999) ++count[rec.team_no];
  }
  for (MastRecord& rec : records) {
    if (rec.team_no >= 0 && rec.team_no <= 999 && count[rec.team_no] > 1) rec.team_no = -1;
  }
  return records;
}

}  // namespace

int import_times(const std::string& destination, const std::string& source, ImportTally* tally) {
  if (same_file(destination, source) == 0) {
    beep();
    con_print("%s と %s は同じファイルです。\n", destination.c_str(), source.c_str());
    con_print("取り込み処理は行いませんでした。\n");
    ask_choice(kConfirm, "Yy");
    return -1;
  }
  ImportTally own_tally;
  ImportTally& counts = tally != nullptr ? *tally : own_tally;
  counts.teams.clear();
  const MastHeader to = read_header(destination);
  MastHeader from;
  if (!read_source_header(source, from)) {
    con_print("%s の見出しが壊れているので、このレースの形で読める分を読みます\n", source.c_str());
    from = to;
  }
  if (to.max_kukan != from.max_kukan) {
    report_mismatch(destination, source, "区間数", to.max_kukan, from.max_kukan);
    return 1;
  }
  if (to.rec_len != from.rec_len) {
    report_mismatch(destination, source, "レコード長", to.rec_len, from.rec_len);
    return 2;
  }

  int copied = 0;
  {
    const std::vector<MastRecord> sources = read_source(source, from, counts);
    int source_of[1000];  // team number -> index in `sources`; a later record wins
    std::fill(std::begin(source_of), std::end(source_of), -1);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const int no = sources[i].team_no;
      if (no >= 0 && no <= 999) source_of[no] = static_cast<int>(i);
    }
    const unsigned offset = max_input_seq(destination);
    // The merge is written as a whole new file and put in place at the end, so a stop
    // in between leaves the destination as it was, never half imported.
    AtomicFile merged = open_atomic_or_return(destination, "ab");
    Stream& out = merged.stream();
    if (!out.seek(kMastHeaderBytes, SEEK_SET)) {
      con_print("fseek error in import_times\n");
      fatal_stop();
    }
    int merged_records = 0;
    MastRecord rec;
    const int slots = std::min<int>(to.max_kukan, kMaxSections);
    while (mast_read_next(out, rec)) {
      if (rec.team_no < 0 || rec.team_no > 999) {
        con_print("チームNo＝%d が不正\n", rec.team_no);
        continue;
      }
      const int from = source_of[rec.team_no];
      if (from < 0) {
        con_print("チームＮｏ＝%d：引き継ぎ元 %s に無し\n", rec.team_no, source.c_str());
        continue;
      }
      const MastRecord& old = sources[from];
      for (int k = 0; k <= slots; ++k) {
        const int j = source_slot(rec, old, k);
        if (j < 0 || j > slots) continue;
        StationSlot& slot = rec.slots[k];
        const StationSlot& other = old.slots[j];
        if (has_entry(slot) || !has_entry(other)) continue;  // entered data always wins
        slot = other;
        slot.input_seq = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(offset + static_cast<std::uint16_t>(other.input_seq)));
        ++copied;
        if (j > 0 && j <= course_sections(old, slots)) ++counts.teams[from].carried;
      }
      mast_rewrite(out, rec);
      write_probe("import", ++merged_records);
    }
    // Replacing MASTFILE.DAT keeps the file as it was first.
    if (same_file(destination, kMastFile) == 0) backup_master_file();
    commit_or_return(merged);
  }
  con_print("%d 件のタイムを取り込みました\n", copied);
  ask_choice(kConfirm, "Yy");
  speed_check_all(destination);
  return 0;
}

void import_times_dialogue() {
  clear_screen();
  show_working_folder(0, 2);
  for (;;) {
    con_print("\n入力ファイル＝");
    std::string name;
    if (read_text_line(name, 500) < 0) return;
    if (!file_exists(name)) {
      beep();
      continue;
    }
    if (import_times(kMastFile, name) != -1) return;
    con_print("\n");
  }
}
