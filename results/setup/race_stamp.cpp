/*
 * Computes content fingerprints of the race files and of a master file's team part, and reads and
 * writes the build stamp that records them as text lines. A fingerprint is a byte count, or a
 * record count for the team part, together with an FNV-1a hash. Two caches, one per function and
 * keyed by file name, keep a fingerprint until the file's stat changes. The stamp is written whole
 * through AtomicFile or removed. It is read back only when the four master lines parse with their
 * labels in order, so a partial stamp counts as unknown.
 */
#include "results/setup/race_stamp.h"

#include <sys/stat.h>

#include <cinttypes>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "results/model/event_definition.h"
#include "results/model/master_file.h"
#include "results/model/master_records.h"
#include "results/shell/atomic_write.h"
#include "results/shell/files.h"

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Folds each byte in by xor and then multiply; feeding the previous hash back in lets a file be
// hashed in chunks with the same result as in one pass.
std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    hash ^= bytes[i];
    hash *= kFnvPrime;
  }
  return hash;
}

// What stat says about a file; the hash is kept while this stays the same.
struct StatKey {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{};
  // ctime cannot be set back the way a copy tool sets mtime, so a file replaced while keeping its
  // old modification time still gets a new key.
  timespec ctime{};
  bool operator==(const StatKey& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

bool stat_key(const std::string& name, StatKey& key) {
  struct stat st;
  // A missing file, or anything that is not a regular file such as a folder, has no key and is
  // treated as missing.
  if (::stat(os_file_name(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  key = StatKey{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

// The fingerprint of `name`, computed by `compute` only when its stat changed.
template <typename Compute>
FileFingerprint cached(std::map<std::string, std::pair<StatKey, FileFingerprint>>& cache,
                       const std::string& name, Compute compute) {
  StatKey key;
  if (!stat_key(name, key)) {
    // The entry is dropped, so a file that reappears later is hashed again even with the same
    // stat.
    cache.erase(name);
    return FileFingerprint{};
  }
  const auto found = cache.find(name);
  if (found != cache.end() && found->second.first == key) return found->second.second;
  const FileFingerprint print = compute();
  // A file that changed while it was read is hashed again next time; so is one changed
  // in the last two seconds, since a second change within the same clock tick of the
  // file system would leave its times and size as they are.
  StatKey after;
  const time_t now = ::time(nullptr);
  // Cached only when the stat is unchanged after hashing and both times are more than two seconds
  // old; a file written at second 100 is cached from a call at second 103 on.
  if (stat_key(name, after) && after == key && key.mtime.tv_sec + 2 < now && key.ctime.tv_sec + 2 < now) {
    cache[name] = {key, print};
  }
  return print;
}

FileFingerprint hash_whole_file(const std::string& name) {
  Stream in = open_stream(name, "rb");
  // A file that cannot be opened counts as missing: exists stays false.
  if (!in) return FileFingerprint{};
  FileFingerprint print;
  print.exists = true;
  print.hash = kFnvOffset;
  unsigned char buffer[8192];
  for (std::size_t got; (got = in.read(buffer, sizeof buffer)) > 0;) {
    print.hash = fnv1a(print.hash, buffer, got);
    // size counts the bytes actually read, so it always covers exactly what the hash covered.
    print.size += static_cast<long long>(got);
  }
  return print;
}

// The header and the first kMastFixedBytes of every record (team number, open flag,
// division, name); `size` counts the records.
FileFingerprint hash_team_part(const std::string& name) {
  Stream in = open_stream(name, "rb");
  if (!in) return FileFingerprint{};
  FileFingerprint print;
  print.exists = true;
  unsigned char header[kMastHeaderBytes];
  // A file shorter than the header gives exists with size 0 and hash 0.
  if (in.read(header, sizeof header) != sizeof header) return print;
  print.hash = fnv1a(kFnvOffset, header, sizeof header);
  const MastHeader h = decode_mast_header(header);
  // A record length the format does not allow leaves only the header hashed with size 0, and no
  // records are read.
  if (h.rec_len < kMastFixedBytes || h.rec_len > kMaxMastRecordBytes) return print;
  std::vector<unsigned char> record(h.rec_len);
  // A trailing partial record is not counted. Only the leading kMastFixedBytes of each record
  // enter the hash, so times stored later in the record never change it.
  while (in.read(record.data(), record.size()) == record.size()) {
    print.hash = fnv1a(print.hash, record.data(), kMastFixedBytes);
    ++print.size;
  }
  return print;
}

std::string line_of(const char* label, const FileFingerprint& print) {
  char line[96];
  if (!print.exists) {
    // A missing file is written as two dashes, which parse_line reads back as exists false.
    std::snprintf(line, sizeof line, "%s - -\n", label);
  } else {
    // The line holds the label, the size in decimal and the hash as sixteen zero-padded hex
    // digits.
    std::snprintf(line, sizeof line, "%s %lld %016" PRIx64 "\n", label, print.size, print.hash);
  }
  return line;
}

bool parse_line(const std::string& line, const char* label, FileFingerprint& print) {
  char name[32];
  char size[32];
  char hash[32];
  // Each field is read into at most 31 characters; a line with fewer than three fields does not
  // parse.
  if (std::sscanf(line.c_str(), "%31s %31s %31s", name, size, hash) != 3) return false;
  if (std::strcmp(name, label) != 0) return false;
  print = FileFingerprint{};
  // A dash in the size field alone marks a missing file; the hash field is then ignored.
  if (std::strcmp(size, "-") == 0) return true;
  print.exists = true;
  print.size = std::strtoll(size, nullptr, 10);
  print.hash = std::strtoull(hash, nullptr, 16);
  return true;
}

constexpr const char* kTeamsLabel = "MASTFILE.DAT";

}  // namespace

FileFingerprint file_fingerprint(const std::string& name) {
  // A cache of its own, because the team-part fingerprint of the same file name differs from its
  // whole-file one.
  static std::map<std::string, std::pair<StatKey, FileFingerprint>> cache;
  return cached(cache, name, [&] { return hash_whole_file(name); });
}

RaceFingerprint race_fingerprint() {
  return RaceFingerprint{file_fingerprint(kEkiFile), file_fingerprint(kBumonFile),
                         file_fingerprint(kTeamFile)};
}

FileFingerprint master_teams_fingerprint(const std::string& master_file) {
  static std::map<std::string, std::pair<StatKey, FileFingerprint>> cache;
  return cached(cache, master_file, [&] { return hash_team_part(master_file); });
}

BuildStamp read_build_stamp() {
  BuildStamp stamp;
  Stream in = open_stream(kBuildStampFile, "r");
  if (!in) return stamp;
  std::vector<std::string> lines;
  for (std::string line; in.read_line(line, 200);) lines.push_back(line);
  BuildStamp read;
  // The four master lines must come first and in this order; anything else leaves the stamp
  // knowing nothing.
  if (lines.size() >= 4 && parse_line(lines[0], kEkiFile, read.race.eki) &&
      parse_line(lines[1], kBumonFile, read.race.bumon) &&
      parse_line(lines[2], kTeamFile, read.race.team) &&
      parse_line(lines[3], kTeamsLabel, read.teams)) {
    read.master_known = true;
    // The name line is optional; without it, names_known stays false while the master lines still
    // count.
    if (lines.size() >= 5 && parse_line(lines[4], kSensyuFile, read.sensyu)) read.names_known = true;
    stamp = read;
  }
  return stamp;
}

void write_build_stamp(const BuildStamp& stamp) {
  std::string text;
  // A stamp that knows nothing gives empty text, which takes the removal path below instead of
  // writing an empty file.
  if (stamp.master_known) {
    text += line_of(kEkiFile, stamp.race.eki) + line_of(kBumonFile, stamp.race.bumon) +
            line_of(kTeamFile, stamp.race.team) + line_of(kTeamsLabel, stamp.teams);
    if (stamp.names_known) text += line_of(kSensyuFile, stamp.sensyu);
  }
  AtomicFile file;
  if (!text.empty() && file.open(kBuildStampFile, "w") && file.stream().write_text(text) &&
      file.commit()) {
    return;
  }
  // abandon drops any half-written temporary before the old stamp is removed.
  file.abandon();
  if (file_exists(kBuildStampFile)) remove_file(kBuildStampFile);
}

void stamp_master_built(const RaceFingerprint& race) {
  BuildStamp stamp;
  stamp.master_known = true;
  stamp.race = race;
  stamp.teams = master_teams_fingerprint(kMastFile);
  write_build_stamp(stamp);
}

void stamp_names_built(const FileFingerprint& sensyu) {
  BuildStamp stamp = read_build_stamp();
  if (!stamp.master_known) return;  // the name line belongs to a known master build
  stamp.names_known = true;
  stamp.sensyu = sensyu;
  write_build_stamp(stamp);
}

void stamp_master_unknown_race() {
  BuildStamp stamp;
  stamp.master_known = true;
  stamp.teams = master_teams_fingerprint(kMastFile);
  // No race file has this fingerprint, so the race files count as changed.
  stamp.race.eki = FileFingerprint{true, -1, 0};
  write_build_stamp(stamp);
}
