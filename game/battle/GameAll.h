#pragma once
// The battle controller: one layer per battle scene. Builds the battlefield's
// layer stack, runs the periodic passes (collisions every 0.03 s, pickups and the
// buff countdown every 0.1 s), owns the four timed buffs including the sprint,
// and pauses or resumes the whole battle.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <vector>

namespace eng {
class Node;
class SpriteBatchNode;
} // namespace eng

class CGameAll : public eng::Layer {
public:
    static constexpr int kBuffDouble = 1104;
    static constexpr int kBuffMagnet = 1105;
    static constexpr int kBuffSprint = 1106;
    static constexpr int kBuffShield = 1107;
    static constexpr float kItemRange = 130.0f;
    static constexpr float kItemRangeFar = 1200.0f;
    static constexpr float kBuffTime = 5.0f;
    static constexpr float kSprintTime = 15.0f;
    static constexpr float kSprintJump = 0.3f;
    static constexpr float kSprintSpeed = 200.0f;

    static CGameAll* create();
    ~CGameAll() override;

    // Starts the spawner, the hero and the partners.
    void GameStart();
    void PauseGame(bool pause);
    bool IsPause() const { return m_bPause; }

    // Starts or refreshes buff 1104..1107; false when refused.
    bool AddBuffer(int buff);
    void SetBuff(int buff, bool on);
    bool IsPlayerGod() const { return m_bShield || m_bSprint; }
    // Heals the hero, then every partner, by percent of their maximum life.
    void AddHp(float percent);
    // True while a pickup is left on the field.
    bool IsHaveStar() const;

    // Passes.
    void UpdataAttackAll(float dt);
    void UpdataGetItem(float dt);
    void UpdataBuffer(float dt);
    void UpdataSprint(float dt);
    // Pickup collection (UpdataGetItem): cages the hero reaches, pickups in the radius.
    void GetItemNode();
    void GetItemSprite();
    // Every pickup and cage re-aims its drift at the new ground speed.
    void ChangeItemSpeed();

    // Remaining time of a buff (1104..1107), 0 for other numbers.
    float GetBuffTime(int buff) const;
    float GetAttackBei() const { return m_fAttackBei; }
    float GetItemRange() const { return m_fItemRange; }
    bool IsSprint() const { return m_bSprint; }
    bool IsShield() const { return m_bShield; }

    // The layers other modules put their sprites into.
    eng::SpriteBatchNode* GetEnemyBulletLayer() const { return m_pEnemyBulletLayer; }
    eng::SpriteBatchNode* GetPlayerBulletLayer() const { return m_pPlayerBulletLayer; }
    eng::SpriteBatchNode* GetEffectLayer() const { return m_pEffectLayer; }
    eng::Node* GetItemLayer() const { return m_pItemLayer; }
    eng::SpriteBatchNode* GetItemSpriteLayer() const { return m_pItemSpriteLayer; }
    eng::Node* GetGoldLayer() const { return m_pGoldLayer; }

private:
    CGameAll();
    static eng::SpriteBatchNode* CreateBatch(const char* texture);
    // Pauses or resumes every node under `node`, children before their parent.
    static void SetArrayPause(eng::Node* node, bool pause);
    int BuffSlot(int buff) const;
    void StartSprint();
    void EndSprint();

    eng::SpriteBatchNode* m_pEnemyBulletLayer = nullptr;
    eng::SpriteBatchNode* m_pPlayerBulletLayer = nullptr;
    eng::SpriteBatchNode* m_pEffectLayer = nullptr;
    eng::Node* m_pItemLayer = nullptr;
    eng::SpriteBatchNode* m_pItemSpriteLayer = nullptr;
    eng::Node* m_pGoldLayer = nullptr;

    float m_fBuffTime[4] = {0, 0, 0, 0}; // 1104, 1105, 1106, 1107
    bool m_bPause = false;
    float m_fAttackBei = 1.0f;
    float m_fItemRange = kItemRange;
    bool m_bSprint = false;
    bool m_bShield = false;
    std::vector<eng::RefPtr<eng::Node>> m_vecItemScratch;
};

// The controller, created on first use.
CGameAll* GetGameAll();
// The controller if one exists; never creates (destructors, teardown).
CGameAll* PeekGameAll();
