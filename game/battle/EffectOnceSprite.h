#pragma once
// A fire-and-forget animation (explosion, hit spark, healing glow) in the
// battle controller's effect layer: plays its kind's frames once and removes itself.

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class CEffectOnceSprite : public eng::Sprite {
public:
    // Kind is 1-based as in the frame names "EffO_%d_%d.png". Adds the effect to
    // the effect layer and returns it; nullptr (logged once per kind) when the kind
    // has no frame or there is no battle controller.
    static CEffectOnceSprite* EffectOnceSprite(int kind, eng::Vec2 position, float scale);

    void InitAttribute();
    void ReMoveThis();

private:
    CEffectOnceSprite() = default;
    int m_nKind = 0;
};
