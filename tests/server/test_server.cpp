// The ranking server over each store: validation, order and ties, the caller's
// own entry, names held by their first device, the rate limit, durability.

#include "ListCache.h"
#include "RankTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

using ranktest::StoreKind;
using ranktest::TestServer;

namespace {

std::string Upload(const std::string& mac, const std::string& name, int face, int score) {
    return "type=2&mac=" + mac + "&name=" + name + "&face=" + std::to_string(face) +
           "&score=" + std::to_string(score);
}

// Everything the store holds, seen through a list request of a device it does not know.
std::string Everything(rank::RankStore& store) {
    std::vector<rank::RankEntry> list;
    EXPECT_TRUE(store.List("nobody", 1000, list));
    return rank::FormatJsonList(list);
}

class ServerTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(ServerTest, BadRequestsGet400AndStoreNothing) {
    TestServer srv(GetParam());
    ASSERT_TRUE(srv.Ok());
    ASSERT_EQ(srv.Get(Upload("dev1", "Amy", 2, 5000)).status, 200);
    const std::string before = Everything(srv.Store());
    const std::string n31(31, 'n'), m31(31, 'm');
    const char* bad[] = {
        "",                                                        // nothing at all
        "mac=dev2&name=Bob&face=1&score=1",                        // no type
        "type=3&mac=dev2&name=Bob&face=1&score=1",                 // type out of range
        "type=0&mac=dev2&name=Bob&face=1&score=1",                 //
        "type=+2&mac=dev2&name=Bob&face=1&score=1",                // type not plain digits
        "type=2&name=Bob&face=1&score=1",                          // no mac
        "type=2&mac=&name=Bob&face=1&score=1",                     // empty mac
        "type=2&mac=dev%2F2&name=Bob&face=1&score=1",              // '/' in mac
        "type=2&mac=dev%202&name=Bob&face=1&score=1",              // space in mac
        "type=2&mac=dev2&face=1&score=1",                          // no name
        "type=2&mac=dev2&name=&face=1&score=1",                    // empty name
        "type=2&mac=dev2&name=%FFBob&face=1&score=1",              // invalid UTF-8
        "type=2&mac=dev2&name=%C0%AF&face=1&score=1",              // overlong UTF-8
        "type=2&mac=dev2&name=Bo%01b&face=1&score=1",              // control byte
        "type=2&mac=dev2&name=Bo%7Fb&face=1&score=1",              //
        "type=2&mac=dev2&name=Bo%00b&face=1&score=1",              //
        "type=2&mac=dev2&name=B%7Bs%5Bb&face=1&score=1",           // opening mark "{s["
        "type=2&mac=dev2&name=B%5De%7Db&face=1&score=1",           // closing mark "]e}"
        "type=2&mac=dev2&name=zabcz&face=1&score=1",               // forbidden word
        "type=2&mac=dev2&name=%E5%9D%8F%E8%AF%9D1&face=1&score=1", // forbidden Chinese word
        "type=2&mac=dev2&name=Bob&score=1",                        // no face
        "type=2&mac=dev2&name=Bob&face=5&score=1",                 // face out of range
        "type=2&mac=dev2&name=Bob&face=-1&score=1",                //
        "type=2&mac=dev2&name=Bob&face=1a&score=1",                //
        "type=2&mac=dev2&name=Bob&face=1",                         // no score
        "type=2&mac=dev2&name=Bob&face=1&score=-1",                // negative score
        "type=2&mac=dev2&name=Bob&face=1&score=2147483648",        // past 2^31-1
        "type=2&mac=dev2&name=Bob&face=1&score=00000000001",       // too long
        "type=2&mac=dev2&name=Bob&face=1&score=12x",               //
        "type=2&mac=dev2&name=Bob&face=1&score=",                  //
        "type=2&mac=dev2&name=B%G1b&face=1&score=1",               // bad escape
        "type=2&mac=dev2&name=Bob%&face=1&score=1",                // cut escape
        "type=2&mac=dev2&name=Bob%4&face=1&score=1",               //
        "type=2&mac=dev2&mac=dev3&name=Bob&face=1&score=1",        // repeated parameter
        "type=2&mac=dev2&name=Bob&face=1&score=1&score=2",         //
        "type=2&mac=dev2&name=Bob&face=1&score=1&level=3",         // unknown parameter
        "type=2&mac=dev2&name=Bob&face=1&score=1&",                // empty parameter
        "type=2&mac=dev2&name&face=1&score=1",                     // no '='
        "type=1&mac=dev2&name=Bob",                                // list with upload fields
        "type=1",                                                  // list without mac
    };
    for (const char* q : bad) {
        SCOPED_TRACE(q);
        EXPECT_EQ(srv.Get(q).status, 400);
    }
    EXPECT_EQ(srv.Get("type=2&mac=" + m31 + "m&name=Bob&face=1&score=1").status, 400);  // mac 32 bytes
    EXPECT_EQ(srv.Get("type=2&mac=dev2&name=" + n31 + "n&face=1&score=1").status, 400); // name 32 bytes
    EXPECT_EQ(Everything(srv.Store()), before);
    // The limits themselves are accepted.
    EXPECT_EQ(srv.Get("type=2&mac=" + m31 + "&name=" + n31 + "&face=4&score=2147483647").status, 200);
    EXPECT_EQ(srv.Get("type=2&mac=a.b_c-d:E9&name=ab+%E5%90%8D&face=0&score=0").status, 200);
}

TEST_P(ServerTest, OrderAndTiesAndBothListForms) {
    TestServer srv(GetParam());
    ASSERT_TRUE(srv.Ok());
    EXPECT_EQ(srv.Get(Upload("a", "Amy", 2, 5000)).body, "{s[Amy]e}1,5000,2;");
    srv.Get(Upload("b", "Bob", 1, 4000));
    srv.Get(Upload("c", "Cid", 0, 5000)); // ties Amy, who was there first
    // Bob reaches 5000 last; a lower score later keeps the best but takes the new face.
    srv.Get(Upload("b", "Bob", 3, 5000));
    auto r = srv.Get(Upload("a", "Amy", 4, 100));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{s[Amy]e}1,5000,4;{s[Cid]e}2,5000,0;{s[Bob]e}3,5000,3;");
    // Beating the tie moves Cid ahead of everyone; the name follows the latest upload.
    srv.Get(Upload("c", "Cy", 0, 5001));
    r = srv.Get("type=1&mac=a");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "[{\"num\":1,\"face\":0,\"score\":5001,\"userId\":3,\"userName\":\"Cy\"},"
                      "{\"num\":2,\"face\":4,\"score\":5000,\"userId\":1,\"userName\":\"Amy\"},"
                      "{\"num\":3,\"face\":3,\"score\":5000,\"userId\":2,\"userName\":\"Bob\"}]");
}

TEST_P(ServerTest, CallersOwnEntryIsListedOnceAtItsPosition) {
    TestServer srv(GetParam());
    ASSERT_TRUE(srv.Ok());
    const int kPlayers = 25; // player p (1-based) ends at position p
    for (int p = kPlayers; p >= 1; --p)
        ASSERT_EQ(srv.Get(Upload("d" + std::to_string(p), "P" + std::to_string(p), p % 5,
                                 1000 * (kPlayers - p) + 7))
                      .status,
                  200);
    for (int p : {1, 2, 20, 21, kPlayers}) {
        SCOPED_TRACE(p);
        std::vector<rank::RankEntry> list;
        ASSERT_TRUE(srv.Store().List("d" + std::to_string(p), rank::kListTop, list));
        ASSERT_EQ(list.size(), p <= 20 ? 20u : 21u);
        int seen = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i < 20) {
                EXPECT_EQ(list[i].num, static_cast<int>(i) + 1);
            }
            if (list[i].userName == "P" + std::to_string(p)) {
                ++seen;
                EXPECT_EQ(list[i].num, p);
            }
        }
        EXPECT_EQ(seen, 1);
        // The text answer carries the same entries.
        std::string text = srv.Get(Upload("d" + std::to_string(p), "P" + std::to_string(p), p % 5, 0)).body;
        EXPECT_EQ(text, rank::FormatTextList(list));
    }
    // A device without an entry sees the top 20 alone.
    EXPECT_EQ(srv.Get("type=1&mac=stranger").body.find("\"num\":21"), std::string::npos);
}

TEST_P(ServerTest, NameBelongsToItsFirstDevice) {
    TestServer srv(GetParam());
    ASSERT_TRUE(srv.Ok());
    ASSERT_EQ(srv.Get(Upload("a", "Amy", 2, 10)).status, 200);
    auto r = srv.Get(Upload("b", "Amy", 1, 99999));
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(Everything(srv.Store()),
              "[{\"num\":1,\"face\":2,\"score\":10,\"userId\":1,\"userName\":\"Amy\"}]");
    // Byte for byte: another spelling is another name; the holder keeps using it.
    EXPECT_EQ(srv.Get(Upload("b", "amy", 1, 20)).status, 200);
    EXPECT_EQ(srv.Get(Upload("a", "Amy", 2, 30)).status, 200);
}

TEST_P(ServerTest, RateLimitPerDevice) {
    TestServer srv(GetParam(), 3);
    ASSERT_TRUE(srv.Ok());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(srv.Get(Upload("a", "Amy", 2, i)).status, 200);
    EXPECT_EQ(srv.Get(Upload("a", "Amy", 2, 50)).status, 429);
    EXPECT_EQ(srv.Get("type=1&mac=a").status, 429);
    EXPECT_EQ(srv.Get("type=1&mac=b").status, 200);
    std::vector<rank::RankEntry> list;
    ASSERT_TRUE(srv.Store().List("a", 20, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].score, 2); // the refused upload stored nothing
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) {
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
                         });

TEST(RateLimiter, RefillsOverTheMinute) {
    rank::RateLimiter lim(2);
    auto t = rank::RateLimiter::Clock::now();
    EXPECT_TRUE(lim.Allow("a", t));
    EXPECT_TRUE(lim.Allow("a", t));
    EXPECT_FALSE(lim.Allow("a", t));
    EXPECT_FALSE(lim.Allow("a", t + std::chrono::seconds(29)));
    EXPECT_TRUE(lim.Allow("a", t + std::chrono::seconds(31))); // one back every 30 s
    EXPECT_FALSE(lim.Allow("a", t + std::chrono::seconds(32)));
    rank::RateLimiter off(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(off.Allow("a", t));
}

TEST(SqliteStore, ReopenKeepsScoresAndTheOrderOfTies) {
    std::string dir = ranktest::ScratchDir("rankdb");
    {
        rank::SqliteStore s;
        ASSERT_TRUE(s.Open(dir + "/r.db"));
        ASSERT_EQ(s.Submit("a", "Amy", 1, 700), rank::SubmitStatus::Stored);
    }
    rank::SqliteStore s;
    ASSERT_TRUE(s.Open(dir + "/r.db"));
    EXPECT_EQ(s.Submit("z", "Amy", 1, 5), rank::SubmitStatus::NameTaken);
    ASSERT_EQ(s.Submit("b", "Bob", 1, 700), rank::SubmitStatus::Stored);
    std::vector<rank::RankEntry> list;
    ASSERT_TRUE(s.List("b", 20, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].userName, "Amy"); // reached 700 before the restart
    EXPECT_EQ(list[1].userName, "Bob");
    std::filesystem::remove_all(dir);
}

// Uploads from many threads commit in shared transactions: each answer must be
// what it would have been alone, and the ladder listed must be the file's.
TEST(SqliteStore, ConcurrentUploadsAnswerRightAndMatchTheFile) {
    std::string dir = ranktest::ScratchDir("rankdb");
    constexpr int kThreads = 8, kEach = 60, kDevices = 24;
    std::vector<std::vector<int>> best(kThreads, std::vector<int>(kDevices, -1));
    std::string live;
    {
        rank::SqliteStore s;
        ASSERT_TRUE(s.Open(dir + "/r.db"));
        // Device d may use name "n<d>" only; "shared" goes to whoever is first.
        std::vector<std::thread> threads;
        std::vector<int> wrong(kThreads, 0);
        std::atomic<int> sharedOwners{0};
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    int d = (t * 7 + i) % kDevices;
                    int score = (i * 37 + t * 11) % 500;
                    std::string mac = "m" + std::to_string(d);
                    if (i % 10 == 0) {
                        if (s.Submit("claim" + std::to_string(t), "shared", 0, 1) ==
                                rank::SubmitStatus::Stored &&
                            i == 0)
                            ++sharedOwners;
                        continue;
                    }
                    if (s.Submit(mac, "n" + std::to_string(d), d % 5, score) != rank::SubmitStatus::Stored)
                        ++wrong[t];
                    best[t][d] = std::max(best[t][d], score);
                    std::vector<rank::RankEntry> own;
                    bool listed = s.List(mac, 3, own);
                    auto it = std::find_if(own.begin(), own.end(), [&](auto& e) { return e.mac == mac; });
                    if (!listed || it == own.end() || it->score < score) ++wrong[t];
                }
            });
        for (auto& th : threads)
            th.join();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(wrong[t], 0) << "thread " << t;
        EXPECT_EQ(sharedOwners.load(), 1);
        live = Everything(s);
    }
    rank::SqliteStore s;
    ASSERT_TRUE(s.Open(dir + "/r.db"));
    EXPECT_EQ(Everything(s), live);
    std::vector<rank::RankEntry> all;
    ASSERT_TRUE(s.List("nobody", 1000, all));
    ASSERT_EQ(all.size(), static_cast<size_t>(kDevices + 1)); // and the one "shared" owner
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].num, static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_GE(all[i - 1].score, all[i].score);
        }
        if (all[i].userName == "shared") continue;
        int d = std::atoi(all[i].mac.c_str() + 1), want = -1;
        for (int t = 0; t < kThreads; ++t)
            want = std::max(want, best[t][d]);
        EXPECT_EQ(all[i].score, want) << all[i].mac;
    }
    std::filesystem::remove_all(dir);
}

// Players stored by servers that kept each device as JSON are still listed, and
// their next upload rewrites them in the flat layout.
TEST(RedisStore, ReadsDevicesInTheEarlierJsonLayout) {
    ranktest::RedisProcess redis;
    ASSERT_TRUE(redis.Up());
    {
        timeval tv{2, 0};
        redisContext* c = redisConnectWithTimeout("127.0.0.1", std::atoi(redis.Address().c_str() + 10), tv);
        ASSERT_TRUE(c && !c->err);
        for (const char* cmd :
             {"HSET {squadline}:names Old old", "ZADD {squadline}:rank -500 000000000000003:old",
              "HSET {squadline}:counters seq 3 uid 7"})
            freeReplyObject(redisCommand(c, cmd));
        freeReplyObject(
            redisCommand(c, "HSET {squadline}:devices old %s",
                         R"({"id":7,"face":2,"score":500,"member":"000000000000003:old","name":"Old"})"));
        redisFree(c);
    }
    rank::RedisStore s;
    ASSERT_TRUE(s.Open(redis.Address()));
    std::vector<rank::RankEntry> list;
    ASSERT_TRUE(s.List("old", 20, list));
    EXPECT_EQ(rank::FormatJsonList(list), R"([{"num":1,"face":2,"score":500,"userId":7,"userName":"Old"}])");
    ASSERT_EQ(s.Submit("new", "New", 1, 600), rank::SubmitStatus::Stored);
    EXPECT_EQ(s.Submit("new", "Old", 1, 600), rank::SubmitStatus::NameTaken);
    ASSERT_EQ(s.Submit("old", "Old", 3, 400), rank::SubmitStatus::Stored); // not its best: face only
    ASSERT_TRUE(s.List("old", 1, list));
    EXPECT_EQ(rank::FormatJsonList(list), R"([{"num":1,"face":1,"score":600,"userId":8,"userName":"New"},)"
                                          R"({"num":2,"face":3,"score":500,"userId":7,"userName":"Old"}])");
    ASSERT_EQ(s.Submit("old", "Old", 4, 900), rank::SubmitStatus::Stored);
    ASSERT_TRUE(s.List("new", 20, list));
    EXPECT_EQ(rank::FormatJsonList(list), R"([{"num":1,"face":4,"score":900,"userId":7,"userName":"Old"},)"
                                          R"({"num":2,"face":1,"score":600,"userId":8,"userName":"New"}])");
}

// The JSON list with its top kept between answers must be the plain one every time:
// the same top for other callers, a top that changed in any shown field, fewer entries
// than the top, names that need escaping.
TEST(ListCache, AnswersAsThePlainListWhateverChanges) {
    auto entry = [](int num, int score, const char* name) {
        rank::RankEntry e;
        e.num = num;
        e.face = num % 5;
        e.score = score;
        e.userId = 100 + num;
        e.userName = name;
        return e;
    };
    std::vector<rank::RankEntry> top;
    for (int i = 1; i <= 20; ++i)
        top.push_back(entry(i, 10000 - i, i == 3 ? "q\"uo\\te\x01" : "p"));
    rank::ListCache cache;
    auto with = [&](std::vector<rank::RankEntry> list, const rank::RankEntry* own) {
        if (own) list.push_back(*own);
        return list;
    };
    const rank::RankEntry me = entry(57, 12, "me"), you = entry(88, 3, "you");
    std::vector<std::vector<rank::RankEntry>> answers = {with(top, &me), with(top, &you), with(top, nullptr)};
    auto changed = top;
    changed[7].score -= 1;
    answers.push_back(with(changed, &me));
    changed[7].face += 1;
    answers.push_back(with(changed, &me));
    changed[19].userName = "other";
    answers.push_back(with(changed, &you));
    answers.push_back(std::vector<rank::RankEntry>(top.begin(), top.begin() + 4));
    answers.push_back({});
    answers.push_back(with(top, &me));
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(cache.Json(answers[i], rank::kListTop), rank::FormatJsonList(answers[i])) << "answer " << i;
    // Kept for the second and third callers of the first top; each change is formatted anew.
    EXPECT_EQ(cache.Reused(), 2u);
}

TEST(RankRequest, WordListReadsLikeTheGame) {
    rank::WordList w;
    w.SetText("abc;x;");
    EXPECT_TRUE(w.Matches("zabcz"));
    EXPECT_TRUE(w.Matches("xy"));
    EXPECT_FALSE(w.Matches("ab"));
    w.SetText(";;\n;");
    EXPECT_EQ(w.Size(), 1u); // empty words never match; a line break is a word of its own
    EXPECT_FALSE(w.Matches("ab"));
}

TEST(ServerBinary, HelpDocumentsTheServer) {
    FILE* p = popen(SQUADLINE_RANK_BINARY " --help", "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    for (const char* needle :
         {"/varkoth", "/ticket", "/run", "/daily", "--port", "--bind", "--db", "--redis", "--rate-limit",
          "--version", "--daily-tickets", "--daily-tickets-per-address", "--max-run-minutes", "--secret-file", "SQUADLINE_RANK_SECRET", "--verifiers", "--max-replay", "--verify-budget",
          "--web", "--tls-cert", "--tls-key", "--trusted-proxy", "--max-connections", "--max-per-address",
          "--read-timeout", "--idle-timeout", "--address-rate-limit"})
        EXPECT_NE(out.find(needle), std::string::npos) << needle;
    EXPECT_EQ(out.find("--lists"), std::string::npos) << "no list shows verified scores of the player's own gear";
}

} // namespace
