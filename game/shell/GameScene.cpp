#include "shell/GameScene.h"

#include "audio/GameVoice.h"
#include "battle_ui/GameUi.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "ranking/DailyChallenge.h"
#include "record/SaveData.h"
#include "shell/BattleLayers.h"
#include "shell/BattleSceneHook.h"
#include "shell/LoadPic.h"
#include "shell/Loading.h"
#include "shell/SceneUtil.h"

#include <iterator>

namespace {
constexpr float kLoadInterval = 0.01f;
constexpr const char* kUiAtlas[] = {"plist/GameUi.plist"};
constexpr const char* kBattleAtlases[] = {"plist/EffectOnce.plist", "plist/Enemy.plist",
                                          "plist/BulletMon.plist",  "plist/Bullet.plist",
                                          "plist/GameItem.plist",   "plist/Public.plist"};
} // namespace

eng::Scene* CGameScene::scene() {
    return WrapInPlainScene(new CGameScene());
}

CGameScene* CGameScene::GetRunning() {
    return RunningSceneContentAs<CGameScene>();
}

CGameScene::CGameScene() {
    g_bInGame = true;
    InstallShellScenes();
    // The daily challenge puts its ticket's record in play before anything reads it.
    GetDailyChallenge()->OnBattleScene();
    // The battle's seed is drawn here; a replay also starts counting frames here.
    AnnounceBattleScene();
    // A ranked run ends at its frame limit, counted in steps from this scene as
    // its replay counts them, so a pause or the background does not stop it.
    if (g_nRunFrameLimit > 0) {
        eng::Director* d = eng::Director::getInstance();
        const uint64_t end = d->getTotalFrames() + g_nRunFrameLimit;
        m_nLimitHook = d->addFrameStartHook([end] {
            if (eng::Director::getInstance()->getTotalFrames() != end) return;
            if (CGameUi* hud = PeekGameUi()) hud->EndRun();
        });
    }
    // A fresh overlay (the previous scene removed its own). Neither picture set is
    // chosen, so the loading picture, added last, shows over the logo.
    addChild(GetLoading(), 99);
    eng::Director::getInstance()->getScheduler().setTimeScale(1.0f);
    schedule(&CGameScene::UpdataLoading, kLoadInterval);
}

CGameScene::~CGameScene() {
    if (m_nLimitHook) eng::Director::getInstance()->removeFrameStartHook(m_nLimitHook);
    ClearLoadPic();
    DestroyGameData();
    removeAllChildren(true);
}

void CGameScene::UpdataLoading(float) {
    // The first call runs step 0; after the last one m_nLoadStep equals kLoadingSteps.
    int step = m_nLoadStep++;
    switch (step) {
    case 0:
        PurgeUnusedPictures();
        break;
    case 1:
        LoadAtlases(kUiAtlas, 1);
        break;
    case 2:
        LoadAtlases(kBattleAtlases, static_cast<int>(std::size(kBattleAtlases)));
        break;
    case 3:
        GetSaveData();
        GetGameData();
        break;
    case 4:
        GetLoadPic()->ZelLoading();
        break;
    case 5:
        AddBattleLayers(this);
        break;
    case 6:
        addChild(GetGameVoice(), 1);
        break;
    case 7:
        unschedule(&CGameScene::UpdataLoading);
        GetLoading()->removeFromParent(true);
        StartBattle(this);
        break;
    default:
        break;
    }
}
