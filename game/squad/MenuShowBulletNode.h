#pragma once
// One burst of the weapon preview: AmountSmall bullets along one line, one every
// IntervalSmall, the first one interval after the volley; done one interval after
// its last bullet. The preview keeps its bursts and starts them again; a burst
// counts its own time, as a timer of the same interval would, and takes its
// bullets from the preview.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class CMenuShowBullet;

class CMenuShowBulletNode : public eng::Node {
public:
    static CMenuShowBulletNode* create();

    // Starts the burst; it counts from the next frame. `show` fires the bullets
    // and is the muzzle.
    void InitQueue(const sPlayerBulletAtt& row, eng::Vec2 offset, float angle, CMenuShowBullet* show);
    // One frame of the burst: false once it is done.
    bool UpdataQueue(float dt);
    // One bullet, or the end of the burst (false).
    bool UpdataAttackScatter(float dt);

    int GetRemain() const { return m_nRemain; }
    bool IsRunning() const { return m_bRunning; }

private:
    CMenuShowBulletNode() = default;

    sPlayerBulletAtt m_Row{};
    int m_nRemain = 0;
    eng::Vec2 m_ptOffset;
    float m_fAngle = 0.0f;
    double m_dElapsed = 0;
    bool m_bRunning = false;
    CMenuShowBullet* m_pShow = nullptr;
};
