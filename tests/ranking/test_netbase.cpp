// The ranking client: the text reply parser and the JSON list on hostile input,
// the rank reward, the platform side's calls through the main-thread queue, and
// the client against a real ranking server.

#include "RankTestServer.h"
#include "../shell/ShellFixture.h"

#include "engine/base/Ref.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "ranking/JavaSide.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "shell/ShellRecordHooks.h"
#include "widgets/NodeZelDialog.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Parses from a heap block of exactly the text's size, so reading past it is caught.
void Parse(CNetBase* n, const std::string& text) {
    // Unlike a std::string, the vector has no zero after the text, so the parser has to go by the
    // length alone.
    std::vector<char> exact(text.begin(), text.end());
    n->FindAllRanking(std::string_view(exact.data(), exact.size()));
}

// One record of the text reply: Rec("Amy", 3, 5000, 2) gives {s[Amy]e}3,5000,2; with place, score
// and face after the name.
std::string Rec(const std::string& name, int num, int score, int face) {
    return "{s[" + name + "]e}" + std::to_string(num) + "," + std::to_string(score) + "," +
           std::to_string(face) + ";";
}

// A scene with the ranking client and the message dialog, but no platform side and no server
// address. Tests feed replies in directly or add a server on top.
class NetBaseTest : public ShellFixture {
protected:
    // The record hooks go in before the scene runs. The early return is needed because a skip in
    // the base SetUp leaves only that function.
    void SetUp() override {
        ShellFixture::SetUp();
        if (IsSkipped()) return;
        SetRecordHooks(std::make_unique<CShellRecordHooks>());
        m_pScene = eng::Scene::create();
        m_pScene->addChild(GetNetBase(), 0);
        m_pScene->addChild(GetNodeZelDialog(), 9);
        director()->runWithScene(m_pScene);
        frames(1);
        net = GetNetBase();
        rec = GetSaveData();
    }
    // The worker is waited for before the queue is drained, since it may post a reply until it is
    // idle. Both come before the hooks and the scene go, which those replies may use.
    void TearDown() override {
        CNetWorker::instance().WaitIdle();
        eng::MainThreadQueue::instance().drain();
        CNetBase::SetServerUrl("");
        SetRecordHooks(nullptr);
        ShellFixture::TearDown();
    }
    // Keeps the last byte zero, so a long name is cut rather than left without an end.
    void Name(const char* name) {
        std::memset(rec->szName, 0, sizeof rec->szName);
        std::strncpy(rec->szName, name, sizeof rec->szName - 1);
    }
    // Waits for the network thread, then lets a frame deliver what it posted.
    void Settle() {
        CNetWorker::instance().WaitIdle();
        frames(1);
    }
    // Names go in unescaped, so a quote or backslash in one would break the JSON. The size test
    // puts a comma before each row but the first, when the text is still just "[".
    std::string Json(const std::vector<std::tuple<int, int, int, std::string>>& rows) {
        std::string s = "[";
        for (const auto& [num, face, score, name] : rows)
            s += (s.size() > 1 ? "," : "") + std::string("{\"num\":") + std::to_string(num) +
                 ",\"face\":" + std::to_string(face) + ",\"score\":" + std::to_string(score) +
                 ",\"userId\":7,\"userName\":\"" + name + "\"}";
        return s + "]";
    }

    eng::Scene* m_pScene = nullptr;
    // Belongs to the scene once added; a test that removes it must not use this pointer
    // afterwards.
    CNetBase* net = nullptr;
    CSaveData* rec = nullptr;
};

TEST_F(NetBaseTest, TextReplyRecordsInOrder) {
    // Before any reply there is no list, which differs from a list with no entries.
    EXPECT_FALSE(net->HasList());
    // Text before the first opening mark and the newline between records are both passed over.
    Parse(net, "junk" + Rec("Amy", 3, 5000, 2) + "\n" + Rec("Bob", 4, 4000, 1));
    ASSERT_TRUE(net->HasList());
    ASSERT_EQ(net->GetCount(), 2);
    const sMunePaiHang* e = net->GetEntries();
    EXPECT_STREQ(e[0].userName, "Amy");
    EXPECT_EQ(e[0].num, 3);
    EXPECT_EQ(e[0].score, 5000);
    EXPECT_EQ(e[0].face, 2);
    EXPECT_STREQ(e[1].userName, "Bob");
    EXPECT_EQ(e[1].num, 4);
    EXPECT_EQ(e[1].score, 4000);
    EXPECT_EQ(e[1].face, 1);
}

// A full list of long names and big scores runs past a thousand bytes; every record
// of it is read, the last as whole as the first.
TEST_F(NetBaseTest, AFullListOfLongNamesIsReadWhole) {
    // Each record takes 49 or 50 bytes, so the 21 of them make 1041. The closing z is the 31st
    // byte of the name, so a cut of even one byte shows.
    std::string reply;
    for (int i = 0; i < CNetBase::kMaxEntries; ++i)
        reply += Rec(std::string(30, 'a' + i) + "z", i + 1, 9999999 - i, i % 5);
    ASSERT_GT(reply.size(), 1023u);
    Parse(net, reply);
    ASSERT_EQ(net->GetCount(), CNetBase::kMaxEntries);
    for (int i = 0; i < CNetBase::kMaxEntries; ++i) {
        const sMunePaiHang& e = net->GetEntries()[i];
        EXPECT_EQ(std::string(e.userName), std::string(30, 'a' + i) + "z") << i;
        EXPECT_EQ(e.num, i + 1);
        EXPECT_EQ(e.score, 9999999 - i);
        EXPECT_EQ(e.face, i % 5);
    }
}

TEST_F(NetBaseTest, TextReplyOnHostileInput) {
    const std::string name33 = "名名名名名名名名名名名"; // 11 x 3 bytes
    // The short records are 12 bytes each, 1020 in all: many more records than the list holds, in
    // little text. The huge one exceeds the limit on both length and name.
    std::string minimal85, huge;
    for (int i = 0; i < 85; ++i)
        minimal85 += "{s[]e}0,0,0;";
    for (int i = 0; i < 3000; ++i)
        huge += Rec(std::string(40, 'z'), i, i, i % 5);
    // In "{s[Bo]e}b]e}1,2,3;" the name ends at the first closing mark, so the place field is
    // "b]e}1", which starts with no digit and reads 0. The saturating case swaps the digit at
    // index 7, the place. The zero-byte text gives its length, 13 + 2 = 15, or the literal would
    // end at the first zero. The bad UTF-8 literal is split so that B is not taken into the hex
    // escape.
    struct Case {
        const char* what;
        std::string text;
        int count;
        std::string firstName;
        int firstNum, firstScore, firstFace;
    } cases[] = {
        {"last record without its semicolon", Rec("Amy", 3, 5000, 2) + "{s[Bob]e}4,4000,1", 1, "Amy", 3, 5000,
         2},
        {"cut inside the opening mark", "{s", 0, "", 0, 0, 0},
        {"cut inside the closing mark", "{s[Amy]e", 0, "", 0, 0, 0},
        {"cut after the name", "{s[Amy]e}3,50", 0, "", 0, 0, 0},
        {"85 minimal records", minimal85, 21, "", 0, 0, 0},
        {"far too long", huge, 21, std::string(31, 'z'), 0, 0, 0},
        {"name past 31 bytes ends on a character", Rec(name33, 1, 2, 3), 1, name33.substr(0, 30), 1, 2, 3},
        {"invalid UTF-8 is dropped from the first bad byte",
         Rec("A\xff\xfe"
             "B",
             1, 2, 3),
         1, "A", 1, 2, 3},
        {"a control byte ends the name", Rec("Am\ny", 1, 2, 3), 1, "Am", 1, 2, 3},
        {"an opening mark inside the name starts it anew", Rec("x{s[Bob", 5, 6, 1), 1, "Bob", 5, 6, 1},
        {"a closing mark inside the name ends it", "{s[Bo]e}b]e}1,2,3;", 1, "Bo", 0, 2, 3},
        {"numbers saturate", Rec("N", 1, 1, 1).replace(7, 1, "99999999999999999999"), 1, "N", INT_MAX, 1, 1},
        {"no digits read as 0", "{s[N]e}-4,x,;", 1, "N", 0, 0, 0},
        {"two zero bytes end the text", std::string("{s[A]e}1,2,3;\0\0", 15) + Rec("B", 1, 2, 3), 1, "A", 1,
         2, 3},
    };
    // The same client takes each case in turn, so a reply also has to replace what the one before
    // it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parse(net, c.text);
        ASSERT_EQ(net->GetCount(), c.count);
        // Slots past the count must be blank, or names from the previous case would linger there.
        for (int i = net->GetCount(); i < CNetBase::kMaxEntries; ++i)
            EXPECT_EQ(net->GetEntries()[i].userName[0], 0);
        if (c.count == 0) continue;
        const sMunePaiHang& e = net->GetEntries()[0];
        EXPECT_EQ(std::string(e.userName), c.firstName);
        EXPECT_EQ(e.userName[31], 0);
        EXPECT_EQ(e.num, c.firstNum);
        EXPECT_EQ(e.score, c.firstScore);
        EXPECT_EQ(e.face, c.firstFace);
    }
}

TEST_F(NetBaseTest, JsonListWithMissingExtraAndBadParts) {
    // Covers missing fields, which read as 0 or empty, unknown nested ones, which are ignored, and
    // values of the wrong type. Numbers out of range saturate, fractions drop towards zero, and
    // "NUM" counts as num.
    net->SetAllRanking(R"([{"num":2,"face":3,"score":4000,"userId":9,"userName":"Amy","extra":[1,{"a":2}]},
                           {"score":70},
                           5, "text", null,
                           {"num":2147483648e3,"face":-3.9,"score":12345678901,"userId":"7","userName":42},
                           {"NUM":4,"userName":"名名名名名名名名名名名"}])");
    ASSERT_EQ(net->GetCount(), 4); // the elements that are not objects are no entries
    const sMunePaiHang* e = net->GetEntries();
    EXPECT_EQ(e[0].num, 2);
    EXPECT_EQ(e[0].face, 3);
    EXPECT_EQ(e[0].score, 4000);
    EXPECT_EQ(e[0].userId, 9);
    EXPECT_STREQ(e[0].userName, "Amy");
    EXPECT_EQ(e[1].num, 0);
    EXPECT_EQ(e[1].score, 70);
    EXPECT_STREQ(e[1].userName, "");
    EXPECT_EQ(e[2].num, INT_MAX);
    EXPECT_EQ(e[2].face, -3);
    EXPECT_EQ(e[2].score, INT_MAX);
    EXPECT_EQ(e[2].userId, 0);
    EXPECT_STREQ(e[2].userName, "");
    EXPECT_EQ(e[3].num, 4);
    // Ten characters of 3 bytes fit in 31; the eleventh would be split, so it is dropped whole.
    EXPECT_EQ(std::strlen(e[3].userName), 30u);

    std::string many = "[";
    for (int i = 0; i < 40; ++i)
        many += std::string(i ? "," : "") + "{\"num\":" + std::to_string(i + 1) + "}";
    // Of 40 objects the first 21 are kept, in order.
    net->SetAllRanking(many + "]");
    EXPECT_EQ(net->GetCount(), 21);
    EXPECT_EQ(net->GetEntries()[20].num, 21);
    // The first is valid JSON but no array, and the last is an array that never closes. Each
    // empties the list yet still counts as an answer, so HasList stays true.
    for (const char* bad : {"{\"num\":1}", "not json", "", "[{\"num\":1}"}) {
        SCOPED_TRACE(bad);
        net->SetAllRanking(bad);
        EXPECT_EQ(net->GetCount(), 0);
        EXPECT_TRUE(net->HasList());
    }
}

// A climb pays 50 for each place gained, 1000 for each place better than 100, and 5000 flat. From
// 15 to 12 that is 150 + 88000 + 5000 = 93150; from 150 to 120 the middle part is nothing. A last
// rank of 0 means none yet: the place is noted and nothing is paid.
TEST_F(NetBaseTest, RankRewardOnANameMatch) {
    struct Case {
        const char* name;
        int lastRank;
        int listedAt; // 0: not listed
        int newLastRank;
        int reward;
    } cases[] = {
        {"Amy", 0, 15, 15, 0},
        {"Amy", 15, 12, 12, 3 * 50 + 88 * 1000 + 5000},
        {"Amy", 150, 120, 120, 30 * 50 + 5000},
        {"Amy", 15, 0, 15, 0},
        {"Amy", 12, 15, 12, 0},                 // falling pays nothing
        {"Amy", INT_MAX, 1, 1, INT_MAX - 3000}, // saturates instead of wrapping
        {"", 5, 1, 5, 0},                       // no name: the empty listed name is not the player
        {"", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.lastRank) + " -> " +
                     std::to_string(c.listedAt));
        Name(c.name);
        rec->nLastRank = c.lastRank;
        rec->nMoney = 3000;
        std::vector<std::tuple<int, int, int, std::string>> rows = {{1, 0, 900, "Zed"}};
        // A place of 0 leaves the player out, so the record must keep its old rank.
        if (c.listedAt) rows.push_back({c.listedAt, 2, 500, c.name});
        rows.push_back({c.listedAt + 1, 1, 400, c.name == std::string() ? "Amy" : "Eve"});
        net->SetAllRanking(Json(rows));
        EXPECT_EQ(rec->nLastRank, c.newLastRank);
        // The climb from INT_MAX fills the purse to INT_MAX, so only INT_MAX - 3000 is really
        // gained on top of the 3000 held.
        EXPECT_EQ(rec->nMoney, c.reward == INT_MAX - 3000 ? INT_MAX : 3000 + c.reward);
        frames(1);
        if (c.reward) {
            EXPECT_TRUE(GetNodeZelDialog()->IsShown());
            EXPECT_EQ(GetNodeZelDialog()->GetKind(), CNodeZelDialog::kMoney);
            // The message names the reward itself, INT_MAX in the saturated case, not the smaller
            // sum the purse could still take.
            EXPECT_NE(GetNodeZelDialog()->GetLabel()->getString().find(
                          std::to_string(INT_MAX == c.lastRank ? INT_MAX : c.reward)),
                      std::string::npos);
            // Closed again so that the next case sees only its own message.
            GetNodeZelDialog()->CloseOn();
            frames(1);
        }
    }
}

TEST_F(NetBaseTest, PlatformCallsRunOnTheMainThread) {
    Name("Amy");
    rec->nLastRank = 9;
    // Makes the calls from a second thread, as a platform side may. They must only queue work.
    std::thread java([&] {
        GetMac("dev-42");
        OneRank(1, 1, 1, 1, Json({{1, 2, 900, "Bob"}, {4, 1, 500, "Amy"}}));
        GetMusic(1);
    });
    // Joined before the checks, so the calls have all returned and the unchanged state shows they
    // are waiting for a frame.
    java.join();
    EXPECT_EQ(net->GetCount(), 0); // nothing touched off the main thread
    EXPECT_EQ(rec->szMac[0], 0);
    frames(1);
    EXPECT_STREQ(net->GetMac(), "dev-42");
    EXPECT_STREQ(rec->szMac, "dev-42");
    ASSERT_EQ(net->GetCount(), 2);
    EXPECT_EQ(rec->nLastRank, 4);
    // Money was not set here, so 3000 is what a fresh record holds. Climbing from 9 to 4 adds 250
    // + 96000 + 5000.
    EXPECT_EQ(rec->nMoney, 3000 + 5 * 50 + 96 * 1000 + 5000);
    // A device id past 31 bytes is cut.
    GetMac(std::string(40, 'd'));
    frames(1);
    EXPECT_EQ(std::strlen(net->GetMac()), 31u);
    // Quitting is queued too, even when asked for on the main thread: the director ends only with
    // the next frame.
    exitApp();
    EXPECT_FALSE(director()->isEnded());
    frames(1);
    EXPECT_TRUE(director()->isEnded());
}

TEST(NetWorker, BodyChunksGatherUpToTheLimit) {
    std::string body;
    std::string chunk(1000, 'x');
    size_t taken = 0;
    // A return other than the chunk's size means the chunk was refused, which ends the loop.
    while (CNetWorker::HttpWriteString(chunk.data(), 1, chunk.size(), &body) == chunk.size())
        taken += chunk.size();
    // The refused chunk must leave no part of itself in the body.
    EXPECT_EQ(taken, body.size());
    EXPECT_LE(body.size(), CNetWorker::kMaxReply);
    // The refusal comes no sooner than needed: one more chunk would have passed the limit.
    EXPECT_GT(body.size() + chunk.size(), CNetWorker::kMaxReply);
}

TEST(NetWorker, EscapesEveryByteButTheUnreserved) {
    // A space becomes %20, not a plus, and a character of several bytes is escaped byte by byte.
    EXPECT_EQ(CNetWorker::Escape("aZ09-._~ &=+/%名"), "aZ09-._~%20%26%3D%2B%2F%25%E5%90%8D");
    // The device id and the name are escaped before they join the query, so the colon and the
    // space cannot upset it.
    EXPECT_EQ(CNetBase::UploadUrl("http://h:1", "m:1", "a b", 2, 70),
              "http://h:1/varkoth?type=2&mac=m%3A1&name=a%20b&face=2&score=70");
}

// The same scene with a real server behind it, for tests that need the whole way there and back.
class NetBaseServerTest : public NetBaseTest {
protected:
    void SetUp() override {
        NetBaseTest::SetUp();
        if (IsSkipped()) return;
        server = std::make_unique<ranktest::TestServer>(ranktest::StoreKind::Sqlite);
        ASSERT_TRUE(server->Ok());
        // The trailing slash is deliberate: an address written with one has to work as well.
        CNetBase::SetServerUrl(server->Url() + "/");
    }
    void TearDown() override {
        // The base waits for the network thread first, so the server is still there for any
        // request under way.
        NetBaseTest::TearDown();
        server.reset();
    }
    std::unique_ptr<ranktest::TestServer> server;
};

TEST_F(NetBaseServerTest, UploadReachesTheServerAndTheListComesBack) {
    ASSERT_EQ(server->Get("type=2&mac=other&name=Zed&face=0&score=9000").status, 200);
    // The ampersand would end the name parameter early if the name were sent unescaped.
    Name("小明 & co");
    rec->cRoleChoose = 3;
    // Copies 7 letters and the zero. The client was given no id of its own, so the upload has to
    // take the one in the record.
    std::memcpy(rec->szMac, "rec-mac", 8); // this scene's client has not heard the id
    net->UploadScore(5000);
    Settle();
    ASSERT_EQ(net->GetCount(), 2);
    EXPECT_STREQ(net->GetEntries()[0].userName, "Zed");
    EXPECT_STREQ(net->GetEntries()[1].userName, "小明 & co");
    EXPECT_EQ(net->GetEntries()[1].num, 2);
    EXPECT_EQ(net->GetEntries()[1].score, 5000);
    EXPECT_EQ(net->GetEntries()[1].face, 3);
    EXPECT_NE(server->Get("type=1&mac=x").body.find("\"userName\":\"小明 & co\""), std::string::npos);

    // Refusals and failures change nothing: a name held by another device, no name.
    Name("Zed");
    // Had this been accepted, it would top the list.
    net->UploadScore(99999);
    Settle();
    EXPECT_EQ(net->GetCount(), 2);
    Name("");
    net->UploadScore(777);
    Settle();
    EXPECT_EQ(server->Get("type=1&mac=x").body.find("777"), std::string::npos);
}

// Through the transfer: a server's full list of 31-byte names and seven-digit
// scores (over a thousand bytes) reaches the client whole.
TEST_F(NetBaseServerTest, AFullListOfLongNamesComesBackWhole) {
    auto name = [](int i) { return std::string(30, static_cast<char>('a' + i)) + "z"; };
    for (int i = 0; i < CNetBase::kMaxEntries - 1; ++i)
        ASSERT_EQ(server
                      ->Get("type=2&mac=dev" + std::to_string(i) + "&name=" + name(i) +
                            "&face=1&score=" + std::to_string(9999999 - i))
                      .status,
                  200);
    // The last of the 21 names, with the lowest score of all, so its own entry lands in the final
    // slot.
    Name(name(CNetBase::kMaxEntries - 1).c_str());
    net->SetMac("mine");
    net->UploadScore(1000000);
    Settle();
    ASSERT_EQ(net->GetCount(), CNetBase::kMaxEntries);
    size_t bytes = 0;
    for (int i = 0; i < CNetBase::kMaxEntries; ++i) {
        const sMunePaiHang& e = net->GetEntries()[i];
        EXPECT_EQ(std::string(e.userName), name(i)) << i;
        EXPECT_EQ(e.num, i + 1);
        // Measures the list in its text form, to prove that it really passes the 1023 bytes in
        // question.
        bytes += Rec(e.userName, e.num, e.score, e.face).size();
    }
    EXPECT_EQ(net->GetEntries()[CNetBase::kMaxEntries - 1].score, 1000000);
    EXPECT_GT(bytes, 1023u);
}

TEST_F(NetBaseServerTest, ReplyGoesToTheLiveClientOrNowhere) {
    Name("Amy");
    net->SetMac("dev-1");
    // Sent by a client that is gone before the reply is delivered, so the reply must look for the
    // client alive at that moment and not hold on to its sender.
    net->UploadScore(10);
    // The scene goes (a battle ends) before the reply: the next scene's client gets it.
    m_pScene->removeChild(net, true);
    eng::AutoreleasePool::instance().drain(); // as the frame's end would
    ASSERT_EQ(FindNetBase(), nullptr);
    // With the first client freed, this makes a new one.
    CNetBase* next = GetNetBase();
    m_pScene->addChild(next, 0);
    Settle();
    ASSERT_EQ(FindNetBase(), next);
    EXPECT_EQ(next->GetCount(), 1);
    // With no client alive the reply is dropped.
    next->UploadScore(20);
    m_pScene->removeChild(next, true);
    eng::AutoreleasePool::instance().drain();
    Settle();
    // Delivering the reply must not create a client just to receive it.
    EXPECT_EQ(FindNetBase(), nullptr);
}

TEST_F(NetBaseTest, NoServerOrNoAnswerChangesNothing) {
    Name("Amy");
    net->SetMac("dev-1");
    // Gives the client a list of one entry, so that a failed request which cleared it would show.
    net->FindAllRanking(Rec("Amy", 1, 2, 3));
    net->UploadScore(10); // no server set: nothing is sent
    EXPECT_EQ(CNetWorker::instance().Busy(), 0u);
    // A free port has no listener, so the connection fails.
    CNetBase::SetServerUrl("http://127.0.0.1:" + std::to_string(ranktest::FreeLoopbackPort()));
    net->UploadScore(10);
    Settle();
    EXPECT_EQ(net->GetCount(), 1);
    // The '#' turns the path the client appends into a fragment, leaving an address that names a
    // local file. It must not be read as a reply.
    CNetBase::SetServerUrl("file:///etc/passwd#");
    net->UploadScore(10);
    Settle();
    EXPECT_EQ(net->GetCount(), 1);
}

} // namespace
