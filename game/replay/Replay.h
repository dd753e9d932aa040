#pragma once
// A replay session over one battle. Every input source hands its events to
// Inject(), which records them (when recording) and passes them to the
// Director's queues; playback feeds the recorded events back at their frames
// and, verifying, compares the state hash at every checkpoint.
//
// Frames count from the battle scene's creation: battle frame 1 is the first
// step after it. Input handed over between steps belongs to the next step.

#include "replay/ReplayFile.h"
#include "shell/BattleSceneHook.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CReplay : public IBattleSceneHook {
public:
    static constexpr uint32_t kCheckpointFrames = 60;
    enum class eMode { Off, Record, Play };

    CReplay();
    ~CReplay();
    CReplay(const CReplay&) = delete;
    CReplay& operator=(const CReplay&) = delete;

    // Recording starts with the next battle scene; its states go to `path`.states
    // too, so a failed verify can show the recorded side. False: cannot write.
    bool StartRecord(const std::string& path);
    // Reads and checks the replay; false with the reason in `error`.
    bool StartPlay(const std::string& path, bool verify, std::string& error);
    // The same over a replay held in memory (an upload): the session touches no
    // file, so a divergence is logged without the states files.
    bool StartPlayBytes(const std::string& bytes, bool verify, std::string& error);
    // Playback, before the battle: it starts from this record, seed and frame
    // limit instead of the header's (a ranked run plays from its ticket's).
    void SetPlayStart(const uint8_t (&record)[224], uint64_t seed, uint32_t frameLimit);
    eMode GetMode() const { return m_eMode; }
    // Playback: the header read (its level is where the host starts).
    const sReplayHeader& GetHeader() const { return m_Header; }

    // The battle scene is being created (the process-wide session hears of it
    // through the shell's battle-scene hook): recording or playing back, the
    // battle's seed is drawn (or the replay's own taken), the record captured
    // (recording) or restored (playback), frame counting starts, and true is
    // returned. Otherwise false: the shell seeds the battle.
    bool OnBattleSceneCreated() override;
    // Runs first thing in OnBattleSceneCreated, for every battle: the host may
    // start a recording of that battle there (StartRecord, SetRecordSeed).
    void SetBattleStartHook(std::function<void()> hook) { m_fnBattleStart = std::move(hook); }
    // Recording: the next battle plays with this seed (a ranking server's run
    // ticket) instead of two draws from the launch stream.
    void SetRecordSeed(uint64_t seed);
    // Recording: the replay ends with the step running now (the results have
    // opened); at the next step's start the last checkpoint and the end mark are
    // written and `done` is told the file and the frame count.
    void EndRecordingAfterStep(std::function<void(const std::string& path, uint32_t frames)> done);

    // Every live source goes through here. During playback live input is
    // dropped: the recording is the only input.
    void Inject(const sReplayEvent& event);
    // The host's background switch, recorded and replayed like input.
    void SetBackgroundHandler(std::function<void(bool)> handler) { m_fnBackground = std::move(handler); }

    // Playback has reached the recorded end of the battle.
    bool IsPlaybackDone() const;
    // Ends the session: a last checkpoint and the end mark (recording), the last
    // comparison (verifying). Returns the exit code: 0, or 3 for a mismatch.
    int Finish();
    bool HasMismatch() const { return m_bMismatch; }
    uint32_t GetMismatchFrame() const { return m_nMismatchFrame; }
    // The battle frame of the last step run (0 before the battle scene).
    uint32_t GetBattleFrame() const;
    // Tests: back to Off without writing anything more.
    void Reset();

private:
    void OnFrameStart();
    void Checkpoint(uint32_t frame);
    void Deliver(const sReplayEvent& event);
    void Record(const sReplayEvent& event);
    void StopRecording(uint32_t endFrame, bool finalHash);
    void WriteStates(uint32_t frame);
    void BeginPlay(bool verify, const std::string& name);

    eMode m_eMode = eMode::Off;
    bool m_bVerify = false;
    bool m_bArmed = false;   // the battle scene exists
    bool m_bStopped = false; // the battle was left, or the session finished
    uint64_t m_nBase = 0;    // Director frames at the battle scene's creation
    int m_nHookId = 0;
    std::function<void(bool)> m_fnBackground;
    std::function<void()> m_fnBattleStart;
    std::function<void(const std::string&, uint32_t)> m_fnEndAfterStep;
    bool m_bEndAfterStep = false;
    bool m_bHasRecordSeed = false;
    bool m_bSeedPending = false; // the battle's first step seeds the streams
    uint64_t m_nRecordSeed = 0;

    std::string m_szPath;
    CReplayFile m_File;
    FILE* m_pStates = nullptr;
    sReplayHeader m_Header;
    std::vector<sReplayEvent> m_vecEvents; // playback, in frame order
    size_t m_nNext = 0;
    std::map<uint32_t, uint64_t> m_mapHash;
    uint32_t m_nEndFrame = 0;
    bool m_bHasEnd = false;
    uint32_t m_nLastCheckpoint = 0;
    bool m_bMismatch = false;
    uint32_t m_nMismatchFrame = 0;
};

// The process-wide session, installed as the shell's battle-scene hook.
CReplay* GetReplay();
