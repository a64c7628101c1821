// What MASTFILE.DAT and NAMEFILE.DAT were built from, kept beside them in MASTFILE.SUM
// (a small text file; the stored formats of the master and name files stay as they are):
// the size and a content hash of EKI.TXT, BUMON.TXT, TEAM.TXT and SENSYU.TXT at the
// time of the build, and a hash of the master file's team part (header, team numbers,
// divisions, names), which time entry never changes. A race file that changed in any
// way, even copied with its old file time, differs from the stamp; a master file whose
// team part differs from the stamp belongs to another race or another team list.
#pragma once
#include <cstdint>
#include <string>

inline constexpr const char* kBuildStampFile = "MASTFILE.SUM";

// The contents of one file: size and 64-bit FNV-1a hash; `exists` false when missing.
struct FileFingerprint {
  bool exists = false;
  long long size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileFingerprint&) const = default;
};

// The race files MASTFILE.DAT is built from.
struct RaceFingerprint {
  FileFingerprint eki, bumon, team;
  bool operator==(const RaceFingerprint&) const = default;
};

struct BuildStamp {
  bool master_known = false;   // the lines of the master file are there
  RaceFingerprint race;        // the race files MASTFILE.DAT was built from
  FileFingerprint teams;       // the team part of MASTFILE.DAT as built
  bool names_known = false;    // the line of the name file is there
  FileFingerprint sensyu;      // SENSYU.TXT as NAMEFILE.DAT was built from it
};

// The fingerprint of a file's contents. Hashes are computed again only when the file's
// size, times or identity changed, so the idle check of the main menu stays cheap.
FileFingerprint file_fingerprint(const std::string& name);
RaceFingerprint race_fingerprint();
// The fingerprint of the team part of a master file (not of its times).
FileFingerprint master_teams_fingerprint(const std::string& master_file);

// Reads MASTFILE.SUM; a missing or unreadable stamp gives a stamp that knows nothing.
BuildStamp read_build_stamp();
// Writes MASTFILE.SUM as a whole; when it cannot be written the old stamp is removed,
// so the checks fall back to file times rather than trust an outdated stamp.
void write_build_stamp(const BuildStamp& stamp);

// After MASTFILE.DAT was built from `race`: the master lines of the stamp (the name
// line is dropped until the name file is built again).
void stamp_master_built(const RaceFingerprint& race);
// After NAMEFILE.DAT was built from SENSYU.TXT as `sensyu`.
void stamp_names_built(const FileFingerprint& sensyu);
// After MASTFILE.DAT was replaced by a file whose race files are not known (a restored
// backup): the next idle check then rebuilds it from the race files, carrying its times.
void stamp_master_unknown_race();
