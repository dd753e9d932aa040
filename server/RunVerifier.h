#pragma once
// What checks an uploaded run: the replay played again with the game's own
// simulation, its score compared with the one claimed. The server holds one,
// bounded: a run that finds no room is turned away (429), never queued without end.

#include <climits>
#include <cstdint>
#include <string>

namespace rank {

struct RunJob {
    std::string replay;      // the replay file's bytes
    uint64_t seed = 0;       // what the ticket handed out
    int claimedScore = 0;    // what the game says the results showed
    // The ticket's record (its 224 bytes), what the run plays from; empty: the
    // replay's own (a check by hand).
    std::string record;
    // The ticket's frame limit, where the game ends the run (0: none).
    static constexpr uint32_t kReplaysOwnLimit = UINT32_MAX; // a check by hand: the replay's own
    uint32_t frameLimit = kReplaysOwnLimit;
};

// Why a run is refused; each is counted in the server's log.
enum class RunRefusal {
    None,
    Damaged,        // not a replay, or cut short
    OtherVersion,   // another game or simulation version
    NotEndless,     // the leaderboard ranks the endless mode only
    SeedMismatch,   // not played with the ticket's seed
    RecordMismatch, // not played from the ticket's record
    LimitMismatch,  // not played to the ticket's frame limit
    Diverged,       // differs from its own checkpoints
    NoResults,      // the battle never reached its results
    ScoreMismatch,  // the replayed score is not the claimed one
    OverBudget,     // the simulation ran past its time budget
    OverSize,       // the replay is over the size limit
    BadTicket,      // malformed, forged or issued to another device
    ExpiredTicket,
    ReusedTicket,
    TooSoon,        // arrived sooner after its ticket than its frames take to play
    Count
};
const char* DescribeRefusal(RunRefusal r);
// A short key for logs and tests ("reused-ticket").
const char* RefusalKey(RunRefusal r);

struct RunOutcome {
    bool verified = false;
    bool failed = false; // the verifier itself broke: nothing is known of the run
    RunRefusal refusal = RunRefusal::None;
    int score = 0;       // the replayed score
    uint32_t frames = 0; // simulated
    double cpuSeconds = 0;
    std::string detail;  // what the check saw (a frame, two scores)
};

class RunVerifier {
public:
    virtual ~RunVerifier() = default;
    // Takes a place for one run; false when every place is taken.
    virtual bool Reserve() = 0;
    // Gives the place back unused.
    virtual void Unreserve() = 0;
    // Checks one run in a reserved place (blocks the caller until done) and
    // frees the place.
    virtual RunOutcome Verify(const RunJob& job) = 0;
};

} // namespace rank
