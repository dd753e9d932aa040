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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// The running scene drawn once at 480 x 800 by the software renderer; nullptr when
// there is no scene.
inline std::unique_ptr<eng::SdlRenderer> DrawRunningScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto r = eng::SdlRenderer::createOffscreen(480, 800);
    if (!scene || !r) return nullptr;
    r->beginFrame();
    r->clear({0, 0, 0, 255});
    scene->visit(*r, eng::Affine::identity());
    r->endFrame();
    return r;
}

// The running scene's pixels (RGBA32, row 0 at the top of the screen).
using Pixels = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
inline Pixels ReadRunningScene() {
    auto r = DrawRunningScene();
    return Pixels(r ? r->readPixels() : nullptr, SDL_FreeSurface);
}

// What a node adds to the running scene: the pixels that change when it is hidden.
struct Drawn {
    int pixels = 0;    // how many change
    eng::Rect box;     // their bounds in design points (y up)
    eng::Vec2 centre;  // their centre, each weighted by how much it changed
    float rgb[3] = {}; // their mean colour as drawn, 0..255
};
inline Drawn DrawnBy(eng::Node* node) {
    Drawn out;
    const bool wasVisible = node->isVisible();
    node->setVisible(true);
    Pixels with = ReadRunningScene();
    node->setVisible(false);
    Pixels without = ReadRunningScene();
    node->setVisible(wasVisible);
    if (!with || !without) return out;
    int x0 = with->w, y0 = with->h, x1 = -1, y1 = -1;
    double sum = 0.0, sx = 0.0, sy = 0.0;
    for (int y = 0; y < with->h; ++y) {
        const auto* a = static_cast<const uint8_t*>(with->pixels) + y * with->pitch;
        const auto* b = static_cast<const uint8_t*>(without->pixels) + y * without->pitch;
        for (int x = 0; x < with->w; ++x) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(a[x * 4 + c] - b[x * 4 + c]);
            if (d < 24) continue; // rounding and the faintest fringe
            ++out.pixels;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            for (int c = 0; c < 3; ++c)
                out.rgb[c] += a[x * 4 + c];
            sum += d;
            sx += d * (x + 0.5);
            sy += d * (with->h - y - 0.5);
        }
    }
    if (out.pixels == 0) return out;
    for (float& c : out.rgb)
        c /= static_cast<float>(out.pixels);
    out.box = eng::Rect(static_cast<float>(x0), static_cast<float>(with->h - 1 - y1),
                        static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1));
    out.centre = eng::Vec2(static_cast<float>(sx / sum), static_cast<float>(sy / sum));
    return out;
}

// The running scene saved as a PNG (review shots); false when there is no scene or
// the file is not written.
inline bool SaveShotOfRunningScene(const std::string& path) {
    auto r = DrawRunningScene();
    return r && r->saveScreenshot(path);
}

} // namespace testsupport
