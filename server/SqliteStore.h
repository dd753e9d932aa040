#pragma once
// The default store: one SQLite file in WAL mode, one server process per file.
// The file is the truth; the whole ladder is mirrored in memory (loaded at Open,
// updated after each commit), and so are the daily lists of the days asked for
// lately (each loaded the first time it is listed), so a list reads no file and
// finds the caller's position in O(log n). Uploads queue for the one writing connection: whichever
// upload finds it free commits everything queued in one transaction, and each
// upload is acknowledged only after its commit. The WAL is copied back into the
// database by a thread of its own.

#include "RankStore.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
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
    SubmitStatus Submit(const std::string& mac, const std::string& name, int face, int score) override;
    bool List(const std::string& mac, int top, std::vector<RankEntry>& out) override;
    // The ladder is kept in memory.
    bool ListsFromMemory() const override { return true; }
    NameStatus MayUseName(const std::string& mac, const std::string& name) override;
    ClaimStatus ClaimTicket(const std::string& id, int64_t expires, int64_t now) override;
    SubmitStatus SubmitDaily(int32_t day, const std::string& mac, const std::string& name, int face, int score,
                             bool autoplayed) override;
    bool ListDaily(int32_t day, const std::string& mac, int top, std::vector<RankEntry>& out) override;
    QuotaStatus TakeTicketQuota(int32_t day, const std::string& mac, const std::string& address, int perDevice,
                                int perAddress) override;
    bool DaySimulation(int32_t day, uint32_t version, uint32_t& dayVersion) override;
    std::string Describe() const override;

    // Daily lists kept in memory at most; older days are read again when asked for.
    static constexpr size_t kDaysMirrored = 4;

private:
    struct Player {
        int id = 0;
        int face = 0;
        int score = 0;
        int64_t seq = 0;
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
    // One day's listed runs (the built-in player's are in the file only).
    struct DayBoard {
        Players players;
        Ladder ladder;
    };
    // No day: an upload of the game's own lists.
    static constexpr int32_t kNoDay = INT32_MIN;
    // One upload waiting for the writer.
    struct Upload {
        const std::string* mac;
        const std::string* name;
        int face, score;
        int32_t day = kNoDay;
        bool autoplayed = false;
        SubmitStatus status = SubmitStatus::Failed;
        bool done = false;
        std::condition_variable wake;
    };
    // What a committed upload does to the mirror.
    struct Change {
        std::string mac;
        Player player;
        int32_t day;   // kNoDay: the game's own ladder
        bool fresh;    // a new player (of that ladder)
        bool newBest;  // score and seq changed
        bool listed;   // shown in a list (not the built-in player's)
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
    bool SubmitDailyLocked(Upload& u, std::vector<Change>& changes);
    // The upload's name, claimed for its device when nobody holds it; Taken (the
    // upload settled as NameTaken) when another device does.
    NameStatus ClaimName(Upload& u);
    // Name and face follow the upload; a better score (or a first one) takes the next order.
    void Follow(const Upload& u, Change& ch) const;
    // The row is written: the upload is stored and its change waits for the mirror.
    void Keep(Upload& u, Change ch, std::vector<Change>& changes);
    void Apply(const std::vector<Change>& changes);
    SubmitStatus Enqueue(Upload& u);
    // The day's board, read from the file when it is not mirrored (the ladder
    // lock held alone); nullptr when the read failed.
    DayBoard* LoadDay(int32_t day);
    // A list over one ladder: its top, then the caller's own place.
    static void FillList(const Players& players, const Ladder& ladder, const std::string& mac, int top,
                         std::vector<RankEntry>& out);

    std::string m_path;
    sqlite3* m_db = nullptr;
    int64_t m_nSeq = 0; // last submission order handed out (by whoever commits)
    sqlite3_stmt* m_nameOwner = nullptr;
    sqlite3_stmt* m_claimName = nullptr;
    sqlite3_stmt* m_findPlayer = nullptr;
    sqlite3_stmt* m_insertPlayer = nullptr;
    sqlite3_stmt* m_updatePlayer = nullptr;
    sqlite3_stmt* m_findDaily = nullptr;
    sqlite3_stmt* m_writeDaily = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;

    // The mirror: lists share it, a commit takes it alone to apply its changes.
    mutable std::shared_mutex m_ladderMutex;
    Players m_players;
    Ladder m_ladder;
    std::map<int32_t, std::unique_ptr<DayBoard>> m_days;
    std::unique_ptr<DayBoard> m_spare; // a day older than those mirrored, read for one list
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
    sqlite3_stmt* m_dayRows = nullptr;         // a day's listed runs, for its mirror
    sqlite3_stmt* m_quotaRead = nullptr;
    sqlite3_stmt* m_quotaWrite = nullptr;
    sqlite3_stmt* m_quotaPurge = nullptr;
    sqlite3_stmt* m_daySimulation = nullptr;
    sqlite3_stmt* m_setDaySimulation = nullptr;
    int m_nClaims = 0;
    int m_nQuotas = 0;

    std::thread m_checkpointer;
    std::mutex m_cpMutex;
    std::condition_variable m_cpWake;
    bool m_bStopCheckpoints = false;
};

} // namespace rank
