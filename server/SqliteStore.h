#pragma once
// The default store: one SQLite file in WAL mode, one server process per file.

#include "RankStore.h"

#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace rank {

class SqliteStore : public RankStore {
public:
    ~SqliteStore() override;
    // Opens (creating when missing) the database; false with a logged error.
    bool Open(const std::string& path);
    SubmitStatus Submit(const std::string& mac, const std::string& name, int face, int score) override;
    bool List(const std::string& mac, int top, std::vector<RankEntry>& out) override;
    std::string Describe() const override;

private:
    bool Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    void Close();
    bool SubmitLocked(const std::string& mac, const std::string& name, int face, int score,
                      SubmitStatus& status);

    std::mutex m_mutex;
    std::string m_path;
    sqlite3* m_db = nullptr;
    int64_t m_nSeq = 0; // last submission order handed out
    sqlite3_stmt* m_nameOwner = nullptr;
    sqlite3_stmt* m_claimName = nullptr;
    sqlite3_stmt* m_findPlayer = nullptr;
    sqlite3_stmt* m_insertPlayer = nullptr;
    sqlite3_stmt* m_updateLatest = nullptr;
    sqlite3_stmt* m_updateBest = nullptr;
    sqlite3_stmt* m_top = nullptr;
    sqlite3_stmt* m_own = nullptr;
    sqlite3_stmt* m_ahead = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
};

} // namespace rank
