#pragma once
// The player's bomb: 18 bombs in six waves of three carpet the screen, each
// blasting every enemy near where it lands. One per battle, a child of the battle
// controller, hidden while idle.

#include "engine/scene/Node.h"

namespace eng {
class Sprite;
class SpriteBatchNode;
} // namespace eng

class CPlayerItemBomb : public eng::Node {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 6;
    static constexpr int kDamage = 20000;
    static constexpr float kBlastRadius = 70.0f;
    static constexpr float kShowTime = 5.0f;
    static constexpr float kWaveTick = 0.1f;

    static CPlayerItemBomb* PlayerItemBomb();
    ~CPlayerItemBomb() override;

    // Starts a bombing; ignored while one is under way.
    void StartShow();
    void UpdataShow(float dt);
    void ArriveCallBack(eng::Sprite* bomb);
    void ShowEnd(float dt);

    bool IsShowing() const { return m_bShow; }
    int GetWave() const { return m_nWave; }
    eng::Sprite* GetBomb(int column, int row) const;

private:
    CPlayerItemBomb() = default;
    bool init();

    bool m_bShow = false;
    eng::SpriteBatchNode* m_pBatch = nullptr;
    eng::Sprite* m_pBomb[kColumns][kRows] = {};
    int m_nWide = 160;
    int m_nHigh = 133;
    int m_nWave = 0;
};

// The bomb, created on first use.
CPlayerItemBomb* GetPlayerItemBomb();
// The bomb if one exists; never creates.
CPlayerItemBomb* PeekPlayerItemBomb();
