// HTTPS on the same loop: a throwaway self-signed certificate made here, a
// request answered over TLS with keep-alive, a plain HTTP client told what the
// port speaks, and a handshake that never comes cut at the read deadline.

#include "FrontTestServer.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

using namespace fronttest;

namespace {

class TlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = ranktest::ScratchDir("tls");
        ASSERT_TRUE(MakeCertificate(m_dir, m_front.tlsCert, m_front.tlsKey));
        m_front.limits.readSeconds = 1;
        std::filesystem::create_directories(m_dir + "/site");
        for (int i = 0; m_big.size() < (3u << 20); ++i)
            m_big += std::to_string(i) + ",";
        std::ofstream(m_dir + "/site/big.bin", std::ios::binary) << m_big;
        m_front.webDir = m_dir + "/site";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir;
    std::string m_big;
    rank::FrontSettings m_front;
};

TEST_F(TlsTest, AnswersOverHttpsAndRefusesPlainHttpCleanly) {
    FrontServer srv(m_front);
    ASSERT_TRUE(srv.Ok());
    {
        httplib::SSLClient cli("127.0.0.1", srv.Port());
        cli.enable_server_certificate_verification(false);
        cli.set_keep_alive(true);
        cli.set_url_encode(false);
        auto up = cli.Get("/varkoth?type=2&mac=dev1&name=Amy&face=1&score=700");
        ASSERT_TRUE(up) << httplib::to_string(up.error());
        EXPECT_EQ(up->status, 200);
        EXPECT_EQ(up->body, "{s[Amy]e}1,700,1;");
        auto list = cli.Get("/varkoth?type=1&mac=dev1");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->body, R"([{"num":1,"face":1,"score":700,"userId":1,"userName":"Amy"}])");
        // A large answer goes out whole, however the TLS writes split it.
        auto big = cli.Get("/big.bin");
        ASSERT_TRUE(big);
        EXPECT_EQ(big->status, 200);
        EXPECT_EQ(big->body, m_big);
    }
    EXPECT_EQ(srv.Counts().accepted, 1u) << "both requests on one connection";
    // Plain HTTP on the TLS port: told so in plain text, then closed.
    Reply plain = Exchange(srv.Port(), Get("/varkoth?type=1&mac=dev1"));
    EXPECT_EQ(plain.status, 400);
    EXPECT_EQ(plain.body, "this port speaks HTTPS\n");
    // Bytes that are neither: closed without a word.
    int fd = Connect(srv.Port());
    ASSERT_TRUE(SendAll(fd, std::string("\x01\x02garbage", 9)));
    EXPECT_TRUE(ClosesWithin(fd, 2));
    ::close(fd);
    EXPECT_EQ(srv.Counts().tlsFailed, 2u);
    // And HTTPS still works.
    httplib::SSLClient again("127.0.0.1", srv.Port());
    again.enable_server_certificate_verification(false);
    auto res = again.Get("/varkoth?type=1&mac=dev1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(TlsTest, AStalledHandshakeIsUnderTheReadDeadline) {
    FrontServer srv(m_front);
    ASSERT_TRUE(srv.Ok());
    // One connects and says nothing; another starts a ClientHello and stalls.
    int silent = Connect(srv.Port());
    int stalled = Connect(srv.Port());
    ASSERT_TRUE(SendAll(stalled, std::string("\x16\x03\x01\x02\x00\x01", 6)));
    EXPECT_TRUE(ClosesWithin(silent, 3));
    EXPECT_TRUE(ClosesWithin(stalled, 3));
    EXPECT_EQ(srv.Counts().readDeadline, 2u);
    ::close(silent);
    ::close(stalled);
}

TEST_F(TlsTest, ABadCertificateStopsTheStart) {
    std::ofstream(m_dir + "/bad.pem") << "not a certificate\n";
    m_front.tlsCert = m_dir + "/bad.pem";
    eng::ScopedLogCapture log;
    FrontServer srv(m_front);
    EXPECT_FALSE(srv.Ok());
    EXPECT_TRUE(log.contains("cannot use the TLS certificate"));
}

} // namespace
