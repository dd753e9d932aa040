/*
 * Builds the main menu in stages: the constructor puts up the loading overlay and schedules
 * UpdataLoading, whose successive calls load pictures, data, panels and music in a fixed order.
 * The last step stops the timer, takes the overlay away and finishes the panels according to
 * m_bGameBack. The menu made through GetMenuScene is remembered in two file-level pointers, which
 * its destructor clears so that a later call builds a new one.
 */
#include "shell/MenuScene.h"

#include "audio/VoiceControl.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/app/Director.h"
#include "ranking/DailyChallenge.h"
#include "record/SaveData.h"
#include "shell/LoadPic.h"
#include "shell/Loading.h"
#include "shell/MenuPanels.h"
#include "shell/SceneUtil.h"

#include <string>

namespace {
// The plain scene around the menu scene built at launch; not owned.
eng::Scene* s_pMenuSceneHolder = nullptr;
CMenuScene* s_pLaunchMenuScene = nullptr;

constexpr float kLoadInterval = 0.01f;

constexpr const char* kMenuAtlases[] = {
    "plist/EffectOnce.plist", "plist/MenuUi.plist", "plist/MenuMo.plist", "plist/Bullet.plist",
    "plist/BulletMon.plist",  "plist/Enemy.plist",  "plist/Public.plist"};
constexpr const char* kArmatureFiles[] = {
    "act/zhujue1",     "act/zhujue2",    "act/zhujue3",    "act/zhujue4",     "act/zhujue5",
    "act/fushou_dian", "act/fushou_pen", "act/fushou_huo", "act/fushou_juji", "act/fushou_jiqiang"};
} // namespace

eng::Scene* CMenuScene::GetMenuScene() {
    if (!s_pMenuSceneHolder) {
        s_pMenuSceneHolder = scene(false);
        // The unchecked cast relies on WrapInPlainScene having added the menu as the first child.
        s_pLaunchMenuScene = static_cast<CMenuScene*>(s_pMenuSceneHolder->getChildren().front().get());
    }
    return s_pMenuSceneHolder;
}

eng::Scene* CMenuScene::scene(bool back) {
    auto* menu = new CMenuScene();
    // Has to follow construction, because the constructor resets the flag and shows the logo.
    if (back) menu->SetGameBack();
    return WrapInPlainScene(menu);
}

CMenuScene* CMenuScene::GetRunning() {
    return RunningSceneContentAs<CMenuScene>();
}

CMenuScene::CMenuScene() {
    g_bInGame = false;
    InstallShellScenes();
    // Back from the daily challenge: the player's own record again.
    GetDailyChallenge()->End();
    m_bGameBack = false;
    addChild(GetLoading(), 98);
    GetLoading()->ShowLogo();
    // Undoes a time scale left by an earlier scene, which the director's scheduler would otherwise
    // carry over.
    eng::Director::getInstance()->getScheduler().setTimeScale(1.0f);
    schedule(&CMenuScene::UpdataLoading, kLoadInterval);
}

CMenuScene::~CMenuScene() {
    ClearLoadPic();
    DestroyGameData();
    GetVoiceControl()->CleatVoice();
    // Another menu scene may go while the launch one lives, so the pointers are cleared only by
    // the menu they refer to.
    if (s_pLaunchMenuScene == this) {
        s_pLaunchMenuScene = nullptr;
        s_pMenuSceneHolder = nullptr;
    }
    removeAllChildren(true);
}

void CMenuScene::SetGameBack() {
    m_bGameBack = true;
    GetLoading()->ShowLoading();
    // Already scheduled: only the interval changes.
    schedule(&CMenuScene::UpdataLoading, kLoadInterval);
}

void CMenuScene::UpdataLoading(float) {
    // The counter moves on before the step runs, so GetLoadingStep gives the next step: 4 while
    // step 3 loads the atlases, 10 after the finish.
    int step = m_nLoadStep++;
    switch (step) {
    case 0:
        PurgeUnusedPictures();
        break;
    case 1:
        GetSaveData();
        break;
    case 2:
        GetGameData();
        break;
    case 3:
        LoadAtlases(kMenuAtlases, static_cast<int>(std::size(kMenuAtlases)));
        break;
    case 4:
        GetLoadPic()->ZelLoading();
        break;
    case 5:
        for (const char* stem : kArmatureFiles) {
            // The stem act/zhujue1 gives act/zhujue1.png, act/zhujue1.plist and
            // act/zhujue1.ExportJson.
            std::string s = stem;
            eng::ArmatureDataManager::instance().addArmatureFileInfo(s + ".png", s + ".plist",
                                                                     s + ".ExportJson");
        }
        break;
    case 6:
        AddPanels();
        break;
    case 7:
        break;
    case 8:
        GetVoiceControl()->LoadMenu();
        GetVoiceControl()->ShowMenuBackMusic();
        break;
    case 9:
        FinishLoading();
        break;
    default:
        break; // every step has run
    }
}

void CMenuScene::AddPanels() {
    AddMenuPanels(this);
}

void CMenuScene::FinishLoading() {
    unschedule(&CMenuScene::UpdataLoading);
    GetLoading()->removeFromParent(true);
    FinishMenuPanels(this, m_bGameBack);
}
