/*
 * Wraps scene content in plain scenes and finds it again, and fills and empties the shared picture
 * caches. WrapInPlainScene and RunningSceneContent rely on one rule: the content is the plain
 * scene's first child. CShellScenes offers the menu, loading and battle scenes through
 * IShellScenes, so callers need only that interface.
 */
#include "shell/SceneUtil.h"

#include "data/GameData.h"
#include "data/Globals.h"
#include "ranking/DailyChallenge.h"
#include "engine/app/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "menus/ShellScenes.h"
#include "record/SaveData.h"
#include "shell/GameScene.h"
#include "shell/LoadPic.h"
#include "shell/LoadScene.h"
#include "shell/MenuScene.h"

namespace {
class CShellScenes final : public IShellScenes {
public:
    eng::Scene* MenuScene(bool back) override { return CMenuScene::scene(back); }
    eng::Scene* LoadScene() override { return CLoadScene::scene(); }
    eng::Scene* GameScene() override { return CGameScene::scene(); }
};
} // namespace

void InstallShellScenes() {
    // Static, because SetShellScenes is handed its address; repeated installs pass the same
    // object.
    static CShellScenes s_ShellScenes;
    SetShellScenes(&s_ShellScenes);
}

void ReleaseGameState() {
    GetDailyChallenge()->Reset();
    g_nRunFrameLimit = 0;
    ClearLoadPic();
    DestroyGameData();
    DestroySaveData();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    eng::KeyValueStore::resetInstance();
}

void PurgeUnusedPictures() {
    // Frames go first: a cached frame refers to its texture and would keep it in use.
    eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
    eng::TextureCache::instance().removeUnusedTextures();
}

void LoadAtlases(const char* const* plists, int count) {
    auto& cache = eng::SpriteFrameCache::instance();
    for (int i = 0; i < count; ++i)
        cache.addSpriteFramesWithFile(plists[i]);
}

eng::Scene* WrapInPlainScene(eng::Node* content) {
    eng::Scene* plain = eng::Scene::create();
    // Hands the reference from new to the pool; the plain scene's reference then keeps the content
    // alive.
    content->autorelease();
    plain->addChild(content);
    return plain;
}

eng::Node* RunningSceneContent() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running || running->getChildren().empty()) return nullptr;
    return running->getChildren().front().get();
}
