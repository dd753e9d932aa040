#pragma once
// The engine as a scene test needs it: the runtime asset tree as the asset root, a
// fresh data folder as the writable path, silent audio and a clean director.

#include "TestSupport.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>
#include <string>

namespace testsupport {

// What a built asset tree always holds; a tree without it is not built yet.
inline bool IsBuiltAssetTree(const std::string& assets) {
    return std::filesystem::exists(assets + "/plist/Public.plist");
}

class HeadlessEngine {
public:
    // False when `assets` is not a built asset tree (the caller skips its test).
    bool SetUp(const std::string& assets) {
        auto& fu = eng::FileUtils::instance();
        fu.setAssetRoot(assets);
        fu.setWritablePath(m_data.path());
        eng::KeyValueStore::resetInstance();
        eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
        eng::Director::getInstance()->reset();
        return IsBuiltAssetTree(assets);
    }
    // After the game's own clean-up: forgets every picture and the store.
    void TearDown() {
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        eng::KeyValueStore::resetInstance();
    }
    const std::string& dataDir() const { return m_data.path(); }

private:
    TempDir m_data;
};

// The running scene drawn once at 480 x 800 by the software renderer and saved as a
// PNG (review shots); false when there is no scene or the file is not written.
inline bool SaveShotOfRunningScene(const std::string& path) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto r = eng::SdlRenderer::createOffscreen(480, 800);
    if (!scene || !r) return false;
    r->beginFrame();
    r->clear({0, 0, 0, 255});
    scene->visit(*r, eng::Affine::identity());
    r->endFrame();
    return r->saveScreenshot(path);
}

} // namespace testsupport
