/*
 * Runs a record or playback session over one battle, driven by a hook at the start of each
 * Director step. StartRecord and the StartPlay calls only choose the mode; the next battle scene
 * arms the session, fixes its record, seed and frame limit and adds the hook. Each step start then
 * settles the state the previous step left and, in playback, hands over the inputs due for the
 * step about to run. Live input enters through Inject and replayed input through OnFrameStart, and
 * both reach the Director in Deliver. Finish settles the last step, which has no later step start
 * to do it.
 */
#include "replay/Replay.h"

#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "record/SaveData.h"
#include "replay/BattleHash.h"
#include "replay/ReplayVersion.h"
#include "shell/GameScene.h"

#include <cinttypes>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool IsMark(eReplayKind k) {
    return k == eReplayKind::Hash || k == eReplayKind::End;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// The block of one checkpoint in a states file: from its "checkpoint N" line to the next.
std::string StatesAt(const std::string& path, uint32_t frame) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string head = "checkpoint " + std::to_string(frame);
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("checkpoint ", 0) == 0) {
            if (inside) break;
            // The whole line is compared, so a search for frame 60 does not take the block of
            // "checkpoint 600".
            inside = line == head;
            continue;
        }
        if (inside) out += line + '\n';
    }
    return out;
}

} // namespace

CReplay* GetReplay() {
    static CReplay s_replay;
    // The comma expression installs the hook during the static's one-time initialisation, so
    // battles are heard of only after the first GetReplay call.
    [[maybe_unused]] static const bool s_bHooked = (SetBattleSceneHook(&s_replay), true);
    return &s_replay;
}

CReplay::CReplay() = default;

CReplay::~CReplay() {
    if (GetBattleSceneHook() == this) SetBattleSceneHook(nullptr);
    if (m_pStates) std::fclose(m_pStates);
}

// The Start calls all pass through here, so whatever was set for the next battle is dropped, the
// record seed and a pending end request included; that request's callback is not called. The
// host's background and battle-start handlers stay, and the latter must, since it can call
// StartRecord while it is itself running.
void CReplay::Reset() {
    if (m_nHookId) eng::Director::getInstance()->removeFrameStartHook(m_nHookId);
    CancelPlainBattleSeed();
    m_File.Close();
    if (m_pStates) std::fclose(m_pStates);
    m_pStates = nullptr;
    m_eMode = eMode::Off;
    m_bEndAfterStep = m_bHasRecordSeed = m_bSeedPending = false;
    m_fnEndAfterStep = nullptr;
    m_nRecordSeed = 0;
    m_bVerify = m_bArmed = m_bStopped = m_bHasEnd = m_bMismatch = false;
    m_nBase = 0;
    m_nHookId = 0;
    m_Header = sReplayHeader{};
    m_vecEvents.clear();
    m_mapHash.clear();
    m_nNext = 0;
    m_nEndFrame = m_nLastCheckpoint = m_nMismatchFrame = 0;
    m_szPath.clear();
}

bool CReplay::StartRecord(const std::string& path) {
    Reset();
    // Fail now, not at the battle: the file is created (empty) at once.
    FILE* probe = std::fopen(path.c_str(), "wb");
    if (!probe) {
        eng::LogError("replay: cannot write '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::fclose(probe);
    // The probe has already emptied an earlier file of this name; the header is written only when
    // a battle scene appears.
    m_szPath = path;
    m_eMode = eMode::Record;
    return true;
}

bool CReplay::StartPlay(const std::string& path, bool verify, std::string& error) {
    Reset();
    if (!CReplayFile::Read(path, m_Header, m_vecEvents, error)) return false;
    // Kept only for a file replay: a non-empty path tells Checkpoint that it may write state files
    // beside it.
    m_szPath = path;
    BeginPlay(verify, path);
    return true;
}

bool CReplay::StartPlayBytes(const std::string& bytes, bool verify, std::string& error) {
    Reset();
    if (!CReplayFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "uploaded", m_Header,
                            m_vecEvents, error))
        return false;
    BeginPlay(verify, "uploaded");
    return true;
}

// Collects the hashes by frame, so Checkpoint finds them however far the inputs have been played.
// For a repeated frame the last hash counts, while the first end mark wins.
void CReplay::BeginPlay(bool verify, const std::string& name) {
    for (const sReplayEvent& e : m_vecEvents) {
        if (e.kind == eReplayKind::Hash) m_mapHash[e.frame] = e.hash;
        if (e.kind == eReplayKind::End && !m_bHasEnd) {
            m_bHasEnd = true;
            m_nEndFrame = e.frame;
        }
    }
    if (!m_bHasEnd)
        eng::LogError("replay: '%s' has no end mark (the recording was cut off); it plays to its last event",
                      name.c_str());
    m_bVerify = verify;
    m_eMode = eMode::Play;
}

void CReplay::SetPlayStart(const uint8_t (&record)[224], uint64_t seed, uint32_t frameLimit) {
    if (m_eMode != eMode::Play || m_bArmed) return;
    std::memcpy(m_Header.record, record, sizeof m_Header.record);
    m_Header.seed = seed;
    m_Header.frameLimit = frameLimit;
}

// Call this after StartRecord, whose Reset clears it. The separate flag lets 0 count as a chosen
// seed.
void CReplay::SetRecordSeed(uint64_t seed) {
    m_bHasRecordSeed = true;
    m_nRecordSeed = seed;
}

void CReplay::EndRecordingAfterStep(std::function<void(const std::string&, uint32_t)> done) {
    // Without a running recording the answer comes at once, with an empty path and 0 frames.
    if (m_eMode != eMode::Record || !m_bArmed || m_bStopped) {
        if (done) done(std::string(), 0);
        return;
    }
    m_bEndAfterStep = true;
    m_fnEndAfterStep = std::move(done);
}

bool CReplay::OnBattleSceneCreated() {
    // Must precede the mode test, because the handler may switch the session to Record for this
    // very battle.
    if (m_fnBattleStart) m_fnBattleStart();
    // A battle outside the session (none running, or after the recorded one).
    if (m_eMode == eMode::Off || m_bArmed) return false;
    eng::Director* d = eng::Director::getInstance();
    if (m_eMode == eMode::Record) {
        uint64_t seed = DrawBattleSeed();
        m_Header = sReplayHeader{};
        m_Header.format = CReplayFile::kFormatVersion;
        m_Header.gameVersion = ReplayGameVersion();
        m_Header.simulation = kSimulationVersion;
        m_Header.level = g_nMapChoose;
        m_Header.seed = m_bHasRecordSeed ? m_nRecordSeed : seed;
        m_Header.frameLimit = g_nRunFrameLimit;
        // Block() is the live block, so while a copy plays it is the copy that gets recorded.
        std::memcpy(m_Header.record, &GetSaveData()->Block(), sizeof m_Header.record);
        if (!m_File.Create(m_szPath, m_Header)) {
            // Unrecorded after all: the battle goes on with the stream as it stands.
            m_eMode = eMode::Off;
            return true;
        }
        std::string states = m_szPath + ".states";
        m_pStates = std::fopen(states.c_str(), "wb");
        if (!m_pStates) eng::LogError("replay: cannot write '%s'; a failed verify will show one side only",
                                      states.c_str());
        eng::Log("replay: recording level %d to %s (seed %" PRIu64 ")", m_Header.level, m_szPath.c_str(),
                 m_Header.seed);
    } else {
        g_nMapChoose = m_Header.level;
        g_nRunFrameLimit = m_Header.frameLimit;
        static_assert(sizeof(sSaveBlock) == sizeof m_Header.record);
        // Overwrites the live block in place; the session keeps no backup, so a host that needs
        // the former values must hold them itself.
        std::memcpy(&GetSaveData()->Block(), m_Header.record, sizeof m_Header.record);
    }
    // The stream is seeded as the battle's first step starts, not here: a scene
    // made by the menus is made in the middle of a step whose rest still runs the
    // menus (and their draws), which a replay started straight into battle lacks.
    m_bSeedPending = true;
    m_nBase = d->getTotalFrames();
    m_bArmed = true;
    m_nHookId = d->addFrameStartHook([this] { OnFrameStart(); });
    return true;
}

uint32_t CReplay::GetBattleFrame() const {
    if (!m_bArmed) return 0;
    // If the scene was created at Director frame 500, this gives 0 for the rest of that step and 1
    // in step 501.
    return static_cast<uint32_t>(eng::Director::getInstance()->getTotalFrames() - m_nBase);
}

// Works one step behind for results and in the current step for input. At the start of step 61,
// done is 60: the checkpoint hashes what step 60 left, and then the events up to frame 61 are
// delivered. The hash comes first so that it cannot include any effect of the new input.
void CReplay::OnFrameStart() {
    if (!m_bArmed || m_bStopped) return;
    uint32_t now = GetBattleFrame(); // the step starting
    // The scene was made earlier in this same step (by queued work or another
    // hook): its first step is the next one.
    if (now == 0) return;
    if (m_bSeedPending) {
        ReseedBattle(m_Header.seed);
        m_bSeedPending = false;
    }
    uint32_t done = now - 1; // the step whose end state this is
    if (m_bEndAfterStep && m_eMode == eMode::Record) {
        StopRecording(done, true);
        // Taken out before the call so that a callback which resets the session does not destroy
        // the function it is running in. The path is a reference to the session's own string, so
        // such a callback must copy it first.
        auto tell = std::move(m_fnEndAfterStep);
        m_fnEndAfterStep = nullptr;
        m_bEndAfterStep = false;
        if (tell) tell(m_szPath, done);
        return;
    }
    if (done > 0 && !CGameScene::GetRunning()) {
        // The battle was left: the replay covers it up to here.
        if (m_eMode == eMode::Record) {
            StopRecording(done, false);
        } else if (m_bVerify && (!m_bHasEnd || done < m_nEndFrame) && !m_bMismatch) {
            // Leaving early fails the verify even if the hashes so far matched. With the end mark
            // at 900, leaving at 850 is a mismatch and leaving at 900 is not.
            m_bMismatch = true;
            m_nMismatchFrame = done;
            eng::LogError("replay: the battle ended at frame %u, the recorded one at frame %u", done, m_nEndFrame);
        }
        m_bStopped = true;
        return;
    }
    if (done > 0 && done % kCheckpointFrames == 0) Checkpoint(done);
    // Checkpoint may just have stopped the session on a mismatch, hence the second test of
    // m_bStopped.
    if (m_eMode == eMode::Play && !m_bStopped) {
        while (m_nNext < m_vecEvents.size() && m_vecEvents[m_nNext].frame <= now) {
            const sReplayEvent& e = m_vecEvents[m_nNext++];
            if (!IsMark(e.kind)) Deliver(e);
        }
    }
}

void CReplay::Checkpoint(uint32_t frame) {
    if (frame <= m_nLastCheckpoint && m_nLastCheckpoint != 0) return;
    m_nLastCheckpoint = frame;
    uint64_t hash = CBattleHash::Hash(frame);
    if (m_eMode == eMode::Record) {
        sReplayEvent e;
        e.frame = frame;
        e.kind = eReplayKind::Hash;
        e.hash = hash;
        m_File.Append(e);
        WriteStates(frame);
        return;
    }
    if (!m_bVerify || m_bMismatch) return;
    auto it = m_mapHash.find(frame);
    // No hash was recorded for this frame, for example when playback is stopped at 75 and the
    // hashes are at 60 and 120.
    if (it == m_mapHash.end()) return;
    if (it->second == hash) return;
    m_bMismatch = true;
    m_nMismatchFrame = frame;
    // Stopping here ends the delivery of input and makes IsPlaybackDone true, so the first
    // divergence is the one reported.
    m_bStopped = true;
    if (m_szPath.empty()) {
        eng::LogError("replay: diverges at frame %u: recorded hash %016" PRIx64 ", replayed %016" PRIx64, frame,
                      it->second, hash);
        return;
    }
    std::string base = m_szPath + ".frame-" + std::to_string(frame);
    std::string replayed = base + ".replayed.txt", recorded = base + ".recorded.txt";
    WriteText(replayed, CBattleHash::Dump(frame));
    std::string theirs = StatesAt(m_szPath + ".states", frame);
    if (theirs.empty())
        eng::LogError("replay: %s.states has no state of frame %u; only the replayed side is written",
                      m_szPath.c_str(), frame);
    else
        WriteText(recorded, theirs);
    eng::LogError("replay: diverges at frame %u: recorded hash %016" PRIx64 ", replayed %016" PRIx64
                  "; states in %s%s%s",
                  frame, it->second, hash, replayed.c_str(), theirs.empty() ? "" : " and ",
                  theirs.empty() ? "" : recorded.c_str());
}

void CReplay::WriteStates(uint32_t frame) {
    if (!m_pStates) return;
    std::string text = "checkpoint " + std::to_string(frame) + "\n" + CBattleHash::Dump(frame);
    // Flushing each block brings a full disk to light here; the recording itself goes on without
    // states.
    if (std::fwrite(text.data(), 1, text.size(), m_pStates) != text.size() || std::fflush(m_pStates) != 0) {
        eng::LogError("replay: writing the states file failed; it stops here");
        std::fclose(m_pStates);
        m_pStates = nullptr;
    }
}

void CReplay::StopRecording(uint32_t endFrame, bool finalHash) {
    // The last hash goes in before the end mark, so the mark closes the file.
    if (finalHash && endFrame > 0) Checkpoint(endFrame);
    sReplayEvent end;
    end.frame = endFrame;
    end.kind = eReplayKind::End;
    m_File.Append(end);
    m_File.Close();
    if (m_pStates) std::fclose(m_pStates);
    m_pStates = nullptr;
    m_bStopped = true;
    eng::Log("replay: recorded %u frames to %s", endFrame, m_szPath.c_str());
}

void CReplay::Inject(const sReplayEvent& event) {
    if (m_eMode == eMode::Play) return;
    if (m_eMode == eMode::Record && m_bArmed && !m_bStopped) {
        sReplayEvent e = event;
        // Between steps 41 and 42 the battle frame is 41, so the event is stamped 42, the step at
        // whose start OnFrameStart will deliver it. The caller's own frame value is ignored.
        e.frame = GetBattleFrame() + 1;
        m_File.Append(e);
    }
    Deliver(event);
}

void CReplay::Deliver(const sReplayEvent& e) {
    eng::Director* d = eng::Director::getInstance();
    eng::Vec2 p{e.x, e.y};
    switch (e.kind) {
    case eReplayKind::TouchBegan:
        d->injectTouchBegan(e.id, p);
        break;
    case eReplayKind::TouchMoved:
        d->injectTouchMoved(e.id, p);
        break;
    case eReplayKind::TouchEnded:
        d->injectTouchEnded(e.id, p);
        break;
    case eReplayKind::TouchCancelled:
        d->injectTouchCancelled(e.id, p);
        break;
    case eReplayKind::Back:
        d->injectBackKey();
        break;
    case eReplayKind::Menu:
        d->injectMenuKey();
        break;
    case eReplayKind::Text:
        d->injectText(e.text);
        break;
    case eReplayKind::DeleteBackward:
        d->injectDeleteBackward();
        break;
    case eReplayKind::Background:
    case eReplayKind::Foreground:
        if (m_fnBackground) m_fnBackground(e.kind == eReplayKind::Background);
        break;
    case eReplayKind::Hash:
    case eReplayKind::End:
        break;
    }
}

bool CReplay::IsPlaybackDone() const {
    if (m_eMode != eMode::Play || !m_bArmed) return false;
    if (m_bStopped) return true;
    if (m_bHasEnd) return GetBattleFrame() >= m_nEndFrame;
    // Without an end mark, the events must all have been taken and the last one's step reached; a
    // replay with no events is done as soon as it is armed.
    return m_nNext >= m_vecEvents.size() && GetBattleFrame() >= (m_vecEvents.empty() ? 0 : m_vecEvents.back().frame);
}

// Returns 1 when a Record or Play session was never armed. The mode, m_bArmed and m_nBase stay as
// they are, so GetBattleFrame and the mismatch getters still answer afterwards.
int CReplay::Finish() {
    int code = 0;
    if (m_eMode == eMode::Record) {
        if (!m_bArmed) {
            eng::LogError("replay: no battle was played, so nothing was recorded to %s", m_szPath.c_str());
            code = 1;
        } else if (!m_bStopped) {
            StopRecording(GetBattleFrame(), true);
        }
    } else if (m_eMode == eMode::Play) {
        if (!m_bArmed) {
            eng::LogError("replay: the battle never started");
            code = 1;
        } else {
            uint32_t f = GetBattleFrame();
            // The hook would check this frame only at the start of the next step. If a recording
            // ends at 130, its hash for 130 is compared here.
            if (!m_bStopped && f > 0) Checkpoint(f);
            if (m_bVerify && !m_bMismatch && m_bHasEnd && f < m_nEndFrame) {
                m_bMismatch = true;
                m_nMismatchFrame = f;
                eng::LogError("replay: stopped at frame %u, before the recorded end at frame %u", f, m_nEndFrame);
            }
            if (m_bMismatch) {
                eng::LogError("replay: verify failed at frame %u", m_nMismatchFrame);
                code = 3;
            } else if (m_bVerify) {
                eng::Log("replay: verified, %zu checkpoints over %u frames match", m_mapHash.size(), f);
            }
        }
    }
    m_bStopped = true;
    if (m_nHookId) eng::Director::getInstance()->removeFrameStartHook(m_nHookId);
    m_nHookId = 0;
    m_File.Close();
    return code;
}
