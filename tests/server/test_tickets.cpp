// Run tickets and the run endpoint's own checks, over each store, with a
// verifier that answers what the test tells it (the real one has its own tests):
// signatures, devices, expiry, single use, the size limit, a full verifier, and
// the verified marks in both list forms.

#include "RankTestServer.h"
#include "ScriptedVerifier.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <string>

using ranktest::StoreKind;
using ranktest::TestServer;

namespace {

std::atomic<int64_t> s_now{1'800'000'000};
int64_t TestNow() {
    return s_now.load();
}

using ranktest::ScriptedVerifier;

struct Ticket {
    std::string token;
    uint64_t seed = 0;
    int expires = 0;
};

Ticket ReadTicket(const std::string& body) {
    Ticket t;
    char token[300] = {};
    unsigned long long seed = 0;
    if (std::sscanf(body.c_str(), "ticket %299s seed %llu expires %d", token, &seed, &t.expires) == 3) {
        t.token = token;
        t.seed = seed;
    }
    return t;
}

std::string RunQuery(const std::string& mac, const std::string& name, int score, const std::string& ticket) {
    return "/run?mac=" + mac + "&name=" + name + "&face=1&score=" + std::to_string(score) + "&ticket=" + ticket;
}

class TicketTest : public ::testing::TestWithParam<StoreKind> {
protected:
    TicketTest() {
        m_signer.SetSecret("a secret for the tests only");
        m_runs.signer = &m_signer;
        m_runs.verifier = &m_verifier;
        m_runs.ticketSeconds = 600;
        m_runs.maxReplayBytes = 1000;
        m_runs.now = TestNow;
    }
    Ticket Issue(TestServer& srv, const std::string& mac) {
        auto r = srv.GetPath("/ticket?mac=" + mac);
        EXPECT_EQ(r.status, 200);
        return ReadTicket(r.body);
    }
    std::string Listed(rank::RankStore& store, bool verifiedOnly) {
        std::vector<rank::RankEntry> list;
        EXPECT_TRUE(store.List("nobody", 100, list, verifiedOnly));
        return rank::FormatJsonList(list);
    }
    rank::TicketSigner m_signer;
    ScriptedVerifier m_verifier;
    rank::RunSettings m_runs;
};

TEST(TicketSigner, OpensOnlyItsOwnTicketsForTheirDeviceInTime) {
    rank::TicketSigner signer, other;
    signer.SetSecret("the server's own secret");
    other.SetSecret("some other server's secret");
    std::string token, foreign;
    rank::RunTicket issued = signer.Issue("dev1", 1000, 60, token);
    other.Issue("dev1", 1000, 60, foreign);
    ASSERT_EQ(token.size(), rank::TicketSigner::kTokenChars);
    std::string flipped = token;
    flipped[40] = flipped[40] == '0' ? '1' : '0'; // inside the seed
    using C = rank::TicketSigner::Check;
    struct Case {
        const char* what;
        std::string token, mac;
        int64_t now;
        C expect;
    } cases[] = {
        {"good", token, "dev1", 1059, C::Ok},
        {"at its expiry", token, "dev1", 1060, C::Expired},
        {"another device", token, "dev2", 1010, C::OtherDevice},
        {"a changed seed", flipped, "dev1", 1010, C::BadSignature},
        {"another server's", foreign, "dev1", 1010, C::BadSignature},
        {"cut short", token.substr(2), "dev1", 1010, C::Malformed},
        {"not hex", std::string(token.size(), 'z'), "dev1", 1010, C::Malformed},
        {"upper-case hex", std::string(token.size(), 'A'), "dev1", 1010, C::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rank::RunTicket opened;
        EXPECT_EQ(signer.Open(c.token, c.mac, c.now, opened), c.expect);
        if (c.expect == C::Ok) {
            EXPECT_EQ(opened.seed, issued.seed);
            EXPECT_EQ(opened.IdText(), issued.IdText());
        }
    }
    // Two tickets never share an id or a seed.
    std::string second;
    rank::RunTicket again = signer.Issue("dev1", 1000, 60, second);
    EXPECT_NE(again.IdText(), issued.IdText());
    EXPECT_NE(again.seed, issued.seed);
}

TEST(TicketSigner, SecretComesFromItsFileOrSettingAndIsLongEnough) {
    std::string dir = ranktest::ScratchDir("secret");
    std::string file = dir + "/secret";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("0123456789abcdef-from-the-file\n", f);
    std::fclose(f);
    rank::TicketSigner fromFile, fromSetting, random, shortOne;
    std::string error;
    ASSERT_TRUE(fromFile.Init(file, "ignored-when-a-file-is-named", error)) << error;
    EXPECT_FALSE(fromFile.FromProcess());
    ASSERT_TRUE(fromSetting.Init("", "0123456789abcdef-from-the-file", error)) << error;
    // The same secret either way: each opens the other's ticket.
    std::string token;
    fromFile.Issue("d", 0, 60, token);
    rank::RunTicket t;
    EXPECT_EQ(fromSetting.Open(token, "d", 1, t), rank::TicketSigner::Check::Ok);
    ASSERT_TRUE(random.Init("", nullptr, error));
    EXPECT_TRUE(random.FromProcess());
    EXPECT_EQ(random.Open(token, "d", 1, t), rank::TicketSigner::Check::BadSignature);
    EXPECT_FALSE(shortOne.Init("", "short", error));
    EXPECT_EQ(error.find("short"), std::string::npos) << "the error never repeats the secret";
    EXPECT_FALSE(shortOne.Init(dir + "/missing", "", error));
    std::filesystem::remove_all(dir);
}

TEST_P(TicketTest, AVerifiedRunIsStoredOnceAndMarkedInTheLists) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    Ticket t = Issue(srv, "dev1");
    ASSERT_FALSE(t.token.empty());
    EXPECT_EQ(t.expires, 600);
    // An unverified upload from elsewhere comes first and ranks higher.
    ASSERT_EQ(srv.Get("type=2&mac=dev2&name=Bob&face=0&score=9000").status, 200);
    auto r = srv.Post(RunQuery("dev1", "Amy", 5000, t.token), "replay bytes");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "verified 5000\n");
    EXPECT_EQ(m_verifier.lastSeed, t.seed);
    EXPECT_EQ(srv.Server().Verified(), 1u);
    EXPECT_EQ(srv.GetPath("/varkoth?type=1&mac=dev1").body,
              R"([{"num":1,"face":0,"score":9000,"userId":1,"userName":"Bob"},)"
              R"({"num":2,"face":1,"score":5000,"userId":2,"userName":"Amy","verified":1}])");
    EXPECT_EQ(Listed(srv.Store(), true),
              R"([{"num":1,"face":1,"score":5000,"userId":2,"userName":"Amy","verified":1}])");
    // A later unverified best shows unmarked in the full list; the verified list keeps the verified score.
    ASSERT_EQ(srv.Get("type=2&mac=dev1&name=Amy&face=1&score=7000").status, 200);
    EXPECT_EQ(Listed(srv.Store(), false),
              R"([{"num":1,"face":0,"score":9000,"userId":1,"userName":"Bob"},)"
              R"({"num":2,"face":1,"score":7000,"userId":2,"userName":"Amy"}])");
    EXPECT_EQ(Listed(srv.Store(), true),
              R"([{"num":1,"face":1,"score":5000,"userId":2,"userName":"Amy","verified":1}])");
    // Reaching the shown score in a verified run marks it again.
    Ticket t2 = Issue(srv, "dev1");
    ASSERT_EQ(srv.Post(RunQuery("dev1", "Amy", 7000, t2.token), "replay").status, 200);
    EXPECT_EQ(Listed(srv.Store(), true),
              R"([{"num":1,"face":1,"score":7000,"userId":2,"userName":"Amy","verified":1}])");
    EXPECT_NE(Listed(srv.Store(), false).find(R"("score":7000,"userId":2,"userName":"Amy","verified":1)"),
              std::string::npos);
}

TEST_P(TicketTest, RefusedRunsStoreNothingAndAreCounted) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    Ticket old = Issue(srv, "dev1");
    s_now += 601; // `old` expires
    Ticket used = Issue(srv, "dev1");
    ASSERT_EQ(srv.Post(RunQuery("dev1", "Amy", 100, used.token), "replay").status, 200);
    const std::string before = Listed(srv.Store(), false);
    Ticket good = Issue(srv, "dev1");
    std::string forged = good.token;
    forged[5] = forged[5] == 'a' ? 'b' : 'a';
    using R = rank::RunRefusal;
    struct Case {
        const char* what;
        std::string query, body;
        int status;
        R reason;
    } cases[] = {
        {"reused ticket", RunQuery("dev1", "Amy", 900, used.token), "replay", 422, R::ReusedTicket},
        {"expired ticket", RunQuery("dev1", "Amy", 900, old.token), "replay", 422, R::ExpiredTicket},
        {"forged ticket", RunQuery("dev1", "Amy", 900, forged), "replay", 422, R::BadTicket},
        {"another device's ticket", RunQuery("dev2", "Bob", 900, good.token), "replay", 422, R::BadTicket},
        {"over the size limit", RunQuery("dev1", "Amy", 900, good.token), std::string(1001, 'r'), 413,
         R::OverSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t counted = srv.Server().Refused(c.reason);
        auto r = srv.Post(c.query, c.body);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(r.body.rfind(std::string("refused: ") + rank::RefusalKey(c.reason), 0), 0u) << r.body;
        EXPECT_EQ(srv.Server().Refused(c.reason), counted + 1);
        EXPECT_EQ(Listed(srv.Store(), false), before);
    }
    EXPECT_EQ(m_verifier.runs.load(), 1) << "none of them reached the verifier";
    // What the verifier refuses is stored nowhere either, and burns the ticket.
    m_verifier.outcome = rank::RunOutcome{};
    m_verifier.outcome.refusal = R::ScoreMismatch;
    auto r = srv.Post(RunQuery("dev1", "Amy", 900, good.token), "replay");
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.body.rfind("refused: score-mismatch", 0), 0u) << r.body;
    EXPECT_EQ(Listed(srv.Store(), false), before);
    m_verifier.outcome = ScriptedVerifier::Verified();
    EXPECT_EQ(srv.Post(RunQuery("dev1", "Amy", 900, good.token), "replay").body.rfind("refused: reused-ticket", 0),
              0u);
    // Bad parameters are a 400 like the lists'.
    EXPECT_EQ(srv.Post("/run?mac=dev1&name=Amy&face=1&score=9", "replay").status, 400);
    EXPECT_EQ(srv.GetPath("/ticket?mac=").status, 400);
    EXPECT_EQ(srv.GetPath("/ticket?mac=a&x=1").status, 400);
}

TEST_P(TicketTest, AFullVerifierTurnsRunsAwayAndTheTicketStaysGood) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    Ticket t = Issue(srv, "dev1");
    m_verifier.places = 0;
    auto r = srv.Post(RunQuery("dev1", "Amy", 300, t.token), "replay");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(Listed(srv.Store(), false), "[]");
    m_verifier.places = 1;
    EXPECT_EQ(srv.Post(RunQuery("dev1", "Amy", 300, t.token), "replay").status, 200);
    EXPECT_EQ(m_verifier.places.load(), 1) << "the place is given back";
}

INSTANTIATE_TEST_SUITE_P(Stores, TicketTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) {
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
                         });

} // namespace

namespace {

TEST(SqliteStore, VerifiedScoresSurviveReopeningAndOlderFilesOpen) {
    std::string dir = ranktest::ScratchDir("rankdb");
    std::string path = dir + "/r.db";
    {
        // A file as servers before verified runs wrote it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE players(id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE,"
                               " name TEXT NOT NULL, face INTEGER NOT NULL, score INTEGER NOT NULL,"
                               " seq INTEGER NOT NULL);"
                               "INSERT INTO players(mac, name, face, score, seq) VALUES('old', 'Old', 2, 400, 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        rank::SqliteStore s;
        ASSERT_TRUE(s.Open(path));
        ASSERT_EQ(s.Submit("new", "New", 1, 300, true), rank::SubmitStatus::Stored);
    }
    rank::SqliteStore s;
    ASSERT_TRUE(s.Open(path));
    std::vector<rank::RankEntry> list;
    ASSERT_TRUE(s.List("x", 20, list));
    EXPECT_EQ(rank::FormatJsonList(list), R"([{"num":1,"face":2,"score":400,"userId":1,"userName":"Old"},)"
                                          R"({"num":2,"face":1,"score":300,"userId":2,"userName":"New","verified":1}])");
    ASSERT_TRUE(s.List("old", 20, list, true));
    EXPECT_EQ(rank::FormatJsonList(list),
              R"([{"num":1,"face":1,"score":300,"userId":2,"userName":"New","verified":1}])");
    std::filesystem::remove_all(dir);
}

} // namespace
