/*
 * Sets up the design area, record hooks and frame interval, then runs the first scene: a battle
 * when a start level was given, the menus otherwise. Going to the background also silences the
 * music and pauses a running battle; coming back restarts the animation but leaves the battle
 * paused.
 */
#include "shell/AppDelegate.h"

#include "analytics/Umeng.h"
#include "audio/VoiceControl.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "shell/BattleLayers.h"
#include "shell/GameScene.h"
#include "shell/MenuScene.h"
#include "shell/ShellRecordHooks.h"
#include "shell/ZelFunc.h"

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // The host has already attached its view; the design area is stretched
    // over the whole window in both directions.
    director->setDesignResolutionSize(480, 800);
    SetRecordHooks(std::make_unique<CShellRecordHooks>());
    GetUmeng()->Init(0);
    director->setAnimationInterval(1.0 / 60.0);
    GetZelFunc()->Init();
    if (m_nStartLevel >= 0) {
        // Stored before the scene is built, so the level is already set for whatever the scene
        // creates.
        g_nMapChoose = m_nStartLevel;
        director->runWithScene(CGameScene::scene());
    } else {
        director->runWithScene(CMenuScene::GetMenuScene());
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::instance().setBackgroundMusicVolume(0.0f);
    GetUmeng()->Init(1);
    if (g_bInGame) PauseBattleForBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    // Without g_bgMusic[0] the music stays silent after coming back.
    eng::AudioEngine::instance().setBackgroundMusicVolume(g_bgMusic[0] ? 1.0f : 0.0f);
    GetUmeng()->Init(2);
}
