/*
 * Reads and writes the fixed-length team records of the master file and the name file, checks
 * their headers and contents against the loaded race description, and builds the team-number
 * index. Record lengths come from event_definition and pass checked_length before any buffer or
 * offset uses them. A positioning, read or write that fails ends the program through
 * record_failure. Damaged files go first to the recovery handlers installed with
 * set_damaged_master_handler and set_damaged_name_handler; with none installed, the callers print
 * their own report and stop. mast_format_check validates or converts the master file and ends by
 * building mastfile_index from it.
 */
#include "results/model/master_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "results/model/event_definition.h"
#include "results/shell/atomic_write.h"
#include "results/shell/console.h"
#include "results/shell/files.h"
#include "results/shell/output_kind.h"
#include "results/shell/sjis.h"
#include "results/shell/stops.h"

namespace {

// The recovery routines. While a handler is null, the damaged_* calls and the handler checks below
// do nothing, and the caller's own message and stop follow.
DamagedFileHandler g_damaged_master = nullptr;
DamagedFileHandler g_damaged_names = nullptr;

// Hands a damaged master file to the recovery when one is installed (it never returns).
void damaged_master(const std::string& file, const std::string& what) {
  if (g_damaged_master != nullptr) g_damaged_master(FileProblem{file, what});
}
void damaged_names(const std::string& what) {
  if (g_damaged_names != nullptr) g_damaged_names(FileProblem{kNameFile, what});
}

long file_size(const std::string& name) {
  // Returns -1 when the file cannot be opened or positioned, so callers can tell a missing file
  // from an empty one, which gives 0.
  Stream stream = open_stream(name, "rb");
  if (!stream || !stream.seek(0, SEEK_END)) return -1;
  return stream.tell();
}

// The words for a record that cannot be read whole at the end of the file.
std::string cut_problem(long size, int rec_len) {
  // The leftover is the bytes after the header that do not make a whole record: with rec_len 100
  // and 250 bytes after the header, it is 50.
  return format_text("ファイルが途中で切れています（%ld バイト、最後のレコードが %ld バイトしかありません）",
                        size, (size - kMastHeaderBytes) % rec_len);
}

// The report of a failed positioning, read or write of one record; ends the program.
[[noreturn]] void record_failure(const char* step, const char* operation, int rec_no,
                                 long position, const char* length_name, int length) {
  // Prints the failed step, the operation, the record number, the file position and the length
  // used, then stops the program; it never returns.
  con_print("\n%s error in %s(rec_no=%d)\n", step, operation, rec_no);
  con_print("file position=%ld\n", position);
  con_print("%s=%d\n", length_name, length);
  fatal_stop();
}

// A conversion that no linked-in routine provides: say so, then stop. The file stays
// as it is.
[[noreturn]] void conversion_unavailable(const char* file) {
  con_print("\n%s を変換する機能がこのプログラムにはありません\n", file);
  con_print("%s を削除してから再実行してください\n", file);
  fatal_stop();
}

// The lengths of the loaded race description, checked before a buffer is sized by them.
int checked_length(int length, int most) { return length > 0 && length <= most ? length : 0; }

void read_record(Stream& stream, int rec_no, long position, int length, const char* operation,
                 const char* length_name, unsigned char* buffer) {
  // A length of 0 from checked_length, or a negative record number, is reported as a positioning
  // failure before any byte is read into the buffer.
  if (length == 0 || rec_no < 0 || !stream.seek(position, SEEK_SET)) {
    record_failure("fseek", operation, rec_no, position, length_name, length);
  }
  // A short read is fatal, whether it comes from the end of the file or from an error.
  if (stream.read(buffer, length) != static_cast<std::size_t>(length)) {
    record_failure("fread", operation, rec_no, position, length_name, length);
  }
}

void write_record(Stream& stream, int rec_no, long position, int length, const char* operation,
                  const char* length_name, const unsigned char* buffer) {
  // Same guards as read_record: nothing is written with a length of 0 or a negative record number.
  if (length == 0 || rec_no < 0 || !stream.seek(position, SEEK_SET)) {
    record_failure("fseek", operation, rec_no, position, length_name, length);
  }
  if (stream.write(buffer, length) != static_cast<std::size_t>(length)) {
    record_failure("fwrite", operation, rec_no, position, length_name, length);
  }
}

std::int16_t team_number_of(const unsigned char* record) {
  // The team number is the record's first two bytes, read as a little-endian signed 16-bit value:
  // bytes 0x2C, 0x01 give 300, and 0xFF, 0xFF give -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(record[0] | (record[1] << 8)));
}

}  // namespace

Stream mast_open(const std::string& file_name, const char* mode, MastHeader& header) {
  Stream stream = open_retry(file_name, mode);
  unsigned char bytes[kMastHeaderBytes];
  // The file is shorter than the header. An empty file and a cut header get different words for
  // the recovery.
  if (stream.read(bytes, sizeof bytes) != sizeof bytes) {
    stream.close();
    damaged_master(file_name, file_size(file_name) == 0 ? "ファイルが空です（0 バイト）"
                                                        : "ファイルが途中で切れています（見出しの 7 バイトがありません）");
    // Reached when no recovery handler is installed.
    con_print("fread error in mast_open(%s) filename=%s\n", mode, file_name.c_str());
    fatal_stop();
  }
  // The stream is left just after the header, where mast_read_next and team_index_build start
  // reading records.
  header = decode_mast_header(bytes);
  return stream;
}

Stream open_mastfile(const char* mode) {
  MastHeader header;
  // The header is read only to check that it is there; its contents are dropped.
  return mast_open(kMastFile, mode, header);
}

// A record just read is used only when its fields are in range.
void check_record_read(const Stream& stream, int rec_no, const MastRecord& rec) {
  // Field checks run only when a recovery is installed; without one, a record is used exactly as
  // decoded.
  if (g_damaged_master == nullptr) return;
  const std::string what = mast_record_problem(rec, event_definition().max_kukan);
  if (!what.empty()) {
    // Records are numbered from 1 in the message.
    damaged_master(stream.name(), format_text("%d 番目のレコード（チームＮｏ＝%d）:\n\t%s", rec_no + 1,
                                                 rec.team_no, what.c_str()));
  }
}

void mast_read(Stream& stream, int rec_no, MastRecord& rec) {
  const EventDefinition& ev = event_definition();
  // Returns 0 when the loaded record length is unset or too large, which makes read_record stop
  // the program.
  const int length = checked_length(ev.sizeof_mastrec, kMaxMastRecordBytes);
  unsigned char buffer[kMaxMastRecordBytes];
  // With a recovery installed, this handles a file that ends before this record does. If the bytes
  // after the header are not a whole number of records, the cut is reported. A file of whole
  // records that is merely too short falls through to the fatal read.
  if (g_damaged_master != nullptr && length > 0 && rec_no >= 0 && stream.seek(0, SEEK_END) &&
      stream.tell() < mast_record_offset(rec_no + 1, length)) {
    const long size = stream.tell();
    if ((size - kMastHeaderBytes) % length != 0) damaged_master(stream.name(), cut_problem(size, length));
  }
  // read_record sets its own position, so the seek to the end above does not affect which bytes
  // are read.
  read_record(stream, rec_no, mast_record_offset(rec_no, length), length, "mast_read",
              "sizeof_mastrec", buffer);
  decode_mast_record(buffer, ev.max_kukan, rec);
  check_record_read(stream, rec_no, rec);
}

void mast_write(Stream& stream, int rec_no, const MastRecord& rec) {
  const EventDefinition& ev = event_definition();
  const int length = checked_length(ev.sizeof_mastrec, kMaxMastRecordBytes);
  // Zero-filled, so any bytes of the record length that encode_mast_record leaves unset are
  // written as zeros.
  unsigned char buffer[kMaxMastRecordBytes] = {};
  encode_mast_record(rec, ev.max_kukan, buffer);
  write_record(stream, rec_no, mast_record_offset(rec_no, length), length, "mast_write",
               "sizeof_mastrec", buffer);
}

bool mast_read_next(Stream& stream, MastRecord& rec) {
  const EventDefinition& ev = event_definition();
  const int length = checked_length(ev.sizeof_mastrec, kMaxMastRecordBytes);
  // The record number comes from where the stream stands: at the header plus 3 records, it is
  // record 3, counting from 0.
  const long position = stream.tell();
  if (length == 0) record_failure("fread", "mast_read", -1, position, "sizeof_mastrec", length);
  unsigned char buffer[kMaxMastRecordBytes];
  const std::size_t got = stream.read(buffer, length);
  // Nothing read and no error means the end of the file, the normal end of a scan.
  if (got == 0 && !stream.has_error()) return false;
  const int rec_no = static_cast<int>((position - kMastHeaderBytes) / length);
  if (got != static_cast<std::size_t>(length)) {
    // A partial record with no read error means the file is cut; the file size reported is the
    // position plus the bytes read. record_failure stops the program when no handler takes over.
    if (!stream.has_error()) damaged_master(stream.name(), cut_problem(position + static_cast<long>(got), length));
    record_failure("fread", "mast_read", rec_no, position, "sizeof_mastrec", length);
  }
  decode_mast_record(buffer, ev.max_kukan, rec);
  check_record_read(stream, rec_no, rec);
  return true;
}

void mast_rewrite(Stream& stream, const MastRecord& rec) {
  const EventDefinition& ev = event_definition();
  const int length = checked_length(ev.sizeof_mastrec, kMaxMastRecordBytes);
  unsigned char buffer[kMaxMastRecordBytes] = {};
  encode_mast_record(rec, ev.max_kukan, buffer);
  // Steps back over the record just read. The stream must stand at least one whole record past the
  // header, as it does after mast_read_next, or the program stops.
  if (length == 0 || stream.tell() < kMastHeaderBytes + length ||
      !stream.seek(-length, SEEK_CUR)) {
    con_print("fseek error in mast_rewrite\n");
    fatal_stop();
  }
  if (stream.write(buffer, length) != static_cast<std::size_t>(length)) {
    con_print("fwrite error in mast_rewrite\n");
    fatal_stop();
  }
  // A read may follow a write on the same stream only after a positioning.
  if (!stream.seek(0, SEEK_CUR)) {
    con_print("fseek error in mast_rewrite\n");
    fatal_stop();
  }
}

void mast_read_with(Stream& stream, int rec_no, const MastHeader& header, MastRecord& rec) {
  // Uses the header's own section count and record length, not the loaded race's. A header whose
  // record length does not match its section count gives length 0 and a fatal read.
  const int kukan = header.max_kukan;
  const int length = kukan >= 0 && kukan <= kMaxSections && header.rec_len == mast_record_length(kukan)
                         ? header.rec_len
                         : 0;
  unsigned char buffer[kMaxMastRecordBytes];
  read_record(stream, rec_no, mast_record_offset(rec_no, length), length, "mast_read",
              "sizeof_mastrec", buffer);
  decode_mast_record(buffer, kukan, rec);
}

void mast_sync_or_return(Stream& stream) {
  int error = 0;
  // sync_stream fills error with an errno value, which is shown through strerror converted from
  // UTF-8 to CP932.
  if (sync_stream(stream, error)) return;
  con_print("\n%s にタイムを書き込めませんでした\n理由: %s\n", stream.name().c_str(),
            utf8_to_cp932(std::strerror(error)).c_str());
  con_print("このタイムが記録されたかどうか分かりません。ディスクを確かめてから入力し直してください\n");
  wait_confirm();
  // Instead of stopping the program, this tells the user the time may not have been written and
  // returns to the main menu.
  back_to_main_menu();
}

void name_read(Stream& stream, int rec_no, NameRecord& rec) {
  const EventDefinition& ev = event_definition();
  const int length = checked_length(ev.sizeof_namerec, kMaxNameRecordBytes);
  unsigned char buffer[kMaxNameRecordBytes];
  // With a recovery installed, a name file that ends before this record is closed and handed to
  // the recovery.
  if (g_damaged_names != nullptr && length > 0 && rec_no >= 0 && stream.seek(0, SEEK_END) &&
      stream.tell() < name_record_offset(rec_no + 1, length)) {
    stream.close();
    damaged_names(format_text("%d 番目の名前のレコードがありません（ファイルが短すぎます）", rec_no + 1));
  }
  read_record(stream, rec_no, name_record_offset(rec_no, length), length, "name_read",
              "sizeof_namerec", buffer);
  decode_name_record(buffer, ev.max_kukan, rec);
}

void name_write(Stream& stream, int rec_no, const NameRecord& rec) {
  const EventDefinition& ev = event_definition();
  const int length = checked_length(ev.sizeof_namerec, kMaxNameRecordBytes);
  unsigned char buffer[kMaxNameRecordBytes] = {};
  encode_name_record(rec, ev.max_kukan, buffer);
  write_record(stream, rec_no, name_record_offset(rec_no, length), length, "name_write",
               "sizeof_namerec", buffer);
}

void TeamIndex::clear() {
  // -1 marks a team number that has no record.
  for (std::int32_t& entry : rec_no) entry = -1;
}

void team_index_build(TeamIndex& index) {
  index.clear();
  // When there is no file, every entry stays -1.
  if (!file_exists(index.file_name)) return;
  MastHeader header;
  // mast_open leaves the stream after the header, so the loop starts at the first record, numbered
  // 0.
  Stream stream = mast_open(index.file_name, "rb", header);
  const int length = header.rec_len;
  if (length < 2) {  // no record could be read from a file with this header
    stream.close();
    damaged_master(index.file_name, format_text("見出しのレコード長（%d）が壊れています", length));
    con_print("\n%s が壊れています\n", index.file_name.c_str());
    con_print("レコード長=%d\n", length);
    fatal_stop();
  }
  std::vector<unsigned char> record(length);
  // Reads whole records until one comes up short; a trailing partial record is ignored here.
  for (int i = 0; stream.read(record.data(), length) == static_cast<std::size_t>(length); ++i) {
    const int team_no = team_number_of(record.data());
    // A team number outside 0 to 999 marks the file as damaged and stops the program.
    if (team_no < 0 || team_no > 999) {
      stream.close();
      damaged_master(index.file_name,
                     format_text("%d 番目のレコードのチームＮｏ（%d）が 0 から 999 の範囲の外です", i + 1, team_no));
      con_print("\nチームＮｏ=%d エラー in set()\n", team_no);
      con_print("%s が壊れています\n", index.file_name.c_str());
      con_print("レコード長=%d\n", length);
      fatal_stop();
    }
    // When a team number appears twice, the later record's number is the one kept.
    index.rec_no[team_no] = i;
  }
}

int team_index_lookup(const TeamIndex& index, int team_no) {
  // Returns -9 for any number outside 1 to 999, team 0 included, although the build accepts 0.
  // Otherwise it returns the record number, or -1 when there is none.
  if (team_no < 1 || team_no > 999) return -9;
  return index.rec_no[team_no];
}

TeamIndex& mastfile_index() {
  // One index shared by every caller; mast_format_check builds it.
  static TeamIndex index;
  return index;
}

int mast_record_count() {
  if (!file_exists(kMastFile)) return 0;
  Stream stream = open_retry(kMastFile, "rb");
  const int length = event_definition().sizeof_mastrec;
  if (length <= 0 || !stream.seek(0, SEEK_END)) return 0;
  const long size = stream.tell();
  // Counts whole records only: with length 100 and 250 bytes after the header, it returns 2. A
  // missing file, an unknown length, or a file no longer than the header gives 0.
  return size <= kMastHeaderBytes ? 0 : static_cast<int>((size - kMastHeaderBytes) / length);
}

void mast_format_check(ConversionRoutine convert_old_master) {
  if (!file_exists(kMastFile)) return;
  const EventDefinition& ev = event_definition();
  MastHeader header;
  while (true) {
    { Stream stream = mast_open(kMastFile, "rb", header); }
    // After a conversion, the loop reads the header again; only a current header leaves the loop.
    if (mast_header_is_current(header)) break;
    // Neither this layout nor the older one: a damaged file, not one to convert.
    const long old_length = (ev.max_kukan + 1) * 16L + kMastFixedBytes;
    // For the older layout, each record is 16 bytes per slot plus kMastFixedBytes: with max_kukan
    // 9, that is 160 plus kMastFixedBytes. A size that is not a multiple of this is treated as
    // damage.
    const long size = file_size(kMastFile);
    if (size <= 0 || size % old_length != 0) {
      damaged_master(kMastFile, "見出しが壊れています（\"4.0\" で始まらず、旧フォーマットの長さでもありません）");
    }
    con_print("\n%s が古いバージョンのフォーマットです\n", kMastFile);
    const int answer = ask_choice("変換しますか？（Y / N）", "YyNn");
    // Any answer other than Y stops the program and leaves the file as it is.
    if (answer != 'Y' && answer != 'y') {
      con_print("\n%s を削除してから再実行してください\n", kMastFile);
      fatal_stop();
    }
    if (convert_old_master == nullptr) conversion_unavailable(kMastFile);
    // A failed conversion stops the program; a successful one goes round the loop to check the
    // header again.
    if (!convert_old_master()) fatal_stop();
  }
  // The header's section count must match the race description. Otherwise the user is told to
  // correct the race files or delete the master file.
  if (header.max_kukan != ev.max_kukan) {
    clear_screen();
    show_working_folder(0, 0);
    con_print("\n\t%s, %s から決まる最大区間数(%d)と\n", kEkiFile, kBumonFile, ev.max_kukan);
    con_print("\t%s の区間数(%d)が違います\n", kMastFile, header.max_kukan);
    con_print("\n\t%s, %s を修正するか\n", kEkiFile, kBumonFile);
    con_print("\t%s を削除してください\n", kMastFile);
    fatal_stop();
  }
  // The same section count with a different record length means the header itself is damaged.
  if (header.rec_len != ev.sizeof_mastrec) {
    damaged_master(kMastFile, format_text("見出しのレコード長（%d）が区間数から決まる長さ（%d）と違います",
                                             header.rec_len, ev.sizeof_mastrec));
    con_print("\nsizeof_mastrec エラー in kihon_data()\n");
    con_print("%s が壊れています\n", kMastFile);
    fatal_stop();
  }
  // The full content check runs only when a recovery is installed to take its result.
  if (g_damaged_master != nullptr) {
    const FileProblem problem = check_master_file(kMastFile);
    if (!problem.ok()) g_damaged_master(problem);
  }
  // Built last, after every check has passed or been handed to the recovery.
  team_index_build(mastfile_index());
}

void namefile_version_check(ConversionRoutine rebuild_namefile) {
  if (!file_exists(kNameFile)) return;
  const EventDefinition& ev = event_definition();
  unsigned char bytes[kNameHeaderBytes];
  {
    Stream stream = open_retry(kNameFile, "rb");
    // A name file shorter than its header goes to the recovery when one is installed; without one,
    // the fatal read below reports it.
    if (g_damaged_names != nullptr && file_size(kNameFile) < kNameHeaderBytes) {
      stream.close();
      damaged_names(file_size(kNameFile) == 0 ? "ファイルが空です（0 バイト）"
                                              : "ファイルが途中で切れています（見出しの 6 バイトがありません）");
    }
    if (!stream.seek(0, SEEK_SET)) {
      con_print("fseek error in namefile_version_check() 先頭\n");
      fatal_stop();
    }
    if (stream.read(bytes, sizeof bytes) != sizeof bytes) {
      con_print("fread error in namefile_version_check() 先頭\n");
      fatal_stop();
    }
  }
  const NameHeader header = decode_name_header(bytes);
  // Current format with the same section count: the content is checked against the master file
  // when a recovery is installed, and the check ends here.
  if (header.format_mark == kNameFormatMark) {
    if (header.max_kukan == ev.max_kukan) {
      if (g_damaged_names != nullptr) {
        const FileProblem problem = check_name_file();
        if (!problem.ok()) g_damaged_names(problem);
      }
      return;
    }
    // Current format but a different section count: the program stops with instructions.
    clear_screen();
    show_working_folder(0, 0);
    move_cursor(3, 8);
    con_print("%s, %s から決まる最大区間数(%d)と", kEkiFile, kBumonFile, ev.max_kukan);
    move_cursor(4, 8);
    con_print("%s の区間数(%d)が違います", kNameFile, header.max_kukan);
    move_cursor(5, 8);
    con_print("%s, %s を修正するか", kEkiFile, kBumonFile);
    move_cursor(6, 8);
    con_print("%s を削除してください", kNameFile);
    fatal_stop();
  }

  // Any other format mark means an older layout, which is converted after the user confirms.
  clear_screen();
  show_working_folder(0, 0);
  move_cursor(3, 0);
  con_print("%s のフォーマットが古いので、新しいフォーマットに変換します。", kNameFile);
  const int answer = ask_choice("よろしいですか？（Y / N）", "YyNn");
  // N saves the output kind and exits normally, leaving the file untouched.
  if (answer == 'N' || answer == 'n') {
    save_output_kind();
    std::exit(0);
  }
  if (rebuild_namefile == nullptr) conversion_unavailable(kNameFile);
  // The old file is kept under kNameOldFile before the rebuild writes a new one.
  if (!rename_file(kNameFile, kNameOldFile)) {
    con_print("\n%s を %s に変更できません\n", kNameFile, kNameOldFile);
    fatal_stop();
  }
  // After the rebuild, whether it succeeded or not, the user confirms and returns to the main
  // menu.
  if (rebuild_namefile()) con_print("\n\t%s を作り直しました(1)\n\n", kNameFile);
  ask_choice("メニューへ戻ります（Y）", "Yy");
  back_to_main_menu();
}

int runner_name_width() {
  const EventDefinition& ev = event_definition();
  // The result is at least 12, widened to the longest runner name of any section in the name file.
  int width = 12;
  const int length = checked_length(ev.sizeof_namerec, kMaxNameRecordBytes);
  if (length == 0) return width;
  Stream stream = open_retry(kNameFile, "rb");
  if (!stream.seek(kNameHeaderBytes, SEEK_SET)) return width;
  unsigned char buffer[kMaxNameRecordBytes];
  NameRecord rec;
  while (stream.read(buffer, length) == static_cast<std::size_t>(length)) {
    decode_name_record(buffer, ev.max_kukan, rec);
    // Covers sections 1 to max_kukan, capped at kMaxSections, which runners can hold.
    for (int k = 1; k <= ev.max_kukan && k <= kMaxSections; ++k) {
      // The width is counted in bytes, so a two-byte character counts as 2.
      const int n = static_cast<int>(std::strlen(rec.runners[k]));
      if (n > width) width = n;
    }
  }
  return width;
}

std::string mast_record_problem(const MastRecord& rec, int max_kukan) {
  // Checks against the division count of the loaded race description.
  return mast_record_problem(rec, max_kukan, event_definition().bumon_suu);
}

std::string mast_record_problem(const MastRecord& rec, int max_kukan, int bumon_suu) {
  // Only the first problem is returned, checked in this order: team number, division, then each
  // time of each slot.
  if (rec.team_no < 0 || rec.team_no > 999) {
    return format_text("チームＮｏ（%d）が 0 から 999 の範囲の外です", rec.team_no);
  }
  // The message counts divisions from 1, so bumon_no 3 in a race of 3 divisions reads as 4 against
  // 3.
  if (rec.bumon_no >= bumon_suu) {
    return format_text("部門Ｎｏ（%d）が部門数（%d）を超えています", rec.bumon_no + 1, bumon_suu);
  }
  for (int k = 0; k <= max_kukan && k <= kMaxSections; ++k) {
    const StationSlot& slot = rec.slots[k];
    for (const HmsTime* time : {&slot.departure, &slot.arrival, &slot.section_time, &slot.cumulative_time}) {
      // Each time must be either valid or the none value; anything else is damage.
      if (!hms_is_valid(*time) && !hms_is_none(*time)) {
        return format_text("%d 番目の地点の時刻（%d:%02d:%02d）がありえない値です", k, time->hours,
                              time->minutes, time->seconds);
      }
    }
  }
  return "";
}

FileProblem check_master_file(const std::string& file) {
  return check_master_file(file, event_definition());
}

// Checks in order and stops at the first problem: the size, the header against the race, a cut
// last record, the record count against kMaxTeams, then each record's fields and any repeated team
// number. An empty what means no problem was found.
FileProblem check_master_file(const std::string& file, const EventDefinition& ev) {
  FileProblem problem{file, ""};
  const long size = file_size(file);
  if (size < 0) return problem;  // missing: built by the idle check
  if (size == 0) {
    problem.what = "ファイルが空です（0 バイト）";
    return problem;
  }
  if (size < kMastHeaderBytes) {
    problem.what = "ファイルが途中で切れています（見出しの 7 バイトがありません）";
    return problem;
  }
  Stream stream = open_stream(file, "rb");
  unsigned char bytes[kMastHeaderBytes];
  if (!stream || stream.read(bytes, sizeof bytes) != sizeof bytes) {
    problem.what = "ファイルを読めません";
    return problem;
  }
  const MastHeader header = decode_mast_header(bytes);
  const int length = ev.sizeof_mastrec;
  if (!mast_header_is_current(header) || header.max_kukan != ev.max_kukan || header.rec_len != length ||
      length <= 0 || length > kMaxMastRecordBytes) {
    problem.what = format_text("見出しが壊れているか、このレースのものではありません（区間数 %d、レコード長 %d）",
                                  header.max_kukan, header.rec_len);
    return problem;
  }
  if ((size - kMastHeaderBytes) % length != 0) {
    problem.what = cut_problem(size, length);
    return problem;
  }
  const long count = (size - kMastHeaderBytes) / length;
  if (count > kMaxTeams) {
    problem.what = format_text("レコードが %ld 件あります（最大 %d 件）", count, kMaxTeams);
    return problem;
  }
  // Indexed by team number. The repeat check runs only on records whose fields passed, so the
  // number lies within 0 to 999.
  bool seen[1000] = {};
  unsigned char buffer[kMaxMastRecordBytes];
  for (long r = 0; r < count; ++r) {
    if (stream.read(buffer, length) != static_cast<std::size_t>(length)) {
      problem.what = "ファイルを読めません";
      return problem;
    }
    MastRecord rec;
    decode_mast_record(buffer, ev.max_kukan, rec);
    std::string what = mast_record_problem(rec, ev.max_kukan, ev.bumon_suu);
    if (what.empty() && seen[rec.team_no]) what = "同じチームＮｏが二度あります";
    if (!what.empty()) {
      problem.what = format_text("%ld 番目のレコード（チームＮｏ＝%d）:\n\t%s", r + 1, rec.team_no, what.c_str());
      return problem;
    }
    seen[rec.team_no] = true;
  }
  return problem;
}

FileProblem check_name_file() {
  const EventDefinition& ev = event_definition();
  FileProblem problem{kNameFile, ""};
  const long size = file_size(kNameFile);
  const long master_size = file_size(kMastFile);
  const int length = ev.sizeof_namerec;
  // When either file is missing or too short, or a record length is unset, nothing can be compared
  // and the name file counts as having no problem.
  if (size < 0 || master_size < kMastHeaderBytes || length <= 0 || ev.sizeof_mastrec <= 0) return problem;
  // The master file's team count sets the expected size: the name file must end exactly after that
  // many name records.
  const long teams = (master_size - kMastHeaderBytes) / ev.sizeof_mastrec;
  if (size != name_record_offset(static_cast<int>(teams), length)) {
    problem.what = format_text("長さが %s の %ld チームと合いません（%ld バイト）", kMastFile, teams, size);
    return problem;
  }
  Stream names = open_stream(kNameFile, "rb");
  Stream mast = open_stream(kMastFile, "rb");
  if (!names || !mast || !names.seek(kNameHeaderBytes, SEEK_SET)) return problem;
  unsigned char name_buffer[kMaxNameRecordBytes];
  unsigned char mast_buffer[kMaxMastRecordBytes];
  // Record r of each file must carry the same team number.
  for (long r = 0; r < teams; ++r) {
    if (!mast.seek(mast_record_offset(static_cast<int>(r), ev.sizeof_mastrec), SEEK_SET) ||
        mast.read(mast_buffer, ev.sizeof_mastrec) != static_cast<std::size_t>(ev.sizeof_mastrec) ||
        names.read(name_buffer, length) != static_cast<std::size_t>(length)) {
      return problem;  // unreadable here: the record operations report it
    }
    const int name_team = team_number_of(name_buffer);
    const int mast_team = team_number_of(mast_buffer);
    if (name_team != mast_team) {
      problem.what = format_text("%ld 番目のレコードのチームＮｏ（%d）が %s（%d）と違います", r + 1, name_team,
                                    kMastFile, mast_team);
      return problem;
    }
  }
  return problem;
}

// Installing null turns recovery off again.
void set_damaged_master_handler(DamagedFileHandler handler) { g_damaged_master = handler; }
void set_damaged_name_handler(DamagedFileHandler handler) { g_damaged_names = handler; }

