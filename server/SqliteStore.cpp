#include "SqliteStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

namespace rank {

namespace {
// Resets a statement when the scope ends, whatever path leaves it.
struct StmtReset {
    sqlite3_stmt* s;
    ~StmtReset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void BindText(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int i) {
    const unsigned char* p = sqlite3_column_text(s, i);
    int n = sqlite3_column_bytes(s, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

RankEntry ReadEntry(sqlite3_stmt* s) {
    RankEntry e;
    e.userId = sqlite3_column_int(s, 0);
    e.mac = ColumnText(s, 1);
    e.userName = ColumnText(s, 2);
    e.face = sqlite3_column_int(s, 3);
    e.score = sqlite3_column_int(s, 4);
    return e;
}
} // namespace

// One read-only connection and its statements.
struct SqliteStore::Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* end = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* own = nullptr;
    sqlite3_stmt* ahead = nullptr;
    ~Reader() {
        for (sqlite3_stmt* s : {begin, end, top, own, ahead})
            sqlite3_finalize(s);
        if (db) sqlite3_close(db);
    }
    bool Open(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            eng::LogError("rank store %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "cannot open");
            return false;
        }
        sqlite3_busy_timeout(db, 5000);
        auto prep = [&](const char* sql, sqlite3_stmt*& out) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK)
                return true;
            eng::LogError("rank store %s: %s", path.c_str(), sqlite3_errmsg(db));
            return false;
        };
        // Each count walks one range of the ranking index.
        return prep("BEGIN", begin) && prep("COMMIT", end) &&
               prep("SELECT id, mac, name, face, score FROM players ORDER BY score DESC, seq ASC LIMIT ?1",
                    top) &&
               prep("SELECT id, mac, name, face, score, seq FROM players WHERE mac = ?1", own) &&
               prep("SELECT (SELECT count(*) FROM players WHERE score > ?1) +"
                    " (SELECT count(*) FROM players WHERE score = ?1 AND seq < ?2)",
                    ahead);
    }
};

SqliteStore::SqliteStore() = default;

SqliteStore::~SqliteStore() {
    Close();
}

std::unique_ptr<SqliteStore::Reader> SqliteStore::AcquireReader() {
    {
        std::lock_guard<std::mutex> lock(m_readersMutex);
        if (!m_readers.empty()) {
            std::unique_ptr<Reader> r = std::move(m_readers.back());
            m_readers.pop_back();
            return r;
        }
    }
    auto r = std::make_unique<Reader>();
    if (!r->Open(m_path)) return nullptr;
    return r;
}

void SqliteStore::ReleaseReader(std::unique_ptr<Reader> r) {
    std::lock_guard<std::mutex> lock(m_readersMutex);
    m_readers.push_back(std::move(r));
}

void SqliteStore::Checkpoints() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        eng::LogError("rank store %s: no checkpoint connection: %s", m_path.c_str(),
                      db ? sqlite3_errmsg(db) : "");
        if (db) sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    std::unique_lock<std::mutex> lock(m_cpMutex);
    for (;;) {
        bool stop =
            m_cpWake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_bStopCheckpoints; });
        lock.unlock();
        // Passive: copies what no reader still needs, never blocking the writer.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        if (stop) break;
    }
    sqlite3_close(db);
}

void SqliteStore::Close() {
    if (m_checkpointer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_cpMutex);
            m_bStopCheckpoints = true;
        }
        m_cpWake.notify_all();
        m_checkpointer.join();
    }
    {
        std::lock_guard<std::mutex> lock(m_readersMutex);
        m_readers.clear();
    }
    for (sqlite3_stmt** s : {&m_nameOwner, &m_claimName, &m_findPlayer, &m_insertPlayer, &m_updateLatest,
                             &m_updateBest, &m_begin, &m_commit, &m_rollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

bool SqliteStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    eng::LogError("rank store %s: %s", m_path.c_str(), err ? err : "error");
    sqlite3_free(err);
    return false;
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        return nullptr;
    }
    return s;
}

bool SqliteStore::Open(const std::string& path) {
    Close();
    m_path = path;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        eng::LogError("rank store %s: %s", path.c_str(), m_db ? sqlite3_errmsg(m_db) : "cannot open");
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // WAL with NORMAL sync: a commit survives the server being killed; only a
    // power cut can lose the last few.
    if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
              "CREATE TABLE IF NOT EXISTS players("
              " id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
              " face INTEGER NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL);"
              "CREATE INDEX IF NOT EXISTS players_rank ON players(score DESC, seq ASC);"
              "CREATE TABLE IF NOT EXISTS names(name TEXT PRIMARY KEY, mac TEXT NOT NULL) WITHOUT ROWID;")) {
        Close();
        return false;
    }
    sqlite3_stmt* maxSeq = Prepare("SELECT coalesce(max(seq), 0) FROM players");
    if (!maxSeq || sqlite3_step(maxSeq) != SQLITE_ROW) {
        sqlite3_finalize(maxSeq);
        Close();
        return false;
    }
    m_nSeq = sqlite3_column_int64(maxSeq, 0);
    sqlite3_finalize(maxSeq);
    m_nameOwner = Prepare("SELECT mac FROM names WHERE name = ?1");
    m_claimName = Prepare("INSERT INTO names(name, mac) VALUES(?1, ?2)");
    m_findPlayer = Prepare("SELECT score FROM players WHERE mac = ?1");
    m_insertPlayer = Prepare("INSERT INTO players(mac, name, face, score, seq) VALUES(?1, ?2, ?3, ?4, ?5)");
    m_updateLatest = Prepare("UPDATE players SET name = ?2, face = ?3 WHERE mac = ?1");
    m_updateBest = Prepare("UPDATE players SET name = ?2, face = ?3, score = ?4, seq = ?5 WHERE mac = ?1");
    m_begin = Prepare("BEGIN IMMEDIATE");
    m_commit = Prepare("COMMIT");
    m_rollback = Prepare("ROLLBACK");
    for (sqlite3_stmt* s : {m_nameOwner, m_claimName, m_findPlayer, m_insertPlayer, m_updateLatest,
                            m_updateBest, m_begin, m_commit, m_rollback})
        if (!s) {
            Close();
            return false;
        }
    m_bStopCheckpoints = false;
    m_checkpointer = std::thread(&SqliteStore::Checkpoints, this);
    return true;
}

std::string SqliteStore::Describe() const {
    return "SQLite " + m_path;
}

bool SqliteStore::SubmitLocked(const std::string& mac, const std::string& name, int face, int score,
                               SubmitStatus& status) {
    {
        StmtReset r{m_nameOwner};
        BindText(m_nameOwner, 1, name);
        int rc = sqlite3_step(m_nameOwner);
        if (rc == SQLITE_ROW) {
            if (ColumnText(m_nameOwner, 0) != mac) {
                status = SubmitStatus::NameTaken;
                return true;
            }
        } else if (rc == SQLITE_DONE) {
            StmtReset c{m_claimName};
            BindText(m_claimName, 1, name);
            BindText(m_claimName, 2, mac);
            if (sqlite3_step(m_claimName) != SQLITE_DONE) return false;
        } else {
            return false;
        }
    }
    StmtReset r{m_findPlayer};
    BindText(m_findPlayer, 1, mac);
    int rc = sqlite3_step(m_findPlayer);
    sqlite3_stmt* write = nullptr;
    if (rc == SQLITE_DONE)
        write = m_insertPlayer;
    else if (rc == SQLITE_ROW)
        write = sqlite3_column_int64(m_findPlayer, 0) < score ? m_updateBest : m_updateLatest;
    else
        return false;
    StmtReset w{write};
    int64_t seq = m_nSeq + 1;
    BindText(write, 1, mac);
    BindText(write, 2, name);
    sqlite3_bind_int(write, 3, face);
    if (write != m_updateLatest) {
        sqlite3_bind_int(write, 4, score);
        sqlite3_bind_int64(write, 5, seq);
    }
    if (sqlite3_step(write) != SQLITE_DONE) return false;
    if (write != m_updateLatest) m_nSeq = seq;
    status = SubmitStatus::Stored;
    return true;
}

SubmitStatus SqliteStore::Submit(const std::string& mac, const std::string& name, int face, int score) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return SubmitStatus::Failed;
    {
        StmtReset b{m_begin};
        if (sqlite3_step(m_begin) != SQLITE_DONE) {
            eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
            return SubmitStatus::Failed;
        }
    }
    SubmitStatus status = SubmitStatus::Failed;
    int64_t seqBefore = m_nSeq;
    bool ok = SubmitLocked(mac, name, face, score, status);
    if (ok) {
        StmtReset c{m_commit};
        ok = sqlite3_step(m_commit) == SQLITE_DONE;
    }
    if (!ok) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        StmtReset rb{m_rollback};
        sqlite3_step(m_rollback);
        m_nSeq = seqBefore;
        return SubmitStatus::Failed;
    }
    return status;
}

bool SqliteStore::List(const std::string& mac, int top, std::vector<RankEntry>& out) {
    out.clear();
    if (!m_db) return false;
    std::unique_ptr<Reader> r = AcquireReader();
    if (!r) return false;
    // One read transaction: the top and the caller's own entry from one snapshot.
    bool ok = sqlite3_step(r->begin) == SQLITE_DONE;
    sqlite3_reset(r->begin);
    ok = ok && ListLocked(*r, mac, top, out);
    if (!ok) {
        eng::LogError("rank store %s: %s", m_path.c_str(), sqlite3_errmsg(r->db));
        out.clear();
    }
    sqlite3_step(r->end);
    sqlite3_reset(r->end);
    ReleaseReader(std::move(r));
    return ok;
}

bool SqliteStore::ListLocked(Reader& r, const std::string& mac, int top, std::vector<RankEntry>& out) {
    bool ownListed = false;
    {
        StmtReset reset{r.top};
        sqlite3_bind_int(r.top, 1, top);
        int rc;
        while ((rc = sqlite3_step(r.top)) == SQLITE_ROW) {
            RankEntry e = ReadEntry(r.top);
            e.num = static_cast<int>(out.size()) + 1;
            if (e.mac == mac) ownListed = true;
            out.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE) return false;
    }
    if (ownListed) return true;
    StmtReset reset{r.own};
    BindText(r.own, 1, mac);
    int rc = sqlite3_step(r.own);
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return false;
    RankEntry own = ReadEntry(r.own);
    int64_t seq = sqlite3_column_int64(r.own, 5);
    StmtReset a{r.ahead};
    sqlite3_bind_int(r.ahead, 1, own.score);
    sqlite3_bind_int64(r.ahead, 2, seq);
    if (sqlite3_step(r.ahead) != SQLITE_ROW) return false;
    own.num = static_cast<int>(sqlite3_column_int64(r.ahead, 0)) + 1;
    out.push_back(std::move(own));
    return true;
}

} // namespace rank
