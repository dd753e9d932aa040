#pragma once
// One enemy bullet in the controller's enemy-bullet layer: flies straight for a
// time that depends on its speed, or stands for DeadTime, and is removed then or
// on the frame after a hit.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class CEnemyBulletSprite : public eng::Sprite {
public:
    // Flight distance of a moving bullet, points.
    static constexpr float kFlight = 950.0f;

    // Creates the bullet in the enemy-bullet layer at `position` (the layer's
    // coordinates, the screen's) flying in `direction` (radians from straight up,
    // clockwise). A picture kind with no frame keeps the bullet, hidden, for its
    // hit test (logged once per kind). nullptr without a battle or its atlas.
    static CEnemyBulletSprite* EnemyBulletSprite(const MonBullet& part, float direction, eng::Vec2 position,
                                                 char mode);

    void InitAttribute(const MonBullet& part, float direction);
    // The bullet has hit: it takes no further part and leaves on the next tick.
    void AttackTo();
    void BulletDead(float dt);

    eng::Size GetSize() const {
        return eng::Size(static_cast<float>(m_Bullet.Wide), static_cast<float>(m_Bullet.High));
    }
    int GetDamage() const { return m_nDamage; }
    bool IsRect() const { return m_bRect; }
    bool IsSpent() const { return m_bSpent; }
    int GetSpeed() const { return m_nSpeed; }
    float GetHeading() const { return m_fHeading; }
    // Seconds a moving bullet flies: 950 div MoveSpeed, at least 1 s.
    static float FlightTime(int moveSpeed);

private:
    CEnemyBulletSprite() = default;

    MonBullet m_Bullet{};
    int m_nPic = 0;
    int m_nDamage = 0;
    int m_nSpeed = 0;
    float m_fHeading = 0.0f;
    bool m_bRect = false;
    bool m_bSpent = false;
};
