#pragma once
// One player bullet: flies straight from where it was fired and lives in the
// battle's player-bullet batch, in world coordinates. The collision pass tests it
// and calls AttackTo on a hit; from then on it is spent.

#include "data/DataTypes.h"
#include "engine/scene/Sprite.h"

class CPlayerBulletSprite : public eng::Sprite {
public:
    // Creates a bullet on the first frame of picture ResId and adds it to the
    // player-bullet layer; nullptr without a battle. A picture with no frame draws
    // nothing but the bullet still hits.
    static CPlayerBulletSprite* PlayerBulletSprite(const sPlayerBulletAtt& row);

    // Launches it along angle (radians from straight up, clockwise) for 1000 points.
    void InitAttribute(const sPlayerBulletAtt& row, float angle);
    // The collision pass found an enemy: splash (Type 2), hit effect, gone next frame.
    void AttackTo();
    void BulletDead(float dt);

    const sPlayerBulletAtt& GetBulletAtt() const { return m_BulletAtt; }
    // Hit once already: every later pass skips it.
    bool IsAttacked() const { return m_bAttacked; }

private:
    CPlayerBulletSprite() = default;

    sPlayerBulletAtt m_BulletAtt{};
    bool m_bAttacked = false;
};
