#pragma once
// One line of a volley: a child of its turret that emits BulletAmount bullets
// from one spawn point, one every BulletInterval, turning each next bullet by
// BulletAngle, then removes itself.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class CEnemyBulletQueue : public eng::Node {
public:
    static CEnemyBulletQueue* create();

    // spawnPoint is relative to the turret's anchor, in world orientation.
    void InitQueue(const MonBullet& part, eng::Vec2 spawnPoint, float direction);
    void UpdataInterval(float dt);

    int GetRemaining() const { return m_nRemain; }
    float GetDirection() const { return m_fDirection; }
    eng::Vec2 GetSpawn() const { return m_ptSpawn; }
    const MonBullet& GetBullet() const { return m_Bullet; }

private:
    CEnemyBulletQueue() = default;

    MonBullet m_Bullet{};
    eng::Vec2 m_ptSpawn;
    float m_fDirection = 0.0f;
    int m_nRemain = 0;
};
