#pragma once
// The default store: one SQLite file in WAL mode, one server process per file.
// The file is the truth; the whole ladder is mirrored in memory (loaded at Open,
// updated after each commit), so a list reads no file and finds the caller's
// position in O(log n). Uploads queue for the one writing connection: whichever
// upload finds it free commits everything queued in one transaction, and each
// upload is acknowledged only after its commit. The WAL is copied back into the
// database by a thread of its own.

#include "RankStore.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rank {

class SqliteStore : public RankStore {
public:
    SqliteStore();
    ~SqliteStore() override;
    // Opens (creating when missing) the database; false with a logged error.
    bool Open(const std::string& path);
    SubmitStatus Submit(const std::string& mac, const std::string& name, int face, int score,
                        bool verified = false) override;
    bool List(const std::string& mac, int top, std::vector<RankEntry>& out, bool verifiedOnly = false) override;
    // The ladder is kept in memory.
    bool ListsFromMemory() const override { return true; }
    NameStatus MayUseName(const std::string& mac, const std::string& name) override;
    ClaimStatus ClaimTicket(const std::string& id, int64_t expires, int64_t now) override;
    std::string Describe() const override;

private:
    struct Player {
        int id = 0;
        int face = 0;
        int score = 0;
        int64_t seq = 0;
        int vscore = -1; // best verified score, -1: none yet
        int64_t vseq = 0;
        std::string name;
    };
    // Ranking order: higher score first, equal scores by who reached them first.
    struct Key {
        int score;
        int64_t seq;
        bool operator<(const Key& o) const { return score != o.score ? score > o.score : seq < o.seq; }
    };
    using Players = std::unordered_map<std::string, Player>;
    using Ladder = __gnu_pbds::tree<Key, const Players::value_type*, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                    __gnu_pbds::tree_order_statistics_node_update>;
    // One upload waiting for the writer.
    struct Upload {
        const std::string* mac;
        const std::string* name;
        int face, score;
        bool verified;
        SubmitStatus status = SubmitStatus::Failed;
        bool done = false;
        std::condition_variable wake;
    };
    // What a committed upload does to the mirror.
    struct Change {
        std::string mac;
        Player player;
        bool fresh;    // a new player
        bool newBest;  // score and seq changed
        bool newVBest; // vscore and vseq changed
    };

    bool Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    bool LoadLadder();
    bool OpenTickets();
    void Close();
    // Commits batches from the queue until `u` is done (or hands over to the
    // next one waiting); m_queueMutex is held on entry and on return.
    void CommitUntilDone(Upload& u, std::unique_lock<std::mutex>& lock);
    void Checkpoints(sqlite3* db);
    // One transaction for all of `batch`; false (nothing kept) when it failed.
    bool Commit(const std::vector<Upload*>& batch, std::vector<Change>& changes);
    bool SubmitLocked(Upload& u, std::vector<Change>& changes);
    void Apply(const std::vector<Change>& changes);

    std::string m_path;
    sqlite3* m_db = nullptr;
    int64_t m_nSeq = 0; // last submission order handed out (by whoever commits)
    sqlite3_stmt* m_nameOwner = nullptr;
    sqlite3_stmt* m_claimName = nullptr;
    sqlite3_stmt* m_findPlayer = nullptr;
    sqlite3_stmt* m_insertPlayer = nullptr;
    sqlite3_stmt* m_updatePlayer = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;

    // The mirror: lists share it, a commit takes it alone to apply its changes.
    mutable std::shared_mutex m_ladderMutex;
    Players m_players;
    Ladder m_ladder;
    Ladder m_vladder; // by best verified score, players that have one
    bool m_bOpen = false;

    std::mutex m_queueMutex;
    std::condition_variable m_roomWake; // the queue has room, or the store went idle
    std::deque<Upload*> m_queue;
    bool m_bCommitting = false; // someone holds the writing connection
    bool m_bWritable = false;   // uploads are taken (cleared when closing)

    // Claimed tickets, on a connection of their own (rare writes, apart from the
    // uploads' group commits).
    std::mutex m_ticketMutex;
    sqlite3* m_ticketDb = nullptr;
    sqlite3_stmt* m_claimTicket = nullptr;
    sqlite3_stmt* m_purgeTickets = nullptr;
    sqlite3_stmt* m_ticketNameOwner = nullptr; // the names table, read beside the writer
    int m_nClaims = 0;

    std::thread m_checkpointer;
    std::mutex m_cpMutex;
    std::condition_variable m_cpWake;
    bool m_bStopCheckpoints = false;
};

} // namespace rank
