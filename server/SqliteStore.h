#pragma once
// The default store: one SQLite file in WAL mode, one server process per file.
// Uploads go through one writing connection; lists read through a pool of
// read-only connections, which WAL lets run beside the writer. The WAL is copied
// back into the database by a thread of its own, so no upload waits for it.

#include "RankStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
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
    std::string Describe() const override;

private:
    struct Reader;
    std::unique_ptr<Reader> AcquireReader();
    void ReleaseReader(std::unique_ptr<Reader> r);
    bool Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    void Close();
    bool ListLocked(Reader& r, const std::string& mac, int top, std::vector<RankEntry>& out);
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
    void Checkpoints();
    std::thread m_checkpointer;
    std::mutex m_cpMutex;
    std::condition_variable m_cpWake;
    bool m_bStopCheckpoints = false;
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Reader>> m_readers;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
};

} // namespace rank
