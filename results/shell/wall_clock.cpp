#include "results/shell/wall_clock.h"

#include <time.h>

#include <utility>

namespace {

std::function<std::tm()>& clock_override() {
  static std::function<std::tm()> clock;
  return clock;
}

}  // namespace

std::tm clock_now() {
  if (clock_override()) return clock_override()();
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  return now;
}

std::function<std::tm()> set_clock(std::function<std::tm()> clock) {
  return std::exchange(clock_override(), std::move(clock));
}

// (<chrono> cannot be used here: its unit suffixes do not convert to the program's
// character set.)
void idle_tick() {
  const timespec tick{0, 10 * 1000 * 1000};
  nanosleep(&tick, nullptr);
}
