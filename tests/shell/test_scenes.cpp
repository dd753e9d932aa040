/*
 * Steps the director frame by frame through the menu, battle and transition scenes and checks what
 * each has loaded or released at a given frame. A scene enters with an overlay on top, advances
 * its loading step once per frame and drops the overlay on the last step. The tests read this
 * through the running-scene pointers and shared globals such as g_bInGame and s_pLoadPic, so the
 * exact number of frames stepped before a check matters. The last two tests go through AppDelegate
 * instead and record the analytics calls in a sink.
 */
#include "ShellFixture.h"
#include "engine/base/Log.h"

#include "analytics/Umeng.h"
#include "audio/VoiceControl.h"
#include "data/Globals.h"
#include "record/RecordHooks.h"
#include "shell/AppDelegate.h"
#include "shell/GameScene.h"
#include "shell/LoadScene.h"
#include "shell/Loading.h"
#include "shell/MenuScene.h"
#include "widgets/NodeZelDialog.h"

#include <memory>

namespace {
// The overlay child of a scene, if it is still there.
CLoading* OverlayOf(eng::Node* scene) {
    // Loading removes the overlay when it finishes, so a null result here is how the tests
    // recognise a fully loaded scene.
    for (auto& c : scene->getChildren())
        if (auto* l = dynamic_cast<CLoading*>(c.get())) return l;
    return nullptr;
}

class SceneTest : public ShellFixture {};
} // namespace

TEST_F(SceneTest, ColdStartShowsTheLogoAndLoadsInTenFrames) {
    eng::ScopedLogCapture log;
    // The scene is already the running one when this returns; no frame has to be stepped before
    // the overlay can be examined.
    director()->runWithScene(CMenuScene::GetMenuScene());
    CMenuScene* menu = CMenuScene::GetRunning();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(g_bInGame);
    CLoading* overlay = OverlayOf(menu);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getZOrder(), 98);
    EXPECT_TRUE(overlay->GetLogoBack()->isVisible());
    EXPECT_TRUE(overlay->GetLogo()->isVisible());
    EXPECT_FALSE(overlay->GetLoadBack()->isVisible());
    EXPECT_FALSE(overlay->GetLoadPicture()->isVisible());

    // Nine frames must leave the overlay up. The tenth both brings the step to 10 and removes it,
    // so a load that finishes one frame early or late fails here.
    frames(9);
    EXPECT_EQ(menu->GetLoadingStep(), 9);
    EXPECT_NE(OverlayOf(menu), nullptr);
    frames(1);
    EXPECT_EQ(menu->GetLoadingStep(), 10);
    EXPECT_EQ(OverlayOf(menu), nullptr);
    // Loading never runs again.
    frames(5);
    EXPECT_EQ(menu->GetLoadingStep(), 10);
    EXPECT_EQ(audio().currentMusic(), "Sound/background1.mp3");
    // The picture cache and the tables are in place once loaded.
    ASSERT_NE(s_pLoadPic, nullptr);
    EXPECT_NE(s_pLoadPic->GetEffectFrame(4, 11), nullptr);
    // The menus load no pickup atlas by design: nothing to warn about.
    EXPECT_FALSE(log.contains("frames not loaded"));
}

TEST_F(SceneTest, BackFromBattleShowsTheLoadingPicture) {
    // Passing true marks a return from battle, which swaps the two overlay pairs: the logo and its
    // back are hidden, the loading picture and its back shown.
    director()->runWithScene(CMenuScene::scene(true));
    CMenuScene* menu = CMenuScene::GetRunning();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsGameBack());
    CLoading* overlay = OverlayOf(menu);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->GetLogoBack()->isVisible());
    EXPECT_FALSE(overlay->GetLogo()->isVisible());
    EXPECT_TRUE(overlay->GetLoadBack()->isVisible());
    EXPECT_TRUE(overlay->GetLoadPicture()->isVisible());
    frames(10);
    EXPECT_EQ(OverlayOf(menu), nullptr);
}

TEST_F(SceneTest, BattleLoadsInEightFramesWithEveryPictureVisible) {
    director()->runWithScene(CMenuScene::GetMenuScene());
    frames(10);
    g_nMapChoose = 3;
    director()->replaceScene(CGameScene::scene());
    // replaceScene only takes effect in the next step, and that frame does not count as a loading
    // step. The seven frames after it therefore give step 7, not 8.
    frames(1); // the switch
    CGameScene* game = CGameScene::GetRunning();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(g_bInGame);
    CLoading* overlay = OverlayOf(game);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getZOrder(), 99);
    EXPECT_TRUE(overlay->GetLogo()->isVisible());
    EXPECT_TRUE(overlay->GetLoadPicture()->isVisible());
    frames(7);
    EXPECT_EQ(game->GetLoadingStep(), 7);
    EXPECT_NE(OverlayOf(game), nullptr);
    frames(1);
    EXPECT_EQ(game->GetLoadingStep(), 8);
    EXPECT_EQ(OverlayOf(game), nullptr);
    EXPECT_EQ(audio().currentMusic(), "Sound/background2.mp3");
}

TEST_F(SceneTest, RetryPassesThroughTheTransitionSceneAndRebuildsEverySingleton) {
    g_nMapChoose = 1;
    director()->runWithScene(CGameScene::scene());
    frames(8);
    CLoadPic* firstPics = s_pLoadPic;
    ASSERT_NE(firstPics, nullptr);
    ASSERT_NE(CGameScene::GetRunning(), nullptr);

    // Changed while the old battle is still running, before the transition scene is created, so
    // the battle that follows starts with the new level already chosen.
    g_nMapChoose = 2; // next level
    director()->replaceScene(CLoadScene::scene());
    frames(1);
    // The outgoing battle is gone with its per-battle singletons.
    EXPECT_EQ(CGameScene::GetRunning(), nullptr);
    // This null is the evidence that the cache is rebuilt. Comparing the later pointer with
    // firstPics would prove nothing, because a new object may get the old address.
    EXPECT_EQ(s_pLoadPic, nullptr);
    // 0.11 s later the next battle scene replaces the transition scene.
    frames(6);
    EXPECT_EQ(CGameScene::GetRunning(), nullptr);
    // At sixty frames a second the six frames above make 0.1 s, just short of the 0.11 s delay;
    // the seventh reaches about 0.117 s and brings in the battle.
    frames(1);
    CGameScene* next = CGameScene::GetRunning();
    ASSERT_NE(next, nullptr);
    // The new battle has been entered but not yet stepped, so it needs its full eight frames from
    // here.
    EXPECT_EQ(next->GetLoadingStep(), 0);
    frames(8);
    EXPECT_NE(s_pLoadPic, nullptr);
    EXPECT_EQ(next->GetLoadingStep(), 8);
}

TEST_F(SceneTest, PictureCacheBuildsTheNamedFrameSequences) {
    director()->runWithScene(CGameScene::scene());
    frames(8);
    CLoadPic* pics = GetLoadPic();
    // kind is the number in the file name, one more than the index passed to the call:
    // ShowEffectOnce(4) uses the pictures EffO_5_1.png to EffO_5_12.png.
    struct Case {
        eng::Animate* animate;
        const char* pattern;
        int kind;
        int frames;
        float delay;
    } cases[] = {
        {pics->ShowEffectOnce(4, 0.05f), "EffO_%d_%d.png", 5, 12, 0.05f},
        {pics->ShowMonBullet(10), "BulletMon%d_%d.png", 11, 7, 0.1f},
        {pics->ShowItem(0), "GI_%d_%d.png", 1, 10, 0.1f},
        {pics->ShowBullet(4), "Bullet%d_%d.png", 5, 4, 0.1f},
    };
    for (auto& c : cases) {
        ASSERT_NE(c.animate, nullptr);
        eng::Animation* a = c.animate->getAnimation();
        // Fatal on a mismatch, because the loop below indexes the list up to this count.
        ASSERT_EQ(static_cast<int>(a->getFrames().size()), c.frames) << c.pattern;
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), c.delay);
        EXPECT_EQ(a->getLoops(), 1u);
        for (int f = 0; f < c.frames; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, c.pattern, c.kind, f + 1);
            // Compares pointers, so the animation must hold the very frame objects of the shared
            // cache, in file-name order.
            EXPECT_EQ(a->getFrames()[f].frame.get(),
                      eng::SpriteFrameCache::instance().getSpriteFrameByName(name))
                << name;
        }
    }
    // An index outside the known kinds, too high or negative, gives null and no empty animation,
    // so callers have to check the result.
    EXPECT_EQ(pics->ShowEffectOnce(25, 0.1f), nullptr);
    EXPECT_EQ(pics->ShowItem(-1), nullptr);
}

TEST_F(SceneTest, BackgroundAndForeground) {
    auto sink = std::make_shared<CRecordingAnalyticsSink>();
    // The sink goes in before the launch; otherwise the start call checked below would be missed.
    GetUmeng()->SetSink(sink);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    frames(10);
    // Only the prefix is compared, since rfind from position 0 can match nowhere but at the
    // beginning.
    EXPECT_EQ(sink->calls.front().rfind("start ", 0), 0u);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    // Stopped: no timer runs, so a toast asked for now waits for the return.
    GetNodeZelDialog()->Show(2);
    frames(3);
    EXPECT_FALSE(GetNodeZelDialog()->IsShown());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
    // The request made in the background was kept, not dropped, and shows once the timers run
    // again.
    frames(2);
    EXPECT_TRUE(GetNodeZelDialog()->IsShown());

    // With the music switch off the volume stays at 0 on return.
    GetVoiceControl()->SetMusicIsOpen(false);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    g_bgMusic[0] = 1;
    // The first entry is compared with itself because its text after the prefix is not fixed here.
    // What this checks is that exactly four calls follow it, in this order, with the music switch
    // making no difference.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{sink->calls[0], "background", "foreground", "background",
                                                     "foreground"}));
    GetUmeng()->SetSink(nullptr);
}

TEST_F(SceneTest, QuittingThroughTheRecordEndsTheDirectorAfterTheAnalyticsEnd) {
    auto sink = std::make_shared<CRecordingAnalyticsSink>();
    GetUmeng()->SetSink(sink);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    frames(10);
    EXPECT_FALSE(director()->isEnded());
    // Quitting takes effect inside this call: no frame is stepped before the director is checked.
    GetSaveData()->menuCloseCallback(nullptr);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(sink->calls.back(), "end");
    GetUmeng()->SetSink(nullptr);
    SetRecordHooks(nullptr);
}
