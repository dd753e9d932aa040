/*
 * A TestServer builds a store, opens it, puts a rank server over it and starts listening, folding
 * the outcome of each stage into one flag that Ok() returns. Requests then go through a new HTTP
 * client per call, so they cross a real socket. For Redis, the constructor of RedisProcess returns
 * only once the child answers, has exited or the wait runs out. Teardown runs the other way:
 * server, store, then the files or the child beneath them.
 */
#pragma once
// A real ranking server for tests: in-process on a free loopback port, over a
// SQLite file in a scratch folder or over a redis-server child on a free port.

#include "RankServer.h"
#include "RedisStore.h"
#include "SqliteStore.h"

#include <hiredis/hiredis.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ranktest {

inline std::string ScratchDir(const char* what) {
    static int counter = 0;
    // Process id and counter keep folders apart between and within test processes, as in
    // squadline-redis-4242-0; a leftover of the same name is cleared first.
    auto dir =
        std::filesystem::temp_directory_path() /
        ("squadline-" + std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back. The socket
// is closed again so that another process can bind the number.
inline int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is held in network byte order: 6379 would read as 60184 on a little-endian machine
    // without the swap.
    return ntohs(a.sin_port);
}

// redis-server on a free loopback port, without persistence, stopped with the object.
class RedisProcess {
public:
    RedisProcess() {
        m_dir = ScratchDir("redis");
        m_nPort = FreeLoopbackPort();
        // Formed before the fork, so the child allocates nothing between fork and exec, where
        // another thread's heap lock could be held forever.
        std::string port = std::to_string(m_nPort);
        m_pid = ::fork();
        if (m_pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save",
                     "", "--appendonly", "no", "--dir", m_dir.c_str(), "--loglevel", "warning",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Up when it answers PING; a bounded wait, normally a few milliseconds.
        for (int i = 0; i < 500 && !m_bUp; ++i) {
            // Each connection attempt may take 200 ms. While connections are refused at once, the
            // 500 rounds come to about 5 s of sleep.
            timeval tv{0, 200000};
            if (redisContext* c = redisConnectWithTimeout("127.0.0.1", m_nPort, tv)) {
                if (!c->err) {
                    auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
                    // An error reply or a dropped connection does not count as up, and the loop
                    // goes on.
                    m_bUp = r && r->type == REDIS_REPLY_STATUS;
                    freeReplyObject(r);
                }
                redisFree(c);
            }
            if (!m_bUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            int status = 0;
            // A child that has ended, for example with 127 when redis-server is not installed, is
            // reaped here and ends the wait early. Setting -1 keeps the destructor from signalling
            // a process id that may since belong to another process.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
        }
    }
    ~RedisProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        // With an error_code the removal does not throw, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool Up() const { return m_bUp; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }

private:
    std::string m_dir;
    int m_nPort = 0;
    pid_t m_pid = -1;
    bool m_bUp = false;
};

enum class StoreKind { Sqlite, Redis };

inline const char* kTestWords = "abc;x;坏话;";

class TestServer {
public:
    explicit TestServer(StoreKind kind, int ratePerMinute = 0, int threads = 8,
                        const rank::RunSettings* runs = nullptr) {
        m_words.SetText(kTestWords);
        if (kind == StoreKind::Sqlite) {
            m_dir = ScratchDir("rankdb");
            auto s = std::make_unique<rank::SqliteStore>();
            m_bOk = s->Open(m_dir + "/rank.db");
            m_store = std::move(s);
        } else {
            m_redis = std::make_unique<RedisProcess>();
            auto s = std::make_unique<rank::RedisStore>();
            // The store is opened only if the child answered.
            m_bOk = m_redis->Up() && s->Open(m_redis->Address());
            m_store = std::move(s);
        }
        m_server = std::make_unique<rank::RankServer>(*m_store, m_words, ratePerMinute);
        // Set before Start, so the first request already meets these settings; null keeps the
        // server's own.
        if (runs) m_server->SetRuns(*runs);
        // Port 0 leaves the choice to the system; Port() gives the actual number.
        m_bOk = m_bOk && m_server->Start("127.0.0.1", 0, threads);
    }
    ~TestServer() {
        // The server works on *m_store, so it must go first; the store follows before its database
        // folder is removed. The Redis child outlives both, as m_redis is destroyed after this
        // body.
        m_server.reset();
        m_store.reset();
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }
    bool Ok() const { return m_bOk; }
    // The SQLite file ("" over Redis).
    std::string DbPath() const { return m_dir.empty() ? std::string() : m_dir + "/rank.db"; }
    int Port() const { return m_server->Port(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    rank::RankStore& Store() { return *m_store; }
    rank::RankServer& Server() { return *m_server; }
    uint64_t HandleNanos() const { return m_server->HandleNanos(); }
    uint64_t Requests() const { return m_server->Requests(); }

    // One GET of /varkoth with the query sent exactly as given.
    struct Reply {
        int status = 0;
        std::string body;
    };
    Reply Get(const std::string& query) {
        httplib::Client cli("127.0.0.1", Port());
        cli.set_url_encode(false);
        auto res = cli.Get("/varkoth?" + query);
        // Without a response the status stays 0, which no HTTP answer carries.
        return res ? Reply{res->status, res->body} : Reply{};
    }

    // Any path, the query as given.
    Reply GetPath(const std::string& pathAndQuery) {
        httplib::Client cli("127.0.0.1", Port());
        cli.set_url_encode(false);
        auto res = cli.Get(pathAndQuery);
        return res ? Reply{res->status, res->body} : Reply{};
    }
    Reply Post(const std::string& pathAndQuery, const std::string& body) {
        httplib::Client cli("127.0.0.1", Port());
        cli.set_url_encode(false);
        // A run is played again before the answer: slow under the sanitizers.
        cli.set_read_timeout(120);
        auto res = cli.Post(pathAndQuery, body, "application/octet-stream");
        return res ? Reply{res->status, res->body} : Reply{};
    }

private:
    // Empty over Redis; DbPath and the destructor tell the two kinds apart by it.
    std::string m_dir;
    rank::WordList m_words;
    std::unique_ptr<RedisProcess> m_redis;
    std::unique_ptr<rank::RankStore> m_store;
    std::unique_ptr<rank::RankServer> m_server;
    bool m_bOk = false;
};

} // namespace ranktest
