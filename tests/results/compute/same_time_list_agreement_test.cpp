// The same-time check list and the rank adjustment see the same runs: on a race with an
// open team, a forced start and a time without input sequence number in tie runs, the list
// shows every team whose rank the adjustment changed, each run as the ranks now stand, and
// consecutive ranks exactly in the runs the rule applies to.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "entry/check_list_fixture.h"
#include "results/compute/results_compute.h"
#include "results/entry/check_lists.h"

namespace {

using namespace check_list_test;

// One run as the list prints it: station heading, then its teams in the printed order.
struct ListedRun {
  int station = 0;
  std::vector<int> teams;
  std::vector<int> ranks;  // 0: no rank printed (open team or none)
  bool forced_start_noted = false;
};

std::vector<ListedRun> listed_runs(const std::string& text) {
  const std::string rank_mark = cp(u8"位");
  const std::string forced_mark = cp(u8"で繰上出発している");
  std::vector<ListedRun> runs;
  int station = 0;
  bool new_run = true;
  for (std::string line : test_support::crlf_lines(text)) {
    if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) && line[2] == ' ') {
      station = std::stoi(line.substr(0, 2));
      continue;
    }
    if (line.rfind("    ", 0) == 0 && line.size() > 8 && line[7] == ':') {
      if (new_run) runs.push_back({station, {}, {}, false});
      new_run = false;
      ListedRun& run = runs.back();
      run.teams.push_back(std::stoi(line.substr(4, 3)));
      const auto at = line.find(rank_mark);
      run.ranks.push_back(at == std::string::npos ? 0 : std::stoi(line.substr(at - 3, 3)));
      if (line.find(forced_mark) != std::string::npos) run.forced_start_noted = true;
      continue;
    }
    new_run = true;
  }
  return runs;
}

class SameTimeListAgreement : public CheckListTest {
 protected:
  // Cumulative ranks by (team, physical station) from MASTFILE.DAT.
  std::map<std::pair<int, int>, int> ranks() {
    std::map<std::pair<int, int>, int> out;
    const EventDefinition& ev = event_definition();
    for (const MastRecord& rec : read_master()) {
      for (int p = 0; p < ev.eki_suu; ++p) {
        const int b = ev.phy_to_log[rec.bumon_no][p];
        if (b >= 1) out[{rec.team_no, p}] = rec.slots[b].cumulative_rank;
      }
    }
    return out;
  }
};

TEST_F(SameTimeListAgreement, TheListShowsTheRunsTheRankingAdjusts) {
  // Station 1: team 4 joins teams 1 and 3 (open) at 12'30, entered first.
  arrive(teams_[3], 1, 91230, 20);
  teams_[3].slots[1].input_seq = 1;
  teams_[0].slots[1].input_seq = 2;
  // Goal of 一般の部: team 2 ties with team 1 (52'00), whose runner was started by a forced
  // start at 3 two minutes before the team arrived there.
  arrive(teams_[1], 4, 95200, 11);
  // Station 3 of 女子の部: team 12 (no input sequence number) ties with team 11.
  arrive(teams_[5], 1, 93500, 0);
  write_master(teams_);

  calc_times();
  calc_ranks();
  const auto shared = ranks();
  adjust_same_time_ranks();
  const auto adjusted = ranks();
  same_time_list();
  const std::vector<ListedRun> runs = listed_runs(out_txt());

  std::set<std::pair<int, int>> listed;
  std::set<std::string> kinds;
  for (const ListedRun& r : runs) {
    ASSERT_GE(r.teams.size(), 2u);
    bool has_unsequenced = false;
    for (std::size_t i = 0; i < r.teams.size(); ++i) {
      listed.insert({r.teams[i], r.station});
      // The list shows the ranks as the adjustment left them.
      const int rank = adjusted.at({r.teams[i], r.station});
      EXPECT_EQ(r.ranks[i], rank > 0 ? rank : 0) << r.teams[i] << " at " << r.station;
      for (const MastRecord& rec : teams_) {
        const int b = event_definition().phy_to_log[rec.bumon_no][r.station];
        if (rec.team_no == r.teams[i] && rec.slots[b].input_seq == 0) has_unsequenced = true;
      }
    }
    std::vector<int> ranked;
    for (std::size_t i = 0; i < r.teams.size(); ++i)
      if (r.ranks[i] > 0) ranked.push_back(r.ranks[i]);
    const bool applies = !r.forced_start_noted && !has_unsequenced;
    for (std::size_t i = 1; i < ranked.size(); ++i) {
      // Consecutive ranks in the listed order where the rule applies, the shared rank elsewhere.
      EXPECT_EQ(ranked[i], applies ? ranked[i - 1] + 1 : ranked[0]) << "station " << r.station;
    }
    if (applies && ranked.size() < r.teams.size()) kinds.insert("adjusted with an open team");
    if (r.forced_start_noted) kinds.insert("forced start");
    if (has_unsequenced) kinds.insert("no input sequence number");
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"adjusted with an open team", "forced start",
                                          "no input sequence number"}));
  // Every rank the adjustment changed belongs to a listed run.
  int changed = 0;
  for (const auto& [key, rank] : adjusted) {
    if (shared.at(key) == rank) continue;
    ++changed;
    EXPECT_TRUE(listed.count(key)) << "team " << key.first << " at " << key.second;
  }
  EXPECT_GT(changed, 0);
}

}  // namespace
