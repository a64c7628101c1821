// Text pieces the ranking tables share: record fields as strings, fixed-width fields and
// one row of fields as the output destination wants it.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "results/model/master_records.h"
#include "results/model/section_speed.h"
#include "results/shell/files.h"
#include "results/shell/output.h"

namespace ranking_tables {

// The prefix followed by the text (written out so that no text is inserted in front of a
// temporary string).
inline std::string prefixed(const char* prefix, const std::string& text) {
  std::string joined(prefix);
  joined += text;
  return joined;
}

// "(%3d %-24s)": the team number and the team name.
inline std::string team_field(const MastRecord& rec) {
  char number[16];
  std::snprintf(number, sizeof number, "(%3d ", rec.team_no);
  return prefixed(number, left_aligned(team_name_text(rec), 24)) + ")";
}

// " %5.2fkm/h" of the speed as shown (section_speed.h).
inline std::string speed_field(Speed speed) {
  std::string text(1, ' ');
  text += speed_text(speed, 5);
  text += "km/h";
  return text;
}

}  // namespace ranking_tables
