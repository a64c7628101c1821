// The local time of day that the live screens show and count down on, and their idle
// tick. Tests put a clock of their own in place of the system's.
#pragma once
#include <ctime>
#include <functional>

// The current local time (through the clock set by set_clock, else the system's).
std::tm clock_now();
// Replaces the clock; an empty function restores the system's. Returns the previous one.
std::function<std::tm()> set_clock(std::function<std::tm()> clock);

// One idle tick (10 ms) of a screen that waits for a key while it keeps itself current.
void idle_tick();
