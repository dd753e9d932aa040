#pragma once
// The battlefield background: two copies of one ground picture taking turns to
// scroll down at g_fMapMoveSpeed, with four animated decorations riding on them.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class CGameMap : public eng::Layer {
public:
    static constexpr float kLoopHeight = 800.0f;

    static CGameMap* create();
    ~CGameMap() override;

    // A new scroll speed without a jump in the pictures' positions.
    void SetSpeed(float speed);
    // Restarts the endless loop at the current speed.
    void MapLoop();

    int GetMapKind() const { return m_nMapKind; }
    eng::Sprite* GetPicA() const { return m_pPicA; }
    eng::Sprite* GetPicB() const { return m_pPicB; }
    eng::Vec2 GetUpPoint() const { return m_ptUp; }
    eng::Vec2 GetDownPoint() const { return m_ptDown; }

private:
    CGameMap();
    void AddDecorations();

    int m_nMapKind = 1;
    eng::Vec2 m_ptUp;
    eng::Vec2 m_ptDown;
    eng::Sprite* m_pPicA = nullptr;
    eng::Sprite* m_pPicB = nullptr;
};

// The map, created on first use.
CGameMap* GetGameMap();
