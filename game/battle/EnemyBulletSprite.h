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

    eng::Size GetSize() const { return eng::Size(m_fWidth, m_fHeight); }
    float GetSizeWidth() const { return m_fWidth; }
    float GetSizeHeight() const { return m_fHeight; }
    // How far a box bullet reaches beyond a member's radius (half its size); 0 for a round one.
    float GetHalfWidth() const { return m_fHalfWidth; }
    float GetHalfHeight() const { return m_fHalfHeight; }
    // The largest of those over every bullet made so far: a bound for a quick first test.
    static float GetMostHalfExtent() { return s_fMostHalfExtent; }
    int GetDamage() const { return m_nDamage; }
    bool IsRect() const { return m_bRect; }
    bool IsSpent() const { return m_bSpent; }
    int GetSpeed() const { return m_nSpeed; }
    float GetHeading() const { return m_fHeading; }
    // Seconds a moving bullet flies: 950 div MoveSpeed, at least 1 s.
    static float FlightTime(int moveSpeed);

private:
    CEnemyBulletSprite() = default;

    static float s_fMostHalfExtent;
    // Read by the collision pass for every bullet near the squad: kept together.
    bool m_bSpent = false;
    bool m_bRect = false;
    float m_fWidth = 0.0f, m_fHeight = 0.0f;
    float m_fHalfWidth = 0.0f, m_fHalfHeight = 0.0f;
    MonBullet m_Bullet{};
    int m_nPic = 0;
    int m_nDamage = 0;
    int m_nSpeed = 0;
    float m_fHeading = 0.0f;
};
