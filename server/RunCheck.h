#pragma once
// One uploaded run played again in this process with the game's own simulation:
// the real battle scene and its results panel, headless (no window, no sound, no
// renderer, no pixels decoded), from the replay's record and seed. The game's
// state is process-wide: a verifier process checks one run at a time (its
// worker forks a child for each).

#include "RunVerifier.h"
#include "replay/ReplayCheck.h"

#include <cstdint>
#include <string>

namespace rank {

struct RunLimits {
    std::string assets;      // the built runtime asset tree
    double cpuSeconds = 10;  // the simulation's time budget
    uint32_t maxFrames = 60u * 60 * 60;
};

// The whole check, the game's one verification path (replay/ReplayCheck.h) on
// the job's terms: the replay's header (version, endless mode, the ticket's
// seed, record and frame limit, an end mark, its length), played from those
// terms, every checkpoint to the recorded end, the results reached by then,
// and the score they settled with against the claimed one.
RunOutcome CheckRun(const RunJob& job, const RunLimits& limits);
// What the job holds the replay to.
sReplayTerms TermsOf(const RunJob& job, const RunLimits& limits);

// Brings the game's process-wide state back to nothing after a check (runs
// checked one after another in one process: benchmarks, tests).
void ResetAfterCheck();

} // namespace rank
