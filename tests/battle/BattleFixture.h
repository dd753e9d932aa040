#pragma once
// A headless battle for scenario tests: the real battle scene on the runtime
// asset tree, with an optional fixture folder searched first (its json/ and
// map/ files replace the shipped ones), a fresh store in a temporary directory,
// silent audio, a recording battle interface, frames stepped at 1/60 s and
// touches through the real dispatcher.
//
//   StartBattle(1, "three_rows");  // loads tests/fixtures/battle/three_rows over the assets
//   Frames(60);
//   EXPECT_EQ(Ui().results.size(), 1u);

#include "HeadlessEngine.h"
#include "TestSupport.h"
#include "battle/BattleUiHooks.h"
#include "battle/EnemyControl.h"
#include "battle/EnemyNode.h"
#include "battle/GameAll.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random31.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "shell/GameScene.h"
#include "shell/LoadPic.h"
#include "squad/PlayerGunNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Records every call the battle makes into the battle interface.
class RecordingBattleUi : public IBattleUi {
public:
    std::vector<std::pair<float, int>> buffTimes; // (percent, slot)
    std::vector<float> hpPro;
    std::vector<int> arms;
    int score = 0;
    int pauseRequests = 0;
    std::vector<bool> results; // OpenJieSuan(win)
    int revives = 0;
    std::vector<eng::Node*> runningPanels; // what GetRunningPanels hands out
    std::vector<char> teachAsked;
    std::vector<eng::Vec2> arrows;
    std::vector<char> tips;
    char teachStep = 0;
    bool teachAnswer = false;

    void SetBuffTime(float percent, int slot) override { buffTimes.emplace_back(percent, slot); }
    void SetHpPro(float percent) override { hpPro.push_back(percent); }
    void ShowArm(int kind) override { arms.push_back(kind); }
    void AddScore(int value) override { score += value; }
    void SetPauseGame() override {
        ++pauseRequests;
        if (CGameAll* all = PeekGameAll()) all->PauseGame(true);
    }
    void OpenJieSuan(bool win) override { results.push_back(win); }
    void OpenFuHuo() override { ++revives; }
    int GetRunningPanels(eng::Node** out, int capacity) override {
        int n = 0;
        for (eng::Node* p : runningPanels)
            if (n < capacity) out[n++] = p;
        return n;
    }
    bool IsTeach(char step) override {
        teachAsked.push_back(step);
        return teachAnswer;
    }
    void SetNowArrow(eng::Vec2 point) override { arrows.push_back(point); }
    void StartOther(char tip) override { tips.push_back(tip); }
    char GetTeachStep() override { return teachStep; }
};

class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const bool built = m_engine.SetUp(SQUADLINE_ASSETS);
        m_dataDir = m_engine.dataDir();
        eng::GameRandom().seed(7);
        eng::LooksRandom().seed(7);
        g_bTeach = false;
        g_bSprint = false;
        g_fMapMoveSpeed = 50.0f;
        SetBattleUi(&m_ui);
        // The squad holds its fire unless a test is about the guns.
        CPlayerGunNode::SetHoldFire(true);
        if (!built) GTEST_SKIP() << "runtime asset tree not built";
    }
    void TearDown() override {
        Director()->reset();
        SetBattleUi(nullptr);
        CPlayerGunNode::SetHoldFire(false);
        ClearLoadPic();
        DestroyGameData();
        DestroySaveData();
        m_engine.TearDown();
        eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
        g_nMapChoose = 0;
        g_bTeach = false;
    }

    static eng::Director* Director() { return eng::Director::getInstance(); }
    static void Frames(int n) { testsupport::StepFrames(n); }
    // Whole frames of 1/60 s covering `seconds` of unscaled time.
    static void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    // The record the battle will read; change it before StartBattle.
    static CSaveData* Record() { return GetSaveData(); }

    // Builds the battle scene of `level` (fixture folder under tests/fixtures/battle
    // searched before the assets, when given) and runs its eight loading steps, the
    // last of which calls GameStart.
    CGameScene* StartBattle(int level, const std::string& fixture = "") {
        auto& fu = eng::FileUtils::instance();
        if (!fixture.empty()) {
            fu.setAssetRoot(std::string(SQUADLINE_FIXTURES) + "/battle/" + fixture);
            fu.addSearchPath(SQUADLINE_ASSETS);
        }
        g_nMapChoose = level;
        Director()->runWithScene(CGameScene::scene());
        CGameScene* scene = CGameScene::GetRunning();
        while (scene && scene->GetLoadingStep() < CGameScene::kLoadingSteps)
            Director()->step();
        return scene;
    }
    static CGameAll* All() { return PeekGameAll(); }
    // Tears the battle down as leaving it would, so another can start in the same test.
    static void EndBattle() {
        Director()->reset();
        ClearLoadPic();
        DestroyGameData();
        eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    }

    // The live enemies and bosses, in the enemy layer's order.
    static std::vector<CEnemyNode*> Enemies() {
        std::vector<CEnemyNode*> out;
        if (CEnemyControl* c = PeekEnemyControl())
            for (auto& child : c->GetEnemyLayer()->getChildren())
                if (auto* e = dynamic_cast<CEnemyNode*>(child.get())) out.push_back(e);
        return out;
    }
    // An enemy of row `monster` (1-based) of the loaded enemy table, added to the enemy
    // layer at `at`; it creeps down one point every hundred seconds.
    static CEnemyNode* PutEnemy(int monster, eng::Vec2 at, float attack1 = 0.0f) {
        EnemyBorn row{};
        row.monster = monster;
        row.star = at;
        row.end1 = at + eng::Vec2(0.0f, -1000.0f);
        row.speed1 = 0.01f;
        row.MoveTime1 = 100000.0f;
        CEnemyNode* e =
            CEnemyNode::EnemyNode(row, *GetGameData()->GetEnemyAttRow(monster), eng::Vec2(), attack1);
        GetEnemyControl()->GetEnemyLayer()->addChild(e);
        return e;
    }

    // A touch through the real dispatcher, delivered on the next frame.
    static void TouchBegan(eng::Vec2 p, int id = 0) { Director()->injectTouchBegan(id, p); }
    static void TouchMoved(eng::Vec2 p, int id = 0) { Director()->injectTouchMoved(id, p); }
    static void TouchEnded(eng::Vec2 p, int id = 0) { Director()->injectTouchEnded(id, p); }

    RecordingBattleUi& Ui() { return m_ui; }

    testsupport::HeadlessEngine m_engine;
    std::string m_dataDir;
    RecordingBattleUi m_ui;
};
