#pragma once
// Ranked runs on the desktop: the daily challenge's battles. When one starts
// with a ticket in play (ranking/DailyChallenge.h) the host records it with the
// ticket's seed; when its results open, the replay goes up with the ticket (on
// the network thread), so the server can play the run again and list its score
// as verified. A battle without a ticket (a practice, the player's own endless
// mode, no server) is neither recorded nor sent.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct sNetReply;

namespace host {

class RunUploader {
public:
    static constexpr const char* kReplayFile = "ranked-run.rep";
    // A run turned away because every verifier was busy goes again, each time a
    // little later (in frames: two seconds, then four). One sent sooner than it
    // takes to play (a run played faster than real time, headless) goes again
    // when the server says it may.
    static constexpr int kMaxAttempts = 3;
    static constexpr uint64_t kRetryFrames = 120;

    // `dataDir` holds the recording. `autoplayed`: the built-in player is at the
    // controls, so the runs are marked as its own (kept, never listed).
    // `spareTicket`: after each run a ticket is asked for, so a retry is ranked
    // too. Installs the hooks; one at a time.
    RunUploader(const std::string& dataDir, bool autoplayed, bool spareTicket);
    ~RunUploader();
    RunUploader(const RunUploader&) = delete;
    RunUploader& operator=(const RunUploader&) = delete;

    // Runs sent, and the server's last answer to one ("verified 1234", "refused: ...").
    int Sent() const { return m_nSent; }
    const std::string& LastAnswer() const { return m_szLastAnswer; }
    long LastStatus() const { return m_nLastStatus; }
    // A run's recording is still to end, or its answer still to come.
    bool Busy() const { return m_bEnding || m_nInFlight > 0 || m_Retry.bytes != nullptr; }

    // Before a battle the game starts straight into (--level 0): the device id
    // into the record, a ticket asked for and waited on, and the daily challenge
    // begun, so that battle is the ranked run. False with the reason when no
    // ticket came; the battle then plays unranked on the player's own record.
    static bool TakeTicketNow(std::string& why);
    // One JSON line on how the ranked run went, for scripts:
    // {"ranked":{"day":D,"status":200,"answer":"verified 1234"}}, or without a
    // ticket {"ranked":{"ticket":false,"why":"..."}}.
    std::string ResultJson(bool ticket, const std::string& why) const;

private:
    void OnFrame();
    void OnBattleStart();
    void OnRun(const std::string& mac, const std::string& name, int face, int score);
    void Send(const std::string& path, const std::string& query);
    void Post(const std::string& query, std::shared_ptr<const std::string> bytes, int attempt);

    struct Retry {
        std::string query;
        std::shared_ptr<const std::string> bytes; // none: nothing to send again
        int attempt = 0;
        uint64_t dueFrame = 0;                     // busy verifiers: a few frames on
        std::chrono::steady_clock::time_point due; // too soon: when the server said
    };
    Retry m_Retry;

    std::string m_szPath;
    bool m_bAutoplayed;
    bool m_bSpareTicket;
    bool m_bRecording = false; // the recording running is ours
    bool m_bEnding = false;
    int m_nInFlight = 0;
    int m_nHookId = 0;
    int m_nSent = 0;
    long m_nLastStatus = 0;
    std::string m_szLastAnswer;
    int32_t m_nDay = 0; // of the last run sent
};

} // namespace host
