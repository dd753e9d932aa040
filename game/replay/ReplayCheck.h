#pragma once
// One way to judge a replay, whoever asks: the ranking server's verifier,
// `squadline-verify --check` and `squadline --input FILE --verify` all drive
// this session, so they agree on every file. The battle is played again from
// its start to its recorded end, every checkpoint compared; the score is the
// results panel's own settled state, taken the step it settles.
//
// A ranked run also has terms it must have been played on (its ticket's seed,
// record and frame limit): the replay must carry exactly those, and is played
// from the terms, not from what its header says.

#include "replay/ReplayFile.h"

#include <cstdint>
#include <string>

struct sReplayTerms {
    bool bEndless = false; // the endless mode only (what the leaderboard ranks)
    bool bHasSeed = false;
    uint64_t nSeed = 0;
    bool bHasRecord = false;
    uint8_t record[224] = {};
    bool bHasFrameLimit = false;
    uint32_t nFrameLimit = 0;
    uint32_t nMaxFrames = 0; // recordings longer than this are not played (0: any)
};

enum class eReplayVerdict {
    Verified,       // every checkpoint matched to the recorded end
    Damaged,        // not a replay, cut short, or without an end mark where one is needed
    OtherVersion,   // another format, game or simulation version
    NotEndless,
    SeedMismatch,
    RecordMismatch,
    LimitMismatch,
    TooLong,        // past nMaxFrames
    Diverged,       // a checkpoint differs, or the battle ended elsewhere
};

struct sReplayCheckResult {
    eReplayVerdict eVerdict = eReplayVerdict::Damaged;
    std::string szDetail;
    bool bResults = false; // the results settled within the recording
    int nScore = 0;        // their score
    uint32_t nFrames = 0;  // battle frames played
};

class CReplayCheck {
public:
    // Reads the replay (from memory, or from a file, whose states file a
    // divergence is then written beside) and holds its header to the terms. True
    // when it is to be played: the session is armed and the host starts the
    // game at Level(); false with the verdict in Result().
    bool Begin(const std::string& bytes, const sReplayTerms& terms);
    bool BeginFile(const std::string& path, const sReplayTerms& terms);
    int Level() const { return m_Header.level; }
    const sReplayHeader& Header() const { return m_Header; }

    // After every step of the director.
    void AfterStep();
    // Nothing more to play: the recorded end, a difference, or far past the end.
    bool Done() const;
    // Ends the session (once) and gives the verdict.
    const sReplayCheckResult& Finish();
    const sReplayCheckResult& Result() const { return m_Result; }

    // "verified: score 1234 over 5678 frames" and the like, one line.
    static std::string Describe(const sReplayCheckResult& result);
    static const char* VerdictKey(eReplayVerdict verdict);

private:
    bool Judge(const std::string& bytes, const std::string& name, const sReplayTerms& terms);
    void Arm(const sReplayTerms& terms);
    bool Refuse(eReplayVerdict verdict, std::string detail);

    sReplayHeader m_Header;
    uint32_t m_nEndFrame = 0;
    bool m_bHasEnd = false;
    uint64_t m_nSteps = 0;
    bool m_bPlaying = false;
    bool m_bFinished = false;
    sReplayCheckResult m_Result;
};
