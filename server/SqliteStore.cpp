/*
 * Keeps the ranking, the daily runs, used tickets and quotas in a SQLite file, and mirrors the
 * listed scores in memory so that lists seldom read the file. An upload is queued under
 * m_queueMutex; one of the waiting submitters commits a batch over m_db and then applies it to the
 * mirror under m_ladderMutex, while m_bCommitting keeps other submitters off that connection.
 * Tickets, quotas and the loading of a day use a second connection under m_ticketMutex, and a
 * thread with a third one checkpoints the WAL. Where two locks are needed, m_ladderMutex is taken
 * before m_ticketMutex. Open must succeed before the rest is of use.
 */
#include "SqliteStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <algorithm>

namespace rank {

namespace {
// Uploads committed together at most, and waiting at most: a full queue holds
// further submitters back instead of growing.
constexpr size_t kBatchMax = 256;
constexpr size_t kQueueMax = 1024;
// Batches one upload's thread commits in a row before handing over.
constexpr int kLeadBatches = 4;

// Resets a statement when the scope ends, whatever path leaves it.
struct StmtReset {
    sqlite3_stmt* s;
    ~StmtReset() {
        // A statement left in the middle of its rows keeps its read open and refuses new bindings,
        // so the reset has to happen on early returns as well. Clearing the bindings then frees
        // the copied text and lets no value leak into the next use.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before the statement
// runs. Parameters count from 1, whereas the columns read by ColumnText count from 0.
void BindText(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The text is asked for before its length, because asking may convert the value and the length
// must be that of the converted bytes. A NULL column becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int i) {
    const unsigned char* p = sqlite3_column_text(s, i);
    int n = sqlite3_column_bytes(s, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
} // namespace

SqliteStore::SqliteStore() = default;

// The checkpoint thread has to be joined before its std::thread member is destroyed, which would
// otherwise end the process. Close does that, and copes with a store that is already closed.
SqliteStore::~SqliteStore() {
    Close();
}

// Body of the checkpoint thread. The writing connection has automatic checkpoints turned off, so
// that a commit never has to stop for one; this loop moves the WAL back into the database instead,
// about five times a second. It owns `db` and closes it on the way out.
void SqliteStore::Checkpoints(sqlite3* db) {
    sqlite3_busy_timeout(db, 1000);
    std::unique_lock<std::mutex> lock(m_cpMutex);
    for (;;) {
        bool stop =
            m_cpWake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_bStopCheckpoints; });
        // The mutex is free during the checkpoint, so Close can set the stop flag without waiting
        // for the disk. `stop` was read before this point and is acted on after the checkpoint, so
        // one last pass follows the request to stop.
        lock.unlock();
        // Passive: copies what no reader still needs, never blocking the writer.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        if (stop) break;
    }
    sqlite3_close(db);
}

// Takes the store down in the reverse order of its use: first no new uploads and the queued ones
// finished, then the checkpoint thread, the ticket connection, the writing connection and at last
// the mirror. Open calls it too, both at its start and after a failure halfway, so each step has
// to cope with parts that were never set up.
void SqliteStore::Close() {
    {
        // Uploads already queued are still committed by their own threads.
        std::unique_lock<std::mutex> lock(m_queueMutex);
        m_bWritable = false;
        // Submitters waiting in Enqueue for room wake here, find m_bWritable false and give up
        // with Failed. The same condition then serves this thread: CommitUntilDone signals it when
        // the queue has run empty on a store that takes no more.
        m_roomWake.notify_all();
        m_roomWake.wait(lock, [this] { return m_queue.empty() && !m_bCommitting; });
    }
    if (m_checkpointer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_cpMutex);
            // Set under the mutex, so the thread cannot test the flag, miss the notification and
            // then sleep on.
            m_bStopCheckpoints = true;
        }
        m_cpWake.notify_all();
        m_checkpointer.join();
    }
    {
        std::lock_guard<std::mutex> lock(m_ticketMutex);
        // Statements go before their connection, since sqlite3_close refuses to close one that
        // still has any. Finalizing a null pointer does nothing, and the nulls left behind are
        // what make the ticket methods answer Failed or false on a closed store.
        for (sqlite3_stmt** st : {&m_claimTicket, &m_purgeTickets, &m_ticketNameOwner, &m_dayRows, &m_quotaRead,
                                  &m_quotaWrite, &m_quotaPurge, &m_daySimulation, &m_setDaySimulation}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        if (m_ticketDb) sqlite3_close(m_ticketDb);
        m_ticketDb = nullptr;
    }
    // No lock is needed for these: the wait above left no thread committing, and m_bWritable keeps
    // new uploads away from the connection.
    for (sqlite3_stmt** s : {&m_nameOwner, &m_claimName, &m_findPlayer, &m_insertPlayer, &m_updatePlayer,
                             &m_findDaily, &m_writeDaily, &m_begin, &m_commit, &m_rollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    // Readers may still be inside List, so the mirror is emptied under the exclusive lock. m_bOpen
    // turns later readers away. The ladder goes before the players because it holds pointers to
    // them.
    std::unique_lock<std::shared_mutex> lock(m_ladderMutex);
    m_bOpen = false;
    m_ladder.clear();
    m_days.clear();
    m_players.clear();
}

bool SqliteStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    eng::LogError("rank store %s: %s", m_path.c_str(), err ? err : "error");
    // sqlite3_exec allocates the message itself, so it is given back through sqlite3_free, which
    // accepts null.
    sqlite3_free(err);
    return false;
}

// The statement belongs to the caller: LoadLadder finalizes its own, and those kept in members are
// finalized by Close. Null means that the error has been logged. The persistent flag tells SQLite
// to expect a long life.
sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        return nullptr;
    }
    return s;
}

// Fills m_players and m_ladder from the file and raises m_nSeq to the highest number in use. It
// takes no lock because Open runs it before m_bOpen is set, and until then readers turn back
// without touching the mirror.
bool SqliteStore::LoadLadder() {
    sqlite3_stmt* all = Prepare("SELECT mac, id, name, face, score, seq FROM players");
    if (!all) return false;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        Player p;
        p.id = sqlite3_column_int(all, 1);
        p.name = ColumnText(all, 2);
        p.face = sqlite3_column_int(all, 3);
        p.score = sqlite3_column_int(all, 4);
        p.seq = sqlite3_column_int64(all, 5);
        m_nSeq = std::max(m_nSeq, p.seq);
        // `p` has been moved from after this line, so the code below reads it->second. The ladder
        // stores the address of this element, so the container of players must be one that does
        // not move its elements as it grows.
        auto [it, fresh] = m_players.emplace(ColumnText(all, 0), std::move(p));
        // The table's keys keep macs unique and seqs too; a file edited by hand
        // may not, and the mirror must never hold one player twice.
        if (!fresh || !m_ladder.insert({Key{it->second.score, it->second.seq}, &*it}).second) {
            eng::LogError("rank store %s: player %s listed twice, kept once", m_path.c_str(),
                          it->first.c_str());
            // Both structures must hold the same players. A repeated mac leaves the first entry
            // alone; a new mac whose score and seq are already in the ladder has just been added
            // to m_players and has to come out again.
            if (fresh) m_players.erase(it);
            continue;
        }
    }
    sqlite3_finalize(all);
    // SQLITE_DONE is the regular end of the rows; with another code the mirror may be incomplete,
    // so the store must not open on it.
    if (rc != SQLITE_DONE) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        return false;
    }
    // The daily runs share the order of submission.
    sqlite3_stmt* last = Prepare("SELECT MAX(seq) FROM daily");
    if (!last) return false;
    // MAX over an empty table still gives one row, holding NULL, which reads as 0 and changes
    // nothing. With 40 the highest number in players and 57 in daily, the next new best gets 58.
    if (sqlite3_step(last) == SQLITE_ROW) m_nSeq = std::max<int64_t>(m_nSeq, sqlite3_column_int64(last, 0));
    sqlite3_finalize(last);
    return true;
}

// Opens the file, creates the missing tables, loads the mirror and prepares the statements. The
// flags that admit readers and uploads are set after all of that, so nobody meets a half-built
// store. A failure up to there undoes everything through Close; a missing checkpoint connection
// alone is tolerated.
bool SqliteStore::Open(const std::string& path) {
    Close();
    m_path = path;
    // Left over from a file opened before, the counter would carry on from that file's numbers;
    // LoadLadder raises it again.
    m_nSeq = 0;
    // NOMUTEX means that SQLite does not guard the connection itself, so no two threads may use it
    // at once; m_bCommitting sees to that. A failed open usually still hands back a connection,
    // which carries the message and must be closed.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        eng::LogError("rank store %s: %s", path.c_str(), m_db ? sqlite3_errmsg(m_db) : "cannot open");
        Close();
        return false;
    }
    // The ticket connection writes to the same file, and SQLite lets one writer in at a time. This
    // waits up to five seconds for the other instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    // WAL with NORMAL sync: a commit survives the server being killed; only a
    // power cut can lose the last few.
    if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
              "CREATE TABLE IF NOT EXISTS players("
              " id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
              " face INTEGER NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL);"
              "CREATE INDEX IF NOT EXISTS players_rank ON players(score DESC, seq ASC);"
              "CREATE TABLE IF NOT EXISTS names(name TEXT PRIMARY KEY, mac TEXT NOT NULL) WITHOUT ROWID;"
              "CREATE TABLE IF NOT EXISTS tickets(id TEXT PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;"
              // The daily challenge: each device's best run of each day, the built-in
              // player's (auto 1) apart; tickets counted per device and address; the
              // simulation each day is played on. Files of earlier servers gain these
              // tables and keep what they had (verified scores they kept in players
              // columns of their own are no longer read).
              "CREATE TABLE IF NOT EXISTS daily(day INTEGER NOT NULL, mac TEXT NOT NULL, auto INTEGER NOT NULL,"
              " name TEXT NOT NULL, face INTEGER NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
              " PRIMARY KEY(day, mac, auto)) WITHOUT ROWID;"
              "CREATE INDEX IF NOT EXISTS daily_rank ON daily(day, auto, score DESC, seq ASC);"
              "CREATE TABLE IF NOT EXISTS quota(day INTEGER NOT NULL, key TEXT NOT NULL, n INTEGER NOT NULL,"
              " PRIMARY KEY(day, key)) WITHOUT ROWID;"
              "CREATE TABLE IF NOT EXISTS days(day INTEGER PRIMARY KEY, simulation INTEGER NOT NULL);")) {
        Close();
        return false;
    }
    if (!LoadLadder()) {
        Close();
        return false;
    }
    // Preparing a statement looks its tables up, so this has to come after they are created.
    m_nameOwner = Prepare("SELECT mac FROM names WHERE name = ?1");
    m_claimName = Prepare("INSERT INTO names(name, mac) VALUES(?1, ?2)");
    m_findPlayer = Prepare("SELECT id, score, seq FROM players WHERE mac = ?1");
    // This and the update below number their parameters alike (mac, name, face, score, seq), so
    // SubmitLocked can bind either with the same lines. Keep the two in step.
    m_insertPlayer = Prepare("INSERT INTO players(mac, name, face, score, seq) VALUES(?1, ?2, ?3, ?4, ?5)");
    m_updatePlayer = Prepare("UPDATE players SET name = ?2, face = ?3, score = ?4, seq = ?5 WHERE mac = ?1");
    m_findDaily = Prepare("SELECT score, seq FROM daily WHERE day = ?1 AND mac = ?2 AND auto = ?3");
    // The primary key is (day, mac, auto), so a second run of the same kind on the same day
    // replaces the row. The whole row is rewritten, which is why the score kept from before is
    // bound again.
    m_writeDaily = Prepare("INSERT OR REPLACE INTO daily(day, mac, auto, name, face, score, seq)"
                           " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // IMMEDIATE takes the write lock at the start, where the busy timeout applies. A plain BEGIN
    // would start as a reader and could be refused at its first write, in the middle of a batch.
    m_begin = Prepare("BEGIN IMMEDIATE");
    m_commit = Prepare("COMMIT");
    m_rollback = Prepare("ROLLBACK");
    for (sqlite3_stmt* s : {m_nameOwner, m_claimName, m_findPlayer, m_insertPlayer, m_updatePlayer, m_findDaily,
                            m_writeDaily, m_begin, m_commit, m_rollback})
        if (!s) {
            Close();
            return false;
        }
    if (!OpenTickets()) {
        Close();
        return false;
    }
    {
        std::unique_lock<std::shared_mutex> lock(m_ladderMutex);
        m_bOpen = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_bWritable = true;
    }
    // Its connection is opened here, while the file is known to be there.
    sqlite3* cp = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &cp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        eng::LogError("rank store %s: no checkpoint connection: %s", m_path.c_str(),
                      cp ? sqlite3_errmsg(cp) : "");
        if (cp) sqlite3_close(cp);
        return true; // uploads still work; the WAL only grows
    }
    // An earlier Close left this true, and the new thread would stop after one pass. No lock is
    // needed while the thread does not exist yet.
    m_bStopCheckpoints = false;
    m_checkpointer = std::thread(&SqliteStore::Checkpoints, this, cp);
    return true;
}

std::string SqliteStore::Describe() const {
    return "SQLite " + m_path;
}

// Gives the name to the device when nobody has it, and otherwise compares the owner. The claim is
// written inside the batch's transaction, so it disappears again if the batch is rolled back. No
// statement here removes a name: a device that changes its name keeps the old one too.
NameStatus SqliteStore::ClaimName(Upload& u) {
    StmtReset r{m_nameOwner};
    BindText(m_nameOwner, 1, *u.name);
    int rc = sqlite3_step(m_nameOwner);
    if (rc == SQLITE_ROW) {
        if (ColumnText(m_nameOwner, 0) == *u.mac) return NameStatus::Usable;
        u.status = SubmitStatus::NameTaken;
        return NameStatus::Taken;
    }
    if (rc != SQLITE_DONE) return NameStatus::Failed;
    StmtReset c{m_claimName};
    BindText(m_claimName, 1, *u.name);
    BindText(m_claimName, 2, *u.mac);
    return sqlite3_step(m_claimName) == SQLITE_DONE ? NameStatus::Usable : NameStatus::Failed;
}

// Handles one upload inside the transaction that Commit has begun. False means that the file
// failed and the transaction must be rolled back; true means that the upload is settled, stored or
// not. The row is written even when the score is no improvement, because the name and face follow
// the latest upload.
bool SqliteStore::SubmitLocked(Upload& u, std::vector<Change>& changes) {
    if (u.day != kNoDay) return SubmitDailyLocked(u, changes);
    const std::string& mac = *u.mac;
    const std::string& name = *u.name;
    // Another device's name settles the upload; a failed file fails the batch.
    if (NameStatus n = ClaimName(u); n != NameStatus::Usable) return n == NameStatus::Taken;
    Change ch{mac, Player{}, kNoDay, false, false, true};
    StmtReset r{m_findPlayer};
    BindText(m_findPlayer, 1, mac);
    int rc = sqlite3_step(m_findPlayer);
    if (rc == SQLITE_DONE) {
        ch.fresh = true;
    } else if (rc == SQLITE_ROW) {
        // The id is read although the update does not need it: Apply replaces the mirror's whole
        // Player, and the list would otherwise lose the userId.
        ch.player.id = sqlite3_column_int(m_findPlayer, 0);
        ch.player.score = sqlite3_column_int(m_findPlayer, 1);
        ch.player.seq = sqlite3_column_int64(m_findPlayer, 2);
    } else {
        return false;
    }
    Follow(u, ch);
    sqlite3_stmt* write = ch.fresh ? m_insertPlayer : m_updatePlayer;
    StmtReset w{write};
    BindText(write, 1, mac);
    BindText(write, 2, name);
    sqlite3_bind_int(write, 3, u.face);
    sqlite3_bind_int(write, 4, ch.player.score);
    sqlite3_bind_int64(write, 5, ch.player.seq);
    if (sqlite3_step(write) != SQLITE_DONE) return false;
    // The primary key is the rowid, so this is the id the new player was just given. It has to be
    // read before another insert on this connection.
    if (ch.fresh) ch.player.id = static_cast<int>(sqlite3_last_insert_rowid(m_db));
    Keep(u, std::move(ch), changes);
    return true;
}

// The counterpart of SubmitLocked for one day's challenge. It reads and writes the daily table and
// leaves the players table alone, so the Player it builds keeps its default id. The device's own
// runs and those of the built-in player are separate rows, and neither can displace the other.
bool SqliteStore::SubmitDailyLocked(Upload& u, std::vector<Change>& changes) {
    const std::string& mac = *u.mac;
    const std::string& name = *u.name;
    // Another device's name settles the upload; a failed file fails the batch.
    if (NameStatus n = ClaimName(u); n != NameStatus::Usable) return n == NameStatus::Taken;
    // An autoplayed run is stored but marked as not listed, so Apply passes over it, just as the
    // query that loads a day selects auto = 0.
    Change ch{mac, Player{}, u.day, false, false, !u.autoplayed};
    {
        StmtReset r{m_findDaily};
        sqlite3_bind_int(m_findDaily, 1, u.day);
        BindText(m_findDaily, 2, mac);
        sqlite3_bind_int(m_findDaily, 3, u.autoplayed ? 1 : 0);
        int rc = sqlite3_step(m_findDaily);
        if (rc == SQLITE_DONE) {
            ch.fresh = true;
        } else if (rc == SQLITE_ROW) {
            ch.player.score = sqlite3_column_int(m_findDaily, 0);
            ch.player.seq = sqlite3_column_int64(m_findDaily, 1);
        } else {
            return false;
        }
    }
    Follow(u, ch);
    StmtReset w{m_writeDaily};
    sqlite3_bind_int(m_writeDaily, 1, u.day);
    BindText(m_writeDaily, 2, mac);
    sqlite3_bind_int(m_writeDaily, 3, u.autoplayed ? 1 : 0);
    BindText(m_writeDaily, 4, name);
    sqlite3_bind_int(m_writeDaily, 5, u.face);
    sqlite3_bind_int(m_writeDaily, 6, ch.player.score);
    sqlite3_bind_int64(m_writeDaily, 7, ch.player.seq);
    if (sqlite3_step(m_writeDaily) != SQLITE_DONE) return false;
    Keep(u, std::move(ch), changes);
    return true;
}

// Works out what to store from the row found and the new upload: the latest name and face, but the
// best score. With 500 points under seq 3 on file, another 500 changes neither, so the player
// keeps the earlier place in a tie; 600 is stored with seq m_nSeq + 1. The counter itself is not
// moved until Keep.
void SqliteStore::Follow(const Upload& u, Change& ch) const {
    ch.player.name = *u.name;
    ch.player.face = u.face;
    ch.newBest = ch.fresh || ch.player.score < u.score;
    if (ch.newBest) {
        ch.player.score = u.score;
        ch.player.seq = m_nSeq + 1;
    }
}

// Called once the row is written. Moving m_nSeq here gives the next upload of the batch a higher
// number. Stored is provisional: Commit turns it into Failed if the transaction does not go
// through. A change that is no new best is recorded as well, for its name and face.
void SqliteStore::Keep(Upload& u, Change ch, std::vector<Change>& changes) {
    if (ch.newBest) m_nSeq = ch.player.seq;
    u.status = SubmitStatus::Stored;
    changes.push_back(std::move(ch));
}

// Runs the batch as one transaction, all or nothing. On success `changes` holds what Apply must
// copy to the mirror; on failure it is empty, and every upload of the batch is marked Failed. The
// caller must hold the writing connection by having set m_bCommitting.
bool SqliteStore::Commit(const std::vector<Upload*>& batch, std::vector<Change>& changes) {
    changes.clear();
    int64_t seqBefore = m_nSeq;
    bool ok;
    {
        StmtReset b{m_begin};
        ok = sqlite3_step(m_begin) == SQLITE_DONE;
    }
    bool begun = ok;
    for (size_t i = 0; ok && i < batch.size(); ++i)
        ok = SubmitLocked(*batch[i], changes);
    if (ok) {
        StmtReset c{m_commit};
        ok = sqlite3_step(m_commit) == SQLITE_DONE;
    }
    if (ok) return true;
    // Logged before the rollback, which would replace the message. After some errors, a full disk
    // for one, SQLite has already rolled back by itself; autocommit is then on again and a second
    // ROLLBACK would be an error.
    eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
    if (begun && !sqlite3_get_autocommit(m_db)) {
        StmtReset rb{m_rollback};
        sqlite3_step(m_rollback);
    }
    // The numbers handed out in the failed transaction reached no file, so they are given out
    // again.
    m_nSeq = seqBefore;
    changes.clear();
    for (Upload* u : batch)
        u->status = SubmitStatus::Failed;
    return false;
}

// Copies committed changes to the mirror. It runs after the commit, so a list never shows a score
// the file does not have, and while m_bCommitting is still set, so batches arrive in the order
// they were committed. Two changes of one device in a batch are applied in turn, and the later one
// stands.
void SqliteStore::Apply(const std::vector<Change>& changes) {
    std::unique_lock<std::shared_mutex> lock(m_ladderMutex);
    for (const Change& ch : changes) {
        Players* players = &m_players;
        Ladder* ladder = &m_ladder;
        if (ch.day != kNoDay) {
            // A day not mirrored reads this change from the file when it is first listed.
            auto day = m_days.find(ch.day);
            if (!ch.listed || day == m_days.end()) continue;
            players = &day->second->players;
            ladder = &day->second->ladder;
        }
        // By the mirror's own entry, not the change's: a day loaded after this
        // commit already holds it.
        auto [it, fresh] = players->try_emplace(ch.mac);
        Player& p = it->second;
        // The ladder is sorted by score and seq, so the old key has to be removed while `p` still
        // holds it. Going from (500, 3) to (600, 9), a ladder left with the old key would list the
        // player twice.
        if (!fresh) ladder->erase(Key{p.score, p.seq});
        p = ch.player;
        ladder->insert({Key{p.score, p.seq}, &*it});
    }
}

// Commits without a writer thread: the submitters take turns at it. The caller holds m_queueMutex
// through `lock` and has queued `u`; on return the lock is held again and `u` is settled. A thread
// that finds a commit under way sleeps on its own condition, and wakes either because its upload
// is done or because it is its turn to commit.
void SqliteStore::CommitUntilDone(Upload& u, std::unique_lock<std::mutex>& lock) {
    std::vector<Upload*> batch;
    std::vector<Change> changes;
    while (!u.done) {
        if (m_bCommitting) {
            u.wake.wait(lock);
            continue;
        }
        // The writing connection is free: commit all that waits, this one among it.
        // A few more batches may follow straight on: handing the connection to a
        // sleeping thread costs more than one commit when the machine is busy.
        m_bCommitting = true;
        // The thread leads until its own upload is done and either the queue is empty or
        // kLeadBatches have been committed. With 600 uploads waiting it commits 256, 256 and 88.
        // Under a steady stream it stops after the fourth batch, so its own caller is not kept
        // waiting without end.
        for (int led = 1;; ++led) {
            batch.clear();
            while (!m_queue.empty() && batch.size() < kBatchMax) {
                batch.push_back(m_queue.front());
                m_queue.pop_front();
            }
            // The lock is free during the commit, so new uploads can queue up meanwhile and form
            // the next batch. Taking this batch out made room, hence the wake-up for those held
            // back in Enqueue.
            lock.unlock();
            m_roomWake.notify_all();
            // The mirror is touched after a successful commit alone. A single upload that fails
            // keeps the Failed status from Commit; in a larger batch the uploads are tried again
            // one by one, each in a transaction of its own, which sets their statuses anew.
            if (Commit(batch, changes)) {
                Apply(changes);
            } else if (batch.size() > 1) {
                // One upload the file refuses must not fail the others with it.
                for (Upload* b : batch)
                    if (Commit({b}, changes)) Apply(changes);
            }
            lock.lock();
            // Each upload lives on the stack of the thread that submitted it. Marking and
            // notifying it under the lock keeps it alive for both steps, because that thread
            // cannot return before the lock is free.
            for (Upload* b : batch) {
                b->done = true;
                if (b != &u) b->wake.notify_one();
            }
            if (u.done && (m_queue.empty() || led >= kLeadBatches)) break;
        }
        // The flag falls under the lock, so either the thread woken below or a submitter that
        // comes first takes over. One is woken, not all, since a single thread can commit. With
        // nothing queued on a store being closed, Close is waiting for this moment.
        m_bCommitting = false;
        // The next one waiting takes the connection over.
        if (!m_queue.empty())
            m_queue.front()->wake.notify_one();
        else if (!m_bWritable)
            m_roomWake.notify_all();
    }
}

// Blocks until the upload is settled, which is why the queue can hold a bare pointer to the
// caller's object. Failed without an entry in the queue means that the store is closed or closing,
// including when it closes during the wait for room.
SubmitStatus SqliteStore::Enqueue(Upload& u) {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    m_roomWake.wait(lock, [this] { return !m_bWritable || m_queue.size() < kQueueMax; });
    if (!m_bWritable) return SubmitStatus::Failed;
    m_queue.push_back(&u);
    // Acknowledged only once its transaction is committed (or refused).
    CommitUntilDone(u, lock);
    return u.status;
}

SubmitStatus SqliteStore::Submit(const std::string& mac, const std::string& name, int face, int score) {
    Upload u;
    // The upload points at the caller's strings instead of copying them; they outlive it because
    // Enqueue returns after the commit.
    u.mac = &mac;
    u.name = &name;
    u.face = face;
    u.score = score;
    return Enqueue(u);
}

SubmitStatus SqliteStore::SubmitDaily(int32_t day, const std::string& mac, const std::string& name, int face,
                                      int score, bool autoplayed) {
    Upload u;
    u.mac = &mac;
    u.name = &name;
    u.face = face;
    u.score = score;
    u.day = day;
    u.autoplayed = autoplayed;
    return Enqueue(u);
}

// Appends the first `top` players and then, if `mac` is not among them, that device's own entry
// with its true place. A device without a score adds nothing. The caller holds m_ladderMutex and
// passes players and ladder of the same board.
void SqliteStore::FillList(const Players& players, const Ladder& ladder, const std::string& mac, int top,
                           std::vector<RankEntry>& out) {
    auto fill = [&out](const Players::value_type& pv, int num) {
        const Player& p = pv.second;
        RankEntry e;
        e.num = num;
        e.face = p.face;
        e.score = p.score;
        e.userId = p.id;
        e.userName = p.name;
        e.mac = pv.first;
        out.push_back(std::move(e));
    };
    bool ownListed = false;
    int num = 0;
    for (auto it = ladder.begin(); it != ladder.end() && num < top; ++it) {
        fill(*it->second, ++num);
        ownListed = ownListed || it->second->first == mac;
    }
    if (ownListed) return;
    auto own = players.find(mac);
    if (own == players.end()) return;
    // order_of_key counts the entries ahead of the key without walking the ladder: with 57 ahead,
    // the place is 58.
    fill(*own, static_cast<int>(ladder.order_of_key(Key{own->second.score, own->second.seq})) + 1);
}

// Answers from memory under a shared lock, so many lists can run at once. False means that the
// store is not open; an empty ranking is true with an empty list.
bool SqliteStore::List(const std::string& mac, int top, std::vector<RankEntry>& out) {
    out.clear();
    std::shared_lock<std::shared_mutex> lock(m_ladderMutex);
    if (!m_bOpen) return false;
    FillList(m_players, m_ladder, mac, top, out);
    return true;
}

// Finds the day in the mirror or reads it from the file. The caller must hold m_ladderMutex
// exclusively and use the result under that same lock, since a later load may drop the board.
// Apply waits for that lock too, so a run committed during the read is still applied afterwards.
// The ticket connection is used because the writing one may be in the middle of a commit.
SqliteStore::DayBoard* SqliteStore::LoadDay(int32_t day) {
    auto found = m_days.find(day);
    if (found != m_days.end()) return found->second.get();
    // The ladder points into the players of its own board. Held through a unique_ptr, the board
    // can be handed on without moving them.
    auto board = std::make_unique<DayBoard>();
    {
        std::lock_guard<std::mutex> lock(m_ticketMutex);
        if (!m_dayRows) return nullptr;
        StmtReset r{m_dayRows};
        sqlite3_bind_int(m_dayRows, 1, day);
        int rc;
        while ((rc = sqlite3_step(m_dayRows)) == SQLITE_ROW) {
            Player p;
            p.name = ColumnText(m_dayRows, 1);
            p.face = sqlite3_column_int(m_dayRows, 2);
            p.score = sqlite3_column_int(m_dayRows, 3);
            p.seq = sqlite3_column_int64(m_dayRows, 4);
            auto [it, fresh] = board->players.emplace(ColumnText(m_dayRows, 0), std::move(p));
            if (fresh) board->ladder.insert({Key{it->second.score, it->second.seq}, &*it});
        }
        if (rc != SQLITE_DONE) {
            eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
            return nullptr;
        }
    }
    // The oldest days go first: the lists asked for are today's and yesterday's.
    while (m_days.size() >= kDaysMirrored && m_days.begin()->first < day)
        m_days.erase(m_days.begin());
    // If the mirror held two days, say 10 and 11, asking for day 12 would drop day 10, while
    // asking for day 9 would drop nothing and end up here.
    if (m_days.size() >= kDaysMirrored) {
        // An old day asked for while newer ones fill the mirror: read, not kept.
        m_spare = std::move(board);
        return m_spare.get();
    }
    return m_days.emplace(day, std::move(board)).first->second.get();
}

bool SqliteStore::ListDaily(int32_t day, const std::string& mac, int top, std::vector<RankEntry>& out) {
    out.clear();
    {
        std::shared_lock<std::shared_mutex> lock(m_ladderMutex);
        if (!m_bOpen) return false;
        auto it = m_days.find(day);
        if (it != m_days.end()) {
            FillList(it->second->players, it->second->ladder, mac, top, out);
            return true;
        }
    }
    // A shared lock cannot be turned into an exclusive one, so for a moment none is held. The
    // store may have closed or another thread may have loaded the day in between, hence the second
    // look at m_bOpen and the lookup that LoadDay begins with.
    std::unique_lock<std::shared_mutex> lock(m_ladderMutex);
    if (!m_bOpen) return false;
    DayBoard* board = LoadDay(day);
    if (!board) return false;
    FillList(board->players, board->ladder, mac, top, out);
    return true;
}

// Sets up the second connection, so that tickets and quotas need not wait in the upload queue. The
// file must exist with its tables by now: the open does not create it, and the statements name
// those tables.
bool SqliteStore::OpenTickets() {
    std::lock_guard<std::mutex> lock(m_ticketMutex);
    if (sqlite3_open_v2(m_path.c_str(), &m_ticketDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        eng::LogError("rank store %s: no ticket connection: %s", m_path.c_str(),
                      m_ticketDb ? sqlite3_errmsg(m_ticketDb) : "");
        return false;
    }
    sqlite3_busy_timeout(m_ticketDb, 5000);
    // The results of these calls are not looked at one by one: a statement that cannot be prepared
    // is left null, and the test below catches it.
    sqlite3_prepare_v3(m_ticketDb, "INSERT INTO tickets(id, expires) VALUES(?1, ?2)", -1,
                       SQLITE_PREPARE_PERSISTENT, &m_claimTicket, nullptr);
    sqlite3_prepare_v3(m_ticketDb, "DELETE FROM tickets WHERE expires < ?1", -1, SQLITE_PREPARE_PERSISTENT,
                       &m_purgeTickets, nullptr);
    sqlite3_prepare_v3(m_ticketDb, "SELECT mac FROM names WHERE name = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                       &m_ticketNameOwner, nullptr);
    sqlite3_prepare_v3(m_ticketDb, "SELECT mac, name, face, score, seq FROM daily WHERE day = ?1 AND auto = 0", -1,
                       SQLITE_PREPARE_PERSISTENT, &m_dayRows, nullptr);
    sqlite3_prepare_v3(m_ticketDb, "SELECT n FROM quota WHERE day = ?1 AND key = ?2", -1, SQLITE_PREPARE_PERSISTENT,
                       &m_quotaRead, nullptr);
    // The first ticket of a key on a day inserts a row with n = 1; each further one adds 1 to it.
    sqlite3_prepare_v3(m_ticketDb,
                       "INSERT INTO quota(day, key, n) VALUES(?1, ?2, 1) ON CONFLICT(day, key) DO UPDATE SET n = n + 1",
                       -1, SQLITE_PREPARE_PERSISTENT, &m_quotaWrite, nullptr);
    sqlite3_prepare_v3(m_ticketDb, "DELETE FROM quota WHERE day < ?1", -1, SQLITE_PREPARE_PERSISTENT, &m_quotaPurge,
                       nullptr);
    sqlite3_prepare_v3(m_ticketDb, "SELECT simulation FROM days WHERE day = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                       &m_daySimulation, nullptr);
    sqlite3_prepare_v3(m_ticketDb, "INSERT OR IGNORE INTO days(day, simulation) VALUES(?1, ?2)", -1,
                       SQLITE_PREPARE_PERSISTENT, &m_setDaySimulation, nullptr);
    if (!m_claimTicket || !m_purgeTickets || !m_ticketNameOwner || !m_dayRows || !m_quotaRead || !m_quotaWrite ||
        !m_quotaPurge || !m_daySimulation || !m_setDaySimulation) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
        return false;
    }
    return true;
}

// A look ahead that claims nothing. Usable can be out of date by the time a run is stored, when
// ClaimName decides inside the transaction.
NameStatus SqliteStore::MayUseName(const std::string& mac, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_ticketMutex);
    if (!m_ticketNameOwner) return NameStatus::Failed;
    StmtReset r{m_ticketNameOwner};
    BindText(m_ticketNameOwner, 1, name);
    int rc = sqlite3_step(m_ticketNameOwner);
    if (rc == SQLITE_DONE) return NameStatus::Usable;
    if (rc == SQLITE_ROW) return ColumnText(m_ticketNameOwner, 0) == mac ? NameStatus::Usable : NameStatus::Taken;
    eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
    return NameStatus::Failed;
}

// The id is the table's primary key, so of two claims for one ticket the second insert breaks the
// constraint and is answered with Used, also after a restart. `expires` is not compared with `now`
// here: the caller must refuse expired tickets first, because once their rows are purged the same
// id could be claimed again.
ClaimStatus SqliteStore::ClaimTicket(const std::string& id, int64_t expires, int64_t now) {
    std::lock_guard<std::mutex> lock(m_ticketMutex);
    if (!m_claimTicket) return ClaimStatus::Failed;
    // Now and then the expired ones go: nobody can present them any more.
    if (++m_nClaims % 256 == 0) {
        StmtReset r{m_purgeTickets};
        sqlite3_bind_int64(m_purgeTickets, 1, now);
        // The result is ignored on purpose: a purge that fails leaves old rows for the next one
        // and must not cost a player the claim.
        sqlite3_step(m_purgeTickets);
    }
    StmtReset r{m_claimTicket};
    BindText(m_claimTicket, 1, id);
    sqlite3_bind_int64(m_claimTicket, 2, expires);
    int rc = sqlite3_step(m_claimTicket);
    if (rc == SQLITE_DONE) return ClaimStatus::Claimed;
    if (rc == SQLITE_CONSTRAINT) return ClaimStatus::Used;
    eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
    return ClaimStatus::Failed;
}

// Counts one ticket against the device and the address, in a single transaction. Both limits are
// checked before either count is raised, so a ticket refused for its address uses up nothing of
// the device's share.
QuotaStatus SqliteStore::TakeTicketQuota(int32_t day, const std::string& mac, const std::string& address,
                                         int perDevice, int perAddress) {
    std::lock_guard<std::mutex> lock(m_ticketMutex);
    if (!m_quotaRead) return QuotaStatus::Failed;
    // The prefixes keep the two kinds of key apart in one column, even if a device id reads like
    // an address.
    const std::string keys[2] = {"d:" + mac, "a:" + address};
    const int limits[2] = {perDevice, perAddress};
    // The message is read before the ROLLBACK replaces it. This also runs when BEGIN itself
    // failed; the ROLLBACK then has nothing to undo and its error is ignored.
    auto fail = [this] {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
        sqlite3_exec(m_ticketDb, "ROLLBACK", nullptr, nullptr, nullptr);
        return QuotaStatus::Failed;
    };
    if (sqlite3_exec(m_ticketDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (int k = 0; k < 2; ++k) {
        // A limit of 0 or less is not checked, but the ticket is still counted below, so a limit
        // set later the same day finds the true number.
        if (limits[k] <= 0) continue;
        StmtReset r{m_quotaRead};
        sqlite3_bind_int(m_quotaRead, 1, day);
        BindText(m_quotaRead, 2, keys[k]);
        int rc = sqlite3_step(m_quotaRead);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail();
        // With a limit of 30, a count of 29 passes and becomes 30; the next request finds 30 and
        // is refused.
        if (rc == SQLITE_ROW && sqlite3_column_int(m_quotaRead, 0) >= limits[k]) {
            sqlite3_exec(m_ticketDb, "ROLLBACK", nullptr, nullptr, nullptr);
            return k == 0 ? QuotaStatus::DeviceFull : QuotaStatus::AddressFull;
        }
    }
    for (const std::string& key : keys) {
        StmtReset w{m_quotaWrite};
        sqlite3_bind_int(m_quotaWrite, 1, day);
        BindText(m_quotaWrite, 2, key);
        if (sqlite3_step(m_quotaWrite) != SQLITE_DONE) return fail();
    }
    // Now and then the days no ticket can still be issued for go.
    if (++m_nQuotas % 1024 == 0) {
        StmtReset p{m_quotaPurge};
        // On day 100 this deletes the days below 99, so yesterday's and today's counts stay. It is
        // part of the transaction, so a failure here fails the whole request.
        sqlite3_bind_int(m_quotaPurge, 1, day - 1);
        if (sqlite3_step(m_quotaPurge) != SQLITE_DONE) return fail();
    }
    if (sqlite3_exec(m_ticketDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return QuotaStatus::Taken;
}

// Fixes the simulation version of a day at the first call and reports it from then on. Inserting
// before reading leaves no gap in which two callers could each believe they were first: with
// version 7 on file, a server asking with 8 inserts nothing and gets 7 in dayVersion.
bool SqliteStore::DaySimulation(int32_t day, uint32_t version, uint32_t& dayVersion) {
    std::lock_guard<std::mutex> lock(m_ticketMutex);
    if (!m_setDaySimulation) return false;
    {
        StmtReset w{m_setDaySimulation};
        sqlite3_bind_int(m_setDaySimulation, 1, day);
        // Bound as 64 bits because an unsigned version above 2147483647 does not fit the int
        // binding; it is narrowed again when read back below.
        sqlite3_bind_int64(m_setDaySimulation, 2, version);
        if (sqlite3_step(m_setDaySimulation) != SQLITE_DONE) {
            eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
            return false;
        }
    }
    StmtReset r{m_daySimulation};
    sqlite3_bind_int(m_daySimulation, 1, day);
    if (sqlite3_step(m_daySimulation) != SQLITE_ROW) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_ticketDb));
        return false;
    }
    dayVersion = static_cast<uint32_t>(sqlite3_column_int64(m_daySimulation, 0));
    return true;
}

} // namespace rank
