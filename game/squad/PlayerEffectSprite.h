#pragma once
// A muzzle flash: plays its effect's frames once at 0.1 s a frame, then removes
// itself. Enemy turrets use it too.

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class CPlayerEffectSprite : public eng::Sprite {
public:
    // n is the one-based effect number; the position is in the future parent's
    // coordinates and the caller adds the sprite. nullptr when effect n has no frame.
    static CPlayerEffectSprite* PlayerEffectSprite(int n, eng::Vec2 position);

    void ReMoveThis();

private:
    CPlayerEffectSprite() = default;
    bool init(int n, eng::Vec2 position);
};
