#pragma once
// One bullet of the weapon preview: flies 1000 points along its angle at the row's
// speed, turned to its heading, and removes itself at the end of the flight.

#include "data/DataTypes.h"
#include "engine/scene/Sprite.h"

class CMenuShowBulletSprite : public eng::Sprite {
public:
    static constexpr float kFlight = 1000.0f;

    static CMenuShowBulletSprite* MenuShowBulletSprite(const sPlayerBulletAtt& row);

    void InitAttribute(const sPlayerBulletAtt& row, float angle);
    void BulletDead(float dt);
    // Nothing is hit in the preview.
    void AttackTo() {}

private:
    CMenuShowBulletSprite() = default;

    sPlayerBulletAtt m_Row{};
};
