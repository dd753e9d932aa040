#include "shell/SceneUtil.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

void PurgeUnusedPictures() {
    eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
    eng::TextureCache::instance().removeUnusedTextures();
}

void LoadAtlases(const char* const* plists, int count) {
    auto& cache = eng::SpriteFrameCache::instance();
    for (int i = 0; i < count; ++i)
        cache.addSpriteFramesWithFile(plists[i]);
}
