/*
 * Judges a replay against given terms, plays it and reduces the outcome to one verdict. Begin and
 * BeginFile check the header first, and only a replay that passes reaches the process-wide CReplay
 * session. The host then calls AfterStep after each step until Done, and Finish turns the
 * session's outcome into the verdict. A refusal sets m_bFinished at once, so Done and Finish
 * answer without touching the session. The score is read from the battle's own results panel, not
 * from the replay.
 */
#include "replay/ReplayCheck.h"

#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "engine/base/Log.h"
#include "record/SaveBlock.h"
#include "replay/Replay.h"
#include "replay/ReplayVersion.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Steps past the recorded end before a session that never got there is given
// up on (a battle that never started, a recording without an end).
constexpr uint64_t kStepSlack = 100000;

// Whether bytes that did not parse are a replay of another version (not a
// damaged one): the magic is ours, and the format, game or simulation is not.
bool OfAnotherVersion(const uint8_t* p, size_t n) {
    // The fixed part is 11 bytes: an 8-byte magic, a two-byte format and the length of the version
    // text. The indexes below rely on that.
    const size_t fixed = sizeof CReplayFile::kMagic + 2 + 1;
    if (n < fixed || std::memcmp(p, CReplayFile::kMagic, sizeof CReplayFile::kMagic) != 0) return false;
    const uint32_t format = p[8] | p[9] << 8;
    // Decided before anything further is read, since a foreign format may lay out the rest
    // differently.
    if (format < CReplayFile::kOldestFormat || format > CReplayFile::kFormatVersion) return true;
    const size_t versionLen = p[10];
    // A version text of 5 bytes needs 11 + 5 + 4 = 20 bytes here; fewer means a cut-off file,
    // which counts as damaged.
    if (n < fixed + versionLen + 4) return false;
    const std::string version(reinterpret_cast<const char*>(p) + fixed, versionLen);
    const uint8_t* s = p + fixed + versionLen;
    const uint32_t simulation = s[0] | s[1] << 8 | s[2] << 16 | static_cast<uint32_t>(s[3]) << 24;
    return version != ReplayGameVersion() || simulation != kSimulationVersion;
}

// The record comes from outside: counts bounded as a store read bounds them (the
// game reads every index through the record's bounded accessors anyway).
void BoundRecord(uint8_t (&record)[224]) {
    // Copied into a typed block and back, because the byte array need not be aligned for its
    // fields. A balance of -5 becomes 0.
    sSaveBlock block;
    static_assert(sizeof block == sizeof record);
    std::memcpy(&block, record, sizeof block);
    block.nMoney = std::max<int32_t>(block.nMoney, 0);
    block.nRank = std::max<int32_t>(block.nRank, 0);
    for (int32_t& n : block.nItem)
        n = std::max<int32_t>(n, 0);
    std::memcpy(record, &block, sizeof block);
}

// Null covers three cases: no HUD, no results panel, or one that has not settled yet. AfterStep
// simply asks again after the next step.
CGaUiJieSuan* SettledResults() {
    CGameUi* hud = PeekGameUi();
    CGaUiJieSuan* results = hud ? hud->GetJieSuan() : nullptr;
    return results && results->IsSettled() ? results : nullptr;
}
} // namespace

// Returns false so a caller can refuse in one return statement. The result is rebuilt, so no score
// or frame count of an earlier check remains.
bool CReplayCheck::Refuse(eReplayVerdict verdict, std::string detail) {
    m_Result = sReplayCheckResult{};
    m_Result.eVerdict = verdict;
    m_Result.szDetail = std::move(detail);
    m_bFinished = true;
    return false;
}

bool CReplayCheck::Begin(const std::string& bytes, const sReplayTerms& terms) {
    // Judge parses into this object's own header, so a replay it refuses leaves the process-wide
    // session as it was.
    if (!Judge(bytes, "uploaded", terms)) return false;
    std::string error;
    if (!GetReplay()->StartPlayBytes(bytes, true, error)) return Refuse(eReplayVerdict::Damaged, error);
    Arm(terms);
    return true;
}

bool CReplayCheck::BeginFile(const std::string& path, const sReplayTerms& terms) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(eReplayVerdict::Damaged, "cannot read the replay '" + path + "'");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!Judge(bytes, path, terms)) return false;
    // From the file: a divergence writes both states beside it.
    std::string error;
    if (!GetReplay()->StartPlay(path, true, error)) return Refuse(eReplayVerdict::Damaged, error);
    Arm(terms);
    return true;
}

void CReplayCheck::Arm(const sReplayTerms& terms) {
    // Played from the terms where there are any: nothing of the header but its
    // inputs decides a ranked run (they are equal, or it was refused above).
    uint8_t record[224];
    std::memcpy(record, terms.bHasRecord ? terms.record : m_Header.record, sizeof record);
    // Bounded only now, because Judge has to compare the record byte for byte as it came.
    BoundRecord(record);
    // Takes effect only in Play mode and before the battle scene exists, so Arm must come right
    // after the session starts.
    GetReplay()->SetPlayStart(record, terms.bHasSeed ? terms.nSeed : m_Header.seed,
                              terms.bHasFrameLimit ? terms.nFrameLimit : m_Header.frameLimit);
    m_nSteps = 0;
    m_bPlaying = true;
}

// The checks run in order and the first failure gives the verdict, so a replay with both a wrong
// seed and a wrong record is a SeedMismatch.
bool CReplayCheck::Judge(const std::string& bytes, const std::string& name, const sReplayTerms& terms) {
    m_bFinished = false;
    m_bPlaying = false;
    m_Result = sReplayCheckResult{};
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<sReplayEvent> events;
    std::string error;
    if (!CReplayFile::Parse(p, bytes.size(), name, m_Header, events, error))
        return Refuse(OfAnotherVersion(p, bytes.size()) ? eReplayVerdict::OtherVersion : eReplayVerdict::Damaged,
                      error);
    m_bHasEnd = false;
    for (const sReplayEvent& e : events)
        if (e.kind == eReplayKind::End) {
            m_bHasEnd = true;
            m_nEndFrame = e.frame;
            break;
        }
    if (terms.bEndless && m_Header.level != 0)
        return Refuse(eReplayVerdict::NotEndless, "level " + std::to_string(m_Header.level));
    if (terms.bHasSeed && m_Header.seed != terms.nSeed) return Refuse(eReplayVerdict::SeedMismatch, "");
    if (terms.bHasRecord && std::memcmp(m_Header.record, terms.record, sizeof terms.record) != 0) {
        size_t at = 0;
        // Needs no bound: memcmp has just found a difference.
        while (m_Header.record[at] == terms.record[at])
            ++at;
        return Refuse(eReplayVerdict::RecordMismatch, "byte " + std::to_string(at) + " differs");
    }
    if (terms.bHasFrameLimit && m_Header.frameLimit != terms.nFrameLimit)
        return Refuse(eReplayVerdict::LimitMismatch, "frame limit " + std::to_string(m_Header.frameLimit) +
                                                          ", the ticket's " + std::to_string(terms.nFrameLimit));
    // The leaderboard's runs are whole recordings: they end with the mark.
    if (terms.bEndless && !m_bHasEnd) return Refuse(eReplayVerdict::Damaged, "no end mark");
    // A limit of 0 means none. With 3600, an end at 3600 passes and one at 3601 is refused.
    if (terms.nMaxFrames > 0 && m_bHasEnd && m_nEndFrame > terms.nMaxFrames)
        return Refuse(eReplayVerdict::TooLong,
                      std::to_string(m_nEndFrame) + " frames, at most " + std::to_string(terms.nMaxFrames));
    return true;
}

void CReplayCheck::AfterStep() {
    if (!m_bPlaying || m_bFinished) return;
    ++m_nSteps;
    // The first settled score stands, while steps go on being counted for Done.
    if (m_Result.bResults) return;
    if (CGaUiJieSuan* results = SettledResults()) {
        m_Result.bResults = true;
        m_Result.nScore = results->GetScore();
    }
}

bool CReplayCheck::Done() const {
    if (!m_bPlaying || m_bFinished) return true;
    const CReplay* replay = GetReplay();
    if (replay->HasMismatch() || replay->IsPlaybackDone()) return true;
    // The count starts at Arm, so steps before the battle scene use up slack too. With an end at
    // 900 the check gives up at step 100901.
    return m_nSteps > static_cast<uint64_t>(m_nEndFrame) + kStepSlack;
}

const sReplayCheckResult& CReplayCheck::Finish() {
    if (m_bFinished) return m_Result;
    m_bFinished = true;
    CReplay* replay = GetReplay();
    const int code = replay->Finish();
    m_Result.nFrames = replay->GetBattleFrame();
    // A nonzero code includes a battle that never started, which is reported as Diverged at frame
    // 0.
    if (code != 0 || replay->HasMismatch()) {
        m_Result.eVerdict = eReplayVerdict::Diverged;
        m_Result.szDetail = "at frame " + std::to_string(replay->GetMismatchFrame());
    } else {
        m_Result.eVerdict = eReplayVerdict::Verified;
    }
    return m_Result;
}

const char* CReplayCheck::VerdictKey(eReplayVerdict verdict) {
    switch (verdict) {
    case eReplayVerdict::Verified:
        return "verified";
    case eReplayVerdict::Damaged:
        return "damaged";
    case eReplayVerdict::OtherVersion:
        return "other-version";
    case eReplayVerdict::NotEndless:
        return "not-endless";
    case eReplayVerdict::SeedMismatch:
        return "seed-mismatch";
    case eReplayVerdict::RecordMismatch:
        return "record-mismatch";
    case eReplayVerdict::LimitMismatch:
        return "limit-mismatch";
    case eReplayVerdict::TooLong:
        return "too-long";
    case eReplayVerdict::Diverged:
        return "diverged";
    }
    return "refused";
}

// Gives lines such as "verified: score 1200 over 900 frames", "diverged after 481 frames (at frame
// 480)" or "too-long (3601 frames, at most 3600)".
std::string CReplayCheck::Describe(const sReplayCheckResult& r) {
    std::string line = VerdictKey(r.eVerdict);
    if (r.eVerdict == eReplayVerdict::Verified)
        line += r.bResults ? ": score " + std::to_string(r.nScore) : ": no results reached";
    if (r.eVerdict == eReplayVerdict::Verified || r.eVerdict == eReplayVerdict::Diverged)
        line += (r.eVerdict == eReplayVerdict::Verified ? " over " : " after ") + std::to_string(r.nFrames) +
                " frames";
    if (!r.szDetail.empty()) line += " (" + r.szDetail + ")";
    return line;
}
