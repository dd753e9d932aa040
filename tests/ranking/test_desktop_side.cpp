// The desktop's platform side: its device id, and the leaderboard round trip
// through a real ranking server (upload, JSON list, reward; a name held by
// another device).

#include "RankTestServer.h"
#include "../shell/ShellFixture.h"

#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopJavaSide.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "shell/ShellRecordHooks.h"
#include "widgets/NodeZelDialog.h"

#include <cstring>
#include <fstream>

namespace {

// Runs the real desktop platform side and record hooks in a small scene. Tests start their own
// server and set its address, which is static and so has to be cleared afterwards.
class DesktopSideTest : public ShellFixture {
protected:
    // A skip in the base SetUp returns only from that function, so it is checked here before
    // anything is built on it.
    void SetUp() override {
        ShellFixture::SetUp();
        if (IsSkipped()) return;
        SetRecordHooks(std::make_unique<CShellRecordHooks>());
        SetJavaSide(std::make_unique<host::DesktopJavaSide>());
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(GetNetBase(), 0);
        scene->addChild(GetNodeZelDialog(), 9);
        director()->runWithScene(scene);
        frames(1);
        rec = GetSaveData();
    }
    // Settles first, so that late replies run while the platform side, the hooks and the scene
    // still exist.
    void TearDown() override {
        Settle();
        CNetBase::SetServerUrl("");
        SetJavaSide(nullptr);
        SetRecordHooks(nullptr);
        ShellFixture::TearDown();
    }
    // Until the network thread and the main-thread queue have nothing left.
    void Settle() {
        // One wait is not enough, because a delivered call may start another request, as a list
        // follows an upload. The limit of ten rounds ends the loop if work keeps coming.
        for (int i = 0; i < 10; ++i) {
            CNetWorker::instance().WaitIdle();
            if (eng::MainThreadQueue::instance().pending() == 0 && CNetWorker::instance().Busy() == 0) break;
            frames(1);
        }
    }
    // Clears the field and copies at most its size less one, so the name stays terminated even
    // when it is cut.
    void Name(const char* name) {
        std::memset(rec->szName, 0, sizeof rec->szName);
        std::strncpy(rec->szName, name, sizeof rec->szName - 1);
    }
    CSaveData* rec = nullptr;
};

// An id is 24 lowercase hex digits. With a machine-id file it is the same on each call and follows
// the file's content; without one it is kept in the store.
TEST_F(DesktopSideTest, DeviceIdFromTheMachineIdElseKeptInTheStore) {
    std::string idFile = m_dataDir + "/machine-id";
    std::ofstream(idFile) << "0123456789abcdef0123456789abcdef\n";
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    std::string a = host::DesktopJavaSide::DeviceId(store, idFile);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(a, host::DesktopJavaSide::DeviceId(store, idFile));
    // The id must not be a plain piece of the machine id.
    EXPECT_EQ(std::string("0123456789abcdef0123456789abcdef").find(a), std::string::npos);
    std::ofstream(idFile) << "another-machine\n";
    EXPECT_NE(host::DesktopJavaSide::DeviceId(store, idFile), a);

    std::string none = m_dataDir + "/no-such-file";
    // A stored value that is not a valid id is replaced, and the replacement is what later calls
    // return.
    store.setStringForKey(host::DesktopJavaSide::kDeviceIdKey, "not-an-id");
    std::string r = host::DesktopJavaSide::DeviceId(store, none);
    EXPECT_EQ(r.size(), 24u);
    EXPECT_EQ(r.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(host::DesktopJavaSide::DeviceId(store, none), r);
    EXPECT_EQ(store.getStringForKey(host::DesktopJavaSide::kDeviceIdKey), r);
}

TEST_F(DesktopSideTest, UploadThenListThenRewardThroughTheServer) {
    ranktest::TestServer server(ranktest::StoreKind::Sqlite);
    ASSERT_TRUE(server.Ok());
    CNetBase::SetServerUrl(server.Url());
    for (int i = 0; i < 12; ++i)
        server.Get("type=2&mac=o" + std::to_string(i) + "&name=P" + std::to_string(i) +
                   "&face=1&score=" + std::to_string(10000 - i));
    // The id arrives through the main-thread queue, so a frame has to pass before the upload can
    // use it.
    GetMac("dev-a");
    frames(1);
    Name("Amy");
    // P5 also has 9995 and was there first, so the tie puts the new score after it and before P6
    // with 9994.
    rec->nBestScore = 9995; // between P5 and P6: position 7
    rec->cRoleChoose = 2;
    rec->nLastRank = 15;
    rec->nMoney = 100;
    rec->UploadScore();
    Settle();
    CNetBase* net = FindNetBase();
    ASSERT_NE(net, nullptr);
    ASSERT_EQ(net->GetCount(), 13);
    EXPECT_STREQ(net->GetEntries()[6].userName, "Amy");
    EXPECT_EQ(net->GetEntries()[6].face, 2);
    EXPECT_EQ(rec->nLastRank, 7);
    // From 15 to 7 is 8 places at 50, then 100 - 7 = 93 at 1000, then a flat 5000: 98400 on top of
    // the 100 held.
    EXPECT_EQ(rec->nMoney, 100 + 8 * 50 + 93 * 1000 + 5000);
    // No name, no upload.
    Name("");
    rec->nBestScore = 99999;
    rec->UploadScore();
    Settle();
    // Asks the server itself; a score of 99999 would lead the list had it been sent.
    EXPECT_EQ(server.Get("type=1&mac=x").body.find("99999"), std::string::npos);
}

TEST_F(DesktopSideTest, NameOfAnotherDeviceIsGivenBack) {
    ranktest::TestServer server(ranktest::StoreKind::Sqlite);
    ASSERT_TRUE(server.Ok());
    CNetBase::SetServerUrl(server.Url());
    // Another device takes the name first, so the upload from dev-b is refused and the client
    // clears the name in the record.
    ASSERT_EQ(server.Get("type=2&mac=first&name=Amy&face=0&score=1").status, 200);
    GetMac("dev-b");
    frames(1);
    Name("Amy");
    rec->nBestScore = 500;
    rec->UploadScore();
    Settle();
    EXPECT_EQ(rec->szName[0], 0);
    frames(1); // the toast shows on the frame after the call
    EXPECT_TRUE(GetNodeZelDialog()->IsShown());
    EXPECT_EQ(GetNodeZelDialog()->GetLabel()->getString(),
              CNodeZelDialog::MessageText(CNodeZelDialog::kNameTakenMessage));
    // The cleared name was saved.
    DestroySaveData();
    EXPECT_EQ(GetSaveData()->szName[0], 0);
    // The old pointer went with the destroyed record, so it is taken anew.
    rec = GetSaveData();
}

} // namespace
