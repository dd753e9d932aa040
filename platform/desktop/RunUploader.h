#pragma once
// Ranked runs on the desktop: with a ranking server set, the host keeps a run
// ticket in hand (asked for on the network thread, never holding up a frame),
// plays each endless battle with its seed while recording it, and when the
// results bring a new best sends the replay with the ticket, so the server can
// play the run again and list the score as verified. Without a ticket (no
// server, no answer yet, a stale one) the battle plays as it always has.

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
    // little later (in frames: two seconds, then four).
    static constexpr int kMaxAttempts = 3;
    static constexpr uint64_t kRetryFrames = 120;

    // `dataDir` holds the recording. Installs the hooks; one at a time.
    explicit RunUploader(const std::string& dataDir);
    ~RunUploader();
    RunUploader(const RunUploader&) = delete;
    RunUploader& operator=(const RunUploader&) = delete;

    bool HasTicket() const { return !m_ticket.token.empty(); }
    // The battle playing now was started with a ticket.
    bool InPlay() const { return !m_inPlay.token.empty(); }
    // Runs sent, and the server's last answer to one ("verified 1234", "refused: ...").
    int Sent() const { return m_nSent; }
    const std::string& LastAnswer() const { return m_szLastAnswer; }

    // "ticket HEX\nseed N\nexpires S\n"; false for anything else.
    static bool ParseTicket(const std::string& body, std::string& token, uint64_t& seed, int& expires);

private:
    struct Ticket {
        std::string token;
        uint64_t seed = 0;
        std::chrono::steady_clock::time_point until; // used only while this is ahead
    };
    void OnFrame();
    void OnBattleStart();
    void OnTicket(const sNetReply& reply);
    void OnBest(const std::string& mac, const std::string& name, int face, int score);
    void Send(const std::string& path, const std::string& query);
    void Post(const std::string& query, std::shared_ptr<const std::string> bytes, int attempt);

    struct Retry {
        std::string query;
        std::shared_ptr<const std::string> bytes; // none: nothing to send again
        int attempt = 0;
        uint64_t dueFrame = 0;
    };
    Retry m_Retry;

    std::string m_szPath;
    Ticket m_ticket;
    Ticket m_inPlay;
    bool m_bAsking = false;
    std::chrono::steady_clock::time_point m_nextAsk;
    int m_nHookId = 0;
    int m_nSent = 0;
    std::string m_szLastAnswer;
};

} // namespace host
