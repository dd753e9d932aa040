#pragma once
// One uploaded run played again in this process with the game's own simulation:
// the real battle scene and its results panel, headless (no window, no sound, no
// renderer, no pixels decoded), from the replay's record and seed. The game's
// state is process-wide: a verifier process checks one run at a time (its
// worker forks a child for each).

#include "RunVerifier.h"

#include <cstdint>
#include <string>

namespace rank {

struct RunLimits {
    std::string assets;      // the built runtime asset tree
    double cpuSeconds = 10;  // the simulation's time budget
    uint32_t maxFrames = 60u * 60 * 60;
};

// The whole check: the replay's header (version, endless mode, the ticket's
// seed, an end mark, its length), its record bounded like any outside input,
// every checkpoint, the results reached at the recorded end, and the score
// they show against the claimed one.
RunOutcome CheckRun(const RunJob& job, const RunLimits& limits);

// Brings the game's process-wide state back to nothing after a check (runs
// checked one after another in one process: benchmarks, tests).
void ResetAfterCheck();

} // namespace rank
