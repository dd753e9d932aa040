#pragma once
// A run verifier that answers what the test tells it, for the run endpoint's own
// checks (the real one has its own tests).

#include "RunVerifier.h"

#include <atomic>

namespace ranktest {

// Verifies every run as scoring what it claims, unless told otherwise.
class ScriptedVerifier : public rank::RunVerifier {
public:
    bool Reserve() override {
        if (places == 0) return false;
        --places;
        return true;
    }
    void Unreserve() override { ++places; }
    rank::RunOutcome Verify(const rank::RunJob& job) override {
        ++places;
        ++runs;
        lastSeed = job.seed;
        lastJob = job;
        rank::RunOutcome out = outcome;
        if (out.verified) out.score = job.claimedScore;
        return out;
    }
    std::atomic<int> places{4};
    std::atomic<int> runs{0};
    uint64_t lastSeed = 0;
    rank::RunJob lastJob;
    rank::RunOutcome outcome = Verified();
    static rank::RunOutcome Verified() {
        rank::RunOutcome out;
        out.verified = true;
        return out;
    }
};

} // namespace ranktest
