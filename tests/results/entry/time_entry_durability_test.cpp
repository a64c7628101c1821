// An accepted time is on the disk (flushed and synced) before the screen lists it; when
// the disk refuses, the screen says so and the team is not listed as taken.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "entry/time_entry_fixture.h"
#include "results/entry/time_entry.h"
#include "results/shell/atomic_write.h"
#include "results/shell/stops.h"

namespace {

using namespace entry_test;

// What the screen showed at each sync of MASTFILE.DAT, and the error to answer with.
std::vector<std::string> g_screens_at_sync;
int g_sync_error = 0;
VirtualConsole* g_console = nullptr;

int watch_sync(WriteStep step, const std::string& file) {
  if (step == WriteStep::kSyncFile && file == "MASTFILE.DAT") {
    g_screens_at_sync.push_back(g_console->row_text(2) + "|" + g_console->row_text(3));
    return g_sync_error;
  }
  return 0;
}

class Durability : public TimeEntryDialogue {
 protected:
  void SetUp() override {
    TimeEntryDialogue::SetUp();
    g_screens_at_sync.clear();
    g_sync_error = 0;
    g_console = con_.operator->();
    set_write_step_hook(watch_sync);
  }
  void TearDown() override { set_write_step_hook(nullptr); }
};

TEST_F(Durability, ArrivalIsSyncedBeforeItIsListed) {
  line("1");
  enter();
  line("1");
  line("92000");
  line("2");
  line("92100");
  EXPECT_FALSE(run(time_entry));
  ASSERT_EQ(g_screens_at_sync.size(), 2u);
  // At the first sync nothing is listed yet; at the second only team 1.
  EXPECT_EQ(g_screens_at_sync[0].find("TEAM1"), std::string::npos) << g_screens_at_sync[0];
  EXPECT_NE(g_screens_at_sync[1].find("TEAM1"), std::string::npos);
  EXPECT_EQ(g_screens_at_sync[1].find("TEAM2"), std::string::npos) << g_screens_at_sync[1];
  EXPECT_NE(row(3).find("TEAM2"), std::string::npos);
}

TEST_F(Durability, ForcedStartIsSyncedBeforeItIsListed) {
  line("1");
  line("93000");
  line("1");
  EXPECT_FALSE(run([] { forced_start_entry(1, -1); }));
  ASSERT_EQ(g_screens_at_sync.size(), 1u);
  EXPECT_EQ(g_screens_at_sync[0].find("TEAM1"), std::string::npos) << g_screens_at_sync[0];
  EXPECT_NE(row(2).find("TEAM1"), std::string::npos);
}

TEST_F(Durability, TimeTheDiskRefusesIsSaidAndNotListed) {
  g_sync_error = EIO;
  line("1");
  enter();
  line("1");
  line("92000");
  con_->feed_key('Y');
  EXPECT_THROW(time_entry(), BackToMainMenu);
  const std::string screen = con_->screen_text();
  EXPECT_NE(screen.find(u8c(u8"MASTFILE.DAT にタイムを書き込めませんでした")), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(std::strerror(EIO)), std::string::npos);
  EXPECT_NE(screen.find(u8c(u8"このタイムが記録されたかどうか分かりません")), std::string::npos);
  EXPECT_EQ(row(2).find("TEAM1"), std::string::npos) << row(2);
}

}  // namespace
