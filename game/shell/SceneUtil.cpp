/*
 * Holds what the scenes share: freeing pictures and data, loading atlases, and wrapping content in
 * a plain scene. WrapInPlainScene makes the content the first child, which is where
 * RunningSceneContent looks for it.
 */
#include "shell/SceneUtil.h"

#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "shell/LoadPic.h"

void ReleaseGameState() {
    // Goes before the sprite frames, because its tables hold bare pointers to them.
    ClearLoadPic();
    DestroyGameData();
    DestroySaveData();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    eng::KeyValueStore::resetInstance();
}

void PurgeUnusedPictures() {
    // Frames go first, since a cached frame may still be using its texture.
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
    content->autorelease();
    plain->addChild(content);
    return plain;
}

eng::Node* RunningSceneContent() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // Null when no scene runs or the running one is empty, so callers must check.
    if (!running || running->getChildren().empty()) return nullptr;
    return running->getChildren().front().get();
}
