#pragma once
// What a replay must match to play back bit for bit.

#include <cstdint>

// Bumped on purpose whenever a change to the rules or the data changes how a
// recorded battle plays out; older replays are then refused (re-record them).
constexpr uint32_t kSimulationVersion = 9;

// The game's version text, as --version prints it.
const char* ReplayGameVersion();
