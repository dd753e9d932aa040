// The leaderboard and the naming panel in a real menu scene: naming before the
// list, the forbidden-word check, the rows of a list, the way back.

#include "RankTestServer.h"
#include "DailyChallenge.h"
#include "../shell/MenuFixture.h"

#include "engine/platform/FileUtils.h"
#include "HeadlessEngine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "menus/MenuMain.h"
#include "menus/MenuPaiHang.h"
#include "menus/MenuPaiName.h"
#include "menus/MenuTitle.h"
#include "ranking/JavaSide.h"
#include "platform/desktop/DesktopJavaSide.h"
#include "ranking/NetBase.h"
#include "ranking/DailyChallenge.h"
#include "ranking/NetWorker.h"
#include "engine/platform/MainThreadQueue.h"
#include "shell/ShellRecordHooks.h"
#include "widgets/NodeZelDialog.h"

#include <cstdlib>
#include <ctime>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Records what the game hands to the platform side.
struct RecordingSide : CJavaSide {
    std::vector<std::string>* uploads;
    explicit RecordingSide(std::vector<std::string>* u) : uploads(u) {}
    void UploadRank(const std::string& name, int score, int face) override {
        uploads->push_back(name + " " + std::to_string(score) + " " + std::to_string(face));
    }
};

class PanelTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped()) return;
        SetJavaSide(std::make_unique<RecordingSide>(&uploads));
        SetRecordHooks(std::make_unique<CShellRecordHooks>());
        LoadMenu(true); // back from a battle: the title bar and the hangar are open
        rec = GetSaveData();
        uploads.clear(); // the scene's own request at the end of loading
    }
    void TearDown() override {
        SetJavaSide(nullptr);
        SetRecordHooks(nullptr);
        MenuFixture::TearDown();
    }
    void OpenBoard() {
        GetMenuTitle()->OpenUiState(CMenuTitle::kStatePaiHang);
        frames(1);
    }
    void Confirm(const std::string& name) {
        GetMenuPaiName()->GetTextField()->setText(name);
        Tap(GetMenuPaiName(), "Button_queding");
    }
    std::string Toast() {
        frames(1); // a toast shows on the frame after it is asked for
        return GetNodeZelDialog()->IsShown() ? GetNodeZelDialog()->GetLabel()->getString() : "";
    }

    std::vector<std::string> uploads;
    CSaveData* rec = nullptr;
};

TEST_F(PanelTest, NamelessPlayerNamesThemselvesFirst) {
    rec->nBestScore = 4321;
    rec->cRoleChoose = 3;
    OpenBoard();
    EXPECT_EQ(GetMenuPaiHang()->getPosition().x, CMenuPaiHang::kAsideX);
    EXPECT_TRUE(IsOpen(GetMenuPaiName()));
    EXPECT_TRUE(GetMenuPaiName()->IsActive());

    // An empty name stores nothing and the naming panel comes back.
    Confirm("");
    EXPECT_EQ(rec->szName[0], 0);
    EXPECT_TRUE(IsOpen(GetMenuPaiName()));
    EXPECT_TRUE(uploads.empty());

    Confirm("小明Amy");
    EXPECT_STREQ(rec->szName, "小明Amy");
    EXPECT_TRUE(IsOpen(GetMenuPaiHang()));
    EXPECT_FALSE(GetMenuPaiName()->IsActive());
    EXPECT_EQ(GetMenuPaiName()->getPosition().x, CMenuPaiName::kAsideX);
    EXPECT_EQ(uploads, std::vector<std::string>{"小明Amy 4321 3"});
    DestroySaveData(); // it was saved
    EXPECT_STREQ(GetSaveData()->szName, "小明Amy");
    rec = GetSaveData();

    // Back leads to the hangar.
    Tap(GetMenuPaiHang(), "Button_kaishi");
    EXPECT_TRUE(IsClosed(GetMenuPaiHang()));
    EXPECT_TRUE(IsOpen(GetMenuMain()));
}

TEST_F(PanelTest, RefusedNamesGetTheToastAndStoreNothing) {
    OpenBoard();
    const char* refused[] = {"admin1",   // in json/mingan.txt
                             "我是系统", // a Chinese word of the list
                             "a\x01"
                             "b",     // control byte
                             "a\x7f", //
                             "x{s[y", // the list's marks
                             "x]e}y"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        Confirm(name);
        EXPECT_EQ(rec->szName[0], 0);
        EXPECT_EQ(Toast(), CNodeZelDialog::MessageText(CMenuPaiName::kRefusedMessage));
        EXPECT_TRUE(IsOpen(GetMenuPaiName()));
        GetNodeZelDialog()->CloseOn();
        frames(1);
    }
    EXPECT_TRUE(uploads.empty());
    // Past 31 bytes the name is cut on a character.
    Confirm("名名名名名名名名名名名名"); // 36 bytes typed into a field that takes 31
    EXPECT_EQ(std::strlen(rec->szName), 30u);
}

TEST_F(PanelTest, WordListReadAfreshAndMatchedByBytes) {
    char tmpl[] = "/tmp/squadline-words-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/json");
    std::ofstream(dir + "/json/mingan.txt") << "abc;x;";
    eng::FileUtils::instance().setAssetRoot(dir);
    CMenuPaiName* naming = GetMenuPaiName();
    EXPECT_TRUE(naming->InitString("zabcz"));
    EXPECT_TRUE(naming->InitString("xy"));
    EXPECT_FALSE(naming->InitString("ab"));
    std::ofstream(dir + "/json/mingan.txt") << "ab";
    EXPECT_TRUE(naming->InitString("ab"));
    eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(CMenuPaiName::OnceStringHave("abc", "", 3, 0));
    EXPECT_FALSE(CMenuPaiName::OnceStringHave("ab", "abc", 2, 3));
}

TEST_F(PanelTest, KeyboardOpensOnATouchInTheNameArea) {
    OpenBoard();
    eng::ui::TextField* field = GetMenuPaiName()->GetTextField();
    TapAt({60, 800 - 340}); // view (60, 340): inside x 52..304, y 329..429
    EXPECT_EQ(director()->getTextInput().getAttached(), field);
    field->detachWithIME();
    TapAt({320, 800 - 340}); // right of the area
    EXPECT_NE(director()->getTextInput().getAttached(), field);
}

TEST_F(PanelTest, ListBuildsRowsOnceWithPortraits) {
    std::strcpy(rec->szName, "Amy");
    std::string json = "[";
    for (int i = 0; i < 5; ++i)
        json += std::string(i ? "," : "") + "{\"num\":" + std::to_string(i + 1) +
                ",\"face\":" + std::to_string(i == 4 ? 7 : i) + ",\"score\":" + std::to_string(900 - i) +
                ",\"userName\":\"P" + std::to_string(i) + "\"}";
    GetNetBase()->SetAllRanking(json + "]");
    OpenBoard();
    CMenuPaiHang* board = GetMenuPaiHang();
    ASSERT_TRUE(board->IsBuilt());
    ASSERT_EQ(board->GetRows().size(), 5u);
    EXPECT_EQ(board->GetScroll()->getInnerContainerSize().height >= 450.0f, true);
    const float heights[] = {407, 317, 227, 137, 47};
    for (int i = 0; i < 5; ++i) {
        eng::ui::Widget* row = board->GetRows()[i];
        EXPECT_EQ(row->getPosition().x, 200.0f);
        EXPECT_EQ(row->getPosition().y, heights[i]);
        auto* rowFace =
            dynamic_cast<eng::ui::ImageView*>(eng::ui::Helper::seekWidgetByName(row, "touxiang_icon"));
        ASSERT_NE(rowFace, nullptr);
        // Hero 4's portrait is frame 5; a face of 7 keeps the layout's picture.
        EXPECT_EQ(rowFace->getTextureName(), "MU_Rank_Face_" + std::to_string(i == 4 ? 1 : i + 1) + ".png");
    }
    // A second list does not rebuild this panel.
    GetNetBase()->SetAllRanking("[{\"num\":1,\"userName\":\"Zed\"}]");
    EXPECT_EQ(board->GetRows().size(), 5u);
    EXPECT_EQ(board->GetCount(), 5);
}

TEST_F(PanelTest, WithoutAListTheBoardSaysItCannotBeFetchedNow) {
    std::strcpy(rec->szName, "Amy");
    OpenBoard(); // offline: no list has come
    CMenuPaiHang* board = GetMenuPaiHang();
    ASSERT_FALSE(board->IsBuilt());
    ASSERT_NE(board->GetOffline(), nullptr);
    EXPECT_TRUE(board->GetOffline()->isVisible());
    auto* text = dynamic_cast<eng::ui::Text*>(board->GetOffline());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getStringValue().find("暂时无法获取排行榜"), std::string::npos);
    // The list arrives while the board is open: the rows replace the message.
    GetNetBase()->SetAllRanking("[{\"num\":1,\"score\":50,\"userName\":\"Zed\"}]");
    EXPECT_TRUE(board->IsBuilt());
    EXPECT_FALSE(board->GetOffline()->isVisible());
    EXPECT_EQ(board->GetRows().size(), 1u);
}

// The whole round on the desktop: a real server, the desktop's platform side, a
// player who names themselves and finds themselves on the board, rewarded.
TEST_F(PanelTest, NamedPlayerIsListedThroughTheServerWithTheReward) {
    ranktest::TestServer server(ranktest::StoreKind::Sqlite);
    ASSERT_TRUE(server.Ok());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(server
                      .Get("type=2&mac=o" + std::to_string(i) + "&name=P" + std::to_string(i) +
                           "&face=1&score=" + std::to_string(9000 - i * 3000))
                      .status,
                  200);
    CNetBase::SetServerUrl(server.Url());
    SetJavaSide(std::make_unique<host::DesktopJavaSide>());
    auto settle = [&] {
        for (int i = 0; i < 10; ++i) {
            CNetWorker::instance().WaitIdle();
            frames(1);
            if (eng::MainThreadQueue::instance().pending() == 0 && CNetWorker::instance().Busy() == 0) break;
        }
    };
    GetMac("desk-1");
    frames(1);
    rec->nBestScore = 5000; // between P1 (6000) and P2 (3000): position 3
    rec->cRoleChoose = 4;
    rec->nLastRank = 10;
    rec->nMoney = 0;
    OpenBoard();
    Confirm("Amy");
    settle();
    CMenuPaiHang* board = GetMenuPaiHang();
    EXPECT_TRUE(IsOpen(board));
    ASSERT_TRUE(board->IsBuilt());
    ASSERT_EQ(board->GetCount(), 4);
    eng::ui::Widget* row = board->GetRows()[2];
    auto* name = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(row, "text_mingzi"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Amy");
    auto* face = dynamic_cast<eng::ui::ImageView*>(eng::ui::Helper::seekWidgetByName(row, "touxiang_icon"));
    EXPECT_EQ(face->getTextureName(), "MU_Rank_Face_5.png");
    EXPECT_EQ(rec->nLastRank, 3);
    EXPECT_EQ(rec->nMoney, 7 * 50 + 97 * 1000 + 5000);
    CNetBase::SetServerUrl("");
}

// The daily challenge's tabs: today's and yesterday's verified lists from the
// server, the player's place on each, when the next day starts on the
// player's clock; the built-in player's runs are nowhere.
TEST_F(PanelTest, DailyTabsShowTheDaysListsThePlaceAndTheNextDay) {
    ranktest::TestServer server(ranktest::StoreKind::Sqlite);
    ASSERT_TRUE(server.Ok());
    const int32_t today = rank::UtcDay(static_cast<int64_t>(std::time(nullptr)));
    rank::RankStore& store = server.Store();
    ASSERT_EQ(store.SubmitDaily(today, "dev2", "Bob", 1, 7000, false), rank::SubmitStatus::Stored);
    ASSERT_EQ(store.SubmitDaily(today, "dev1", "Amy", 3, 5000, false), rank::SubmitStatus::Stored);
    ASSERT_EQ(store.SubmitDaily(today, "dev9", "Bot", 0, 99999, true), rank::SubmitStatus::Stored);
    ASSERT_EQ(store.SubmitDaily(today - 1, "dev3", "Cy", 0, 9000, false), rank::SubmitStatus::Stored);
    // Eight hours east of UTC: the day changes there at eight in the morning.
    const char* tz = std::getenv("TZ");
    const std::string savedTz = tz ? tz : "";
    setenv("TZ", "CST-8", 1);
    tzset();
    CNetBase::SetServerUrl(server.Url());
    std::strcpy(rec->szName, "Amy");
    std::strcpy(rec->szMac, "dev1");
    OpenBoard();
    CNetWorker::instance().WaitIdle();
    frames(1);
    CMenuPaiHang* board = GetMenuPaiHang();
    auto text = [&](const char* name) {
        auto* t = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(board->GetLayout(), name));
        return t ? t->getString() : std::string("<missing>");
    };
    auto names = [&] {
        std::string out;
        for (eng::ui::Widget* row : board->GetDailyRows())
            if (auto* t = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(row, "text_mingzi")))
                out += t->getString() + ";";
        return out;
    };
    EXPECT_EQ(board->GetTab(), CMenuPaiHang::kTabAll);
    EXPECT_TRUE(board->GetScroll()->isVisible());
    EXPECT_FALSE(board->GetDailyScroll()->isVisible());
    EXPECT_EQ(text("text_shuoming"), "全服同一装备，所得所耗均不保留");
    EXPECT_EQ(text("text_xiaqi"), "下一期 08:00 开始");
    struct Case {
        const char* tab;
        int index;
        const char* listed;
        const char* place;
    } cases[] = {
        {"CheckBox_jinri", CMenuPaiHang::kTabToday, "Bob;Amy;", "我的名次：第2名"},
        {"CheckBox_zuori", CMenuPaiHang::kTabYesterday, "Cy;", "尚未上榜"},
        {"CheckBox_zong", CMenuPaiHang::kTabAll, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Tap(board, c.tab);
        EXPECT_EQ(board->GetTab(), c.index);
        EXPECT_EQ(board->GetDailyScroll()->isVisible(), c.index != CMenuPaiHang::kTabAll);
        EXPECT_EQ(names(), c.listed);
        EXPECT_EQ(text("text_mingci"), c.place);
    }
    if (tz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    CNetBase::SetServerUrl("");
}

// Screenshots for review when SQUADLINE_SHOTS names a folder (skipped otherwise).
TEST_F(PanelTest, Shots) {
    const char* dir = std::getenv("SQUADLINE_SHOTS");
    if (!dir) GTEST_SKIP() << "SQUADLINE_SHOTS is not set";
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(testsupport::SaveShotOfRunningScene(std::string(dir) + "/" + name + ".png"));
    };
    OpenBoard();
    GetMenuPaiName()->GetTextField()->setText("小明");
    frames(30);
    shot("qiming");
    Confirm("小明");
    const char* names[] = {"铁拳", "Amy", "夜鹰突击", "小明", "Bob", "狙击手老王", "Zed", "雷霆"};
    std::string json = "[";
    for (int i = 0; i < 8; ++i)
        json += std::string(i ? "," : "") + "{\"num\":" + std::to_string(i + 1) +
                ",\"face\":" + std::to_string(i % 5) + ",\"score\":" + std::to_string(985000 - i * 73000) +
                ",\"userName\":\"" + names[i] + "\"}";
    GetNetBase()->SetAllRanking(json + "]");
    frames(30);
    shot("paihang");
    // The daily challenge's tab, with today's list from a server.
    ranktest::TestServer server(ranktest::StoreKind::Sqlite);
    ASSERT_TRUE(server.Ok());
    const int32_t today = rank::UtcDay(static_cast<int64_t>(std::time(nullptr)));
    for (int i = 0; i < 6; ++i)
        server.Store().SubmitDaily(today, "d" + std::to_string(i), names[i], i % 5, 412000 - i * 37000, false);
    std::strcpy(rec->szMac, "d3");
    CNetBase::SetServerUrl(server.Url());
    GetDailyChallenge()->RequestLists();
    CNetWorker::instance().WaitIdle();
    frames(1);
    Tap(GetMenuPaiHang(), "CheckBox_jinri");
    frames(30);
    shot("paihang_meiri");
    CNetBase::SetServerUrl("");
}

} // namespace
