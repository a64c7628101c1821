// MASTFILE.DAT and NAMEFILE.DAT: the record operations every entry, computation and
// report goes through, the team-number index and the header checks run before every
// operation on them. No record is cached: every operation reads or writes the file.
// A positioning, read or write failure of a record is reported with the operation,
// the record number and the file position, and ends the program through fatal_stop.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "results/model/master_records.h"
#include "results/shell/files.h"

inline constexpr const char* kMastFile = "MASTFILE.DAT";
inline constexpr const char* kNameFile = "NAMEFILE.DAT";
inline constexpr const char* kMastTempFile = "MASTFILE.TMP";
inline constexpr const char* kNameOldFile = "NAMEFILE.OLD";
inline constexpr const char* kSensyuFile = "SENSYU.TXT";

// Opens a master file with the retrying open and reads its 7-byte header into
// `header`; the stream then stands at record 0. A short header ends the program.
Stream mast_open(const std::string& file_name, const char* mode, MastHeader& header);
// mast_open of MASTFILE.DAT, header discarded ("rb" to read, "r+b" to rewrite).
Stream open_mastfile(const char* mode);

// Record r of MASTFILE.DAT (sizeof_mastrec bytes at 7 + r * sizeof_mastrec of the
// loaded race description). A record beyond the end of the file is a read failure.
void mast_read(Stream& stream, int rec_no, MastRecord& rec);
void mast_write(Stream& stream, int rec_no, const MastRecord& rec);
// Sequential processing: reads the record at the current position; false at the end
// of the file (a partial record at the end is a read failure).
bool mast_read_next(Stream& stream, MastRecord& rec);
// Writes rec over the record just read sequentially and stands after it again.
void mast_rewrite(Stream& stream, const MastRecord& rec);
// Record r of a master file of another race, with that file's own record length and
// number of sections (from its header).
void mast_read_with(Stream& stream, int rec_no, const MastHeader& header, MastRecord& rec);

// Puts the records just written through `stream` on the disk (flush and fsync), so that
// a time the screen calls taken survives a power cut. A failure is explained (the file
// and the system's reason) and the program returns to the main menu.
void mast_sync_or_return(Stream& stream);

// Record r of NAMEFILE.DAT (sizeof_namerec bytes at 6 + r * sizeof_namerec).
void name_read(Stream& stream, int rec_no, NameRecord& rec);
void name_write(Stream& stream, int rec_no, const NameRecord& rec);

// Team number -> record number of one master file.
struct TeamIndex {
  std::string file_name = kMastFile;
  std::int32_t rec_no[1000];  // -1 where the file has no record of that team number
  TeamIndex() { clear(); }
  explicit TeamIndex(std::string file) : file_name(std::move(file)) { clear(); }
  void clear();
};

// (Re)reads the index from its file (a missing file leaves every entry -1). A team
// number outside 0 to 999 means a damaged file and ends the program.
void team_index_build(TeamIndex& index);
// -9 for a team number outside 1 to 999; else the record number, or -1.
int team_index_lookup(const TeamIndex& index, int team_no);
// The process-wide index of MASTFILE.DAT.
TeamIndex& mastfile_index();

// Number of records in MASTFILE.DAT by its size (0 when it does not exist).
int mast_record_count();

// The conversions the header checks offer, passed by the caller that has them (the
// master-file maintenance). With nullptr, answering Y reports that the conversion is not
// available and ends the program.
using ConversionRoutine = bool (*)();

// Header check of MASTFILE.DAT against the loaded race description: an old version
// offers `convert_old_master` (true when the file now has "4.0"), a different number of
// sections or record length ends the program. Rebuilds mastfile_index() when all is well.
// Nothing when the file is missing.
void mast_format_check(ConversionRoutine convert_old_master);
// Header check of NAMEFILE.DAT: a different number of sections ends the program, the
// old format offers `rebuild_namefile` (NAMEFILE.DAT from SENSYU.TXT after the old one was
// renamed NAMEFILE.OLD; true on success). Nothing when the file is missing.
void namefile_version_check(ConversionRoutine rebuild_namefile);

// The longest runner name in NAMEFILE.DAT in bytes, at least 12.
int runner_name_width();

// What is wrong with a master or name file, in words for the organiser (CP932); `what`
// is empty when the file can be used.
struct FileProblem {
  std::string file;
  std::string what;
  bool ok() const { return what.empty(); }
};

// MASTFILE.DAT (or another master file of this race, such as a backup) checked as a
// whole against the loaded race description: its length, header and every record.
FileProblem check_master_file(const std::string& file = kMastFile);
// The same against a race description loaded elsewhere (the idle check of the main menu).
FileProblem check_master_file(const std::string& file, const EventDefinition& ev);
// The fields of one master record: empty when every field is in range (team number 0 to
// 999, division below the race's divisions, valid or unset times),
// else what is out of range.
std::string mast_record_problem(const MastRecord& rec, int max_kukan);
std::string mast_record_problem(const MastRecord& rec, int max_kukan, int bumon_suu);
// NAMEFILE.DAT checked as a whole against MASTFILE.DAT (length, header, team numbers).
FileProblem check_name_file();

// The reaction to a damaged file, supplied by the master-file maintenance when it is
// linked in: it explains the problem and offers the ways back (restore a backup,
// rebuild from the race files); it never returns. Without it the record operations stop
// the program with their reports as before.
using DamagedFileHandler = void (*)(const FileProblem& problem);
void set_damaged_master_handler(DamagedFileHandler handler);
void set_damaged_name_handler(DamagedFileHandler handler);
