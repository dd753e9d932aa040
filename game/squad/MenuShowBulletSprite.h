#pragma once
// One bullet of the weapon preview: flies 1000 points along its angle at the row's
// speed, turned to its heading, and leaves its batch at the end of the flight.
// The preview keeps its bullets and fires them again, so a steady preview makes
// no heap allocation: the flight is stepped here, frame by frame, as a MoveBy
// and a one-shot timer of the same length would be.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class CMenuShowBulletSprite : public eng::Sprite {
public:
    static constexpr float kFlight = 1000.0f;

    static CMenuShowBulletSprite* MenuShowBulletSprite(const sPlayerBulletAtt& row);

    // Turns the bullet and starts its flight from where it stands; the first
    // step comes with the next frame.
    void InitAttribute(const sPlayerBulletAtt& row, float angle);
    // One frame of flight. At the end of the flight the bullet leaves its batch
    // and this returns false.
    bool UpdataFly(float dt);
    void BulletDead(float dt);
    // Nothing is hit in the preview.
    void AttackTo() {}

    bool IsFlying() const { return m_bFlying; }

private:
    CMenuShowBulletSprite() = default;

    sPlayerBulletAtt m_Row{};
    eng::Vec2 m_ptStart;
    eng::Vec2 m_ptPrevious;
    eng::Vec2 m_ptDelta;
    double m_dElapsed = 0;
    float m_fTime = 0.0f;
    bool m_bFlying = false;
};
