#pragma once
// The server's HTTP front under test: a RankServer over SQLite in a scratch
// folder with the transport settings a test chooses, and a raw socket client
// that sends exactly the bytes given (slowly, partly, or far too many).

#include "RankTestServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace fronttest {

class FrontServer {
public:
    explicit FrontServer(const rank::FrontSettings& front, int ratePerMinute = 0,
                         const rank::RunSettings* runs = nullptr) {
        m_words.SetText(ranktest::kTestWords);
        m_dir = ranktest::ScratchDir("front");
        m_bOk = m_store.Open(m_dir + "/rank.db");
        m_server = std::make_unique<rank::RankServer>(m_store, m_words, ratePerMinute);
        if (runs) m_server->SetRuns(*runs);
        m_server->SetFront(front);
        m_bOk = m_bOk && m_server->Start("127.0.0.1", 0, 4);
    }
    ~FrontServer() {
        m_server.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool Ok() const { return m_bOk; }
    int Port() const { return m_server->Port(); }
    rank::RankServer& Server() { return *m_server; }
    rank::HttpCounts Counts() const { return m_server->Counts(); }
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
    rank::WordList m_words;
    rank::SqliteStore m_store;
    std::unique_ptr<rank::RankServer> m_server;
    bool m_bOk = false;
};

// A blocking loopback socket from `from` (any 127.0.0.0/8 address); -1 when it fails.
inline int Connect(int port, const char* from = "127.0.0.1") {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in src{};
    src.sin_family = AF_INET;
    inet_pton(AF_INET, from, &src.sin_addr);
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(static_cast<uint16_t>(port));
    dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

struct Reply {
    int status = 0; // 0: none came (closed or timed out)
    std::string head;
    std::string body;
    bool closed = false; // the server closed after it (or instead)
    std::string Header(const std::string& name) const {
        std::string lower = "\r\n" + name + ": ";
        size_t at = head.find(lower);
        if (at == std::string::npos) return "";
        at += lower.size();
        return head.substr(at, head.find("\r\n", at) - at);
    }
};

// Reads whatever arrives within `seconds` into `buf`; false when nothing came (closed or late).
inline bool ReadSome(int fd, std::string& buf, double seconds, bool& closed) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
    char tmp[65536];
    ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) {
        closed = true;
        return false;
    }
    buf.append(tmp, static_cast<size_t>(n));
    return true;
}

// One answer (by its Content-Length); `head` set when it answers a HEAD request.
inline Reply ReadReply(int fd, double seconds = 5, bool head = false) {
    Reply r;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [&] { return std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count(); };
    // The head is peeked and then taken exactly, so the bytes of a pipelined answer
    // after this one stay in the socket for the next call.
    std::string buf;
    size_t end = std::string::npos, seen = 0;
    while (end == std::string::npos) {
        if (left() <= 0) return r;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left() * 1000) + 1) <= 0) return r;
        char tmp[65536];
        ssize_t n = ::recv(fd, tmp, sizeof tmp, MSG_PEEK);
        if (n <= 0) {
            r.closed = true;
            return r;
        }
        buf.assign(tmp, static_cast<size_t>(n));
        end = buf.find("\r\n\r\n");
        if (end == std::string::npos && static_cast<size_t>(n) == seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // nothing new yet
        seen = static_cast<size_t>(n);
    }
    buf.resize(end + 4);
    for (size_t got = 0; got < buf.size();) {
        ssize_t n = ::recv(fd, buf.data() + got, buf.size() - got, 0);
        if (n <= 0) return r;
        got += static_cast<size_t>(n);
    }
    r.head = buf.substr(0, end + 2);
    std::sscanf(r.head.c_str(), "HTTP/1.%*d %d", &r.status);
    size_t length = 0;
    if (std::string cl = r.Header("Content-Length"); !cl.empty() && !head) length = std::stoul(cl);
    while (r.body.size() < length) {
        if (left() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left() * 1000) + 1) <= 0) break;
        char tmp[65536];
        ssize_t n = ::recv(fd, tmp, std::min(sizeof tmp, length - r.body.size()), 0);
        if (n <= 0) {
            r.closed = true;
            break;
        }
        r.body.append(tmp, static_cast<size_t>(n));
    }
    return r;
}

// Whether the server closes the connection within `seconds` (bytes before it are dropped).
inline bool ClosesWithin(int fd, double seconds) {
    std::string buf;
    bool closed = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!closed) {
        double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        if (!ReadSome(fd, buf, left, closed) && !closed) return false;
    }
    return true;
}

// A request on a fresh connection, the connection closed after.
inline Reply Exchange(int port, const std::string& request, const char* from = "127.0.0.1",
                      bool head = false) {
    int fd = Connect(port, from);
    if (fd < 0) return {};
    Reply r = SendAll(fd, request) ? ReadReply(fd, 5, head) : Reply{};
    ::close(fd);
    return r;
}

inline std::string Get(const std::string& target, const std::string& headers = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// The process's resident memory in bytes.
inline size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A throwaway self-signed certificate and its key, as PEM files in `dir`.
inline bool MakeCertificate(const std::string& dir, std::string& cert, std::string& key) {
    cert = dir + "/cert.pem";
    key = dir + "/key.pem";
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    bool ok = pkey && x;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), 0);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(x, name);
        ok = X509_sign(x, pkey, EVP_sha256()) > 0;
    }
    FILE* c = ok ? std::fopen(cert.c_str(), "w") : nullptr;
    FILE* k = ok ? std::fopen(key.c_str(), "w") : nullptr;
    ok = c && k && PEM_write_X509(c, x) == 1 &&
         PEM_write_PrivateKey(k, pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(x);
    EVP_PKEY_free(pkey);
    return ok;
}

} // namespace fronttest
