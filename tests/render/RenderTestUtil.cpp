/*
 * Empties the engine's shared registries from holder to held: autoreleased objects first, then
 * armature data, sprite frames and, last, the textures they use.
 */
#include "RenderTestUtil.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace rt {

void resetCaches() {
    eng::AutoreleasePool::instance().drain();
    eng::ArmatureDataManager::instance().removeAll();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
}

} // namespace rt
