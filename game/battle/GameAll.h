#pragma once
// The battle controller: one layer per battle scene. Builds the battlefield's
// layer stack, runs the periodic passes (collisions every 0.03 s, pickups and the
// buff countdown every 0.1 s), owns the four timed buffs including the sprint,
// and pauses or resumes the whole battle.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {
class Node;
class SpriteBatchNode;
} // namespace eng

class CEnemyBulletSprite;
class CEnemyNode;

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
    static constexpr float kSprintImpact = 170.0f;
    static constexpr int kKill = 99999999;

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
    // A boss has been announced or is on the field.
    bool IsBossFight() const;
    // The hero's position; false when there is no hero.
    static bool GetHeroPosition(eng::Vec2& out);

    // Collision passes, in the order UpdataAttackAll runs them.
    void EnemyBulletAttack();
    void PlayerBulletAttack();
    void PlayerImpactEnemy();
    void EnemyLaserAttack();
    // The first enemy in layer order within reach of `point`; true when one was hit.
    bool EnemyBeAttack(eng::Vec2 point, float radius, int damage);

    // Area damage and target search for guns, bombs and bomb planes.
    void PlayerAttackRange(eng::Vec2 center, float radius, int damage);
    void PlayerAttackRange(const eng::Rect& rect, int damage);
    void EnemyAttackRange(eng::Vec2 center, float radius, int damage);
    void AttackEnemyById(unsigned id, int damage);
    // Object number of the nearest enemy on screen (or above `point`), 0 for none.
    unsigned FineNearest(eng::Vec2 point, bool aheadOnly);
    // World position of that enemy while it is still in the search area, else (0, 0).
    eng::Vec2 FineEnemyHave(unsigned id, eng::Vec2 point, bool aheadOnly);
    // Kills every enemy that is not a boss.
    void ClearAllEnemy();

    // Point a is within reach r of point b (a strict distance, r = 0 reaches nothing).
    // Inline: the hit passes call it some ten thousand times a pass.
    static bool IsInReach(eng::Vec2 a, eng::Vec2 b, float r) {
        float dx = a.x - b.x, dy = a.y - b.y;
        if (std::fabs(dx) > r || std::fabs(dy) > r) return false;
        return dx * dx + dy * dy < r * r;
    }
    // x <= p.x <= x + w and y <= p.y <= y + h.
    static bool RectContains(float x, float y, float w, float h, eng::Vec2 p) {
        return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h;
    }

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
    // The enemy layer sorted into layer order and copied, with world positions, into
    // m_vecEnemy; false without a spawner.
    bool SortEnemies();
    // EnemyBeAttack over m_vecEnemy as SortEnemies left it.
    bool HitFirstEnemy(eng::Vec2 point, float radius, int damage);
    // The same over the enemies of one grid cell (indices into m_vecEnemy, ascending).
    bool HitFirstEnemyOf(const uint32_t* index, size_t count, eng::Vec2 point, float radius, int damage);
    // Buckets m_vecEnemy for bullets of reach up to `radius`; false when a position is too
    // far out or not finite to bucket, and the bullets then try every enemy.
    bool BuildEnemyGrid(float radius);

    struct sEnemyAt {
        CEnemyNode* enemy;
        eng::Vec2 pos;
        float radius;
    };
    struct sBulletAt {
        eng::Node* bullet;
        eng::Vec2 pos;
    };
    // Enemy bullets of one collision pass, a list per field with each one's place in the
    // layer; sized to the layer in whole groups of four and filled by index.
    struct sShots {
        std::vector<CEnemyBulletSprite*> bullet;
        std::vector<float> x, y, width, height;
        std::vector<int32_t> rect; // -1 for a box bullet, 0 for a round one
        std::vector<uint32_t> layer;
        void Reserve(size_t n);
        void Put(size_t k, uint32_t place, CEnemyBulletSprite* b, eng::Vec2 at);
        // Fills the rest of the last group of four with bullets no test can pass.
        void Pad(size_t count);
    };
    // m_vecEnemy bucketed by where a bullet can reach each enemy from: every cell lists,
    // in layer order, the enemies a bullet inside it may touch.
    struct sEnemyGrid {
        static constexpr int kColumns = 8;
        static constexpr int kRows = 10;
        static constexpr float kCellWidth = 60.0f;
        static constexpr float kCellHeight = 80.0f;
        unsigned stamp = 0; // the m_vecEnemy it was built from
        std::vector<uint32_t> start; // kColumns * kRows + 1 offsets into index
        std::vector<uint32_t> index;
        std::vector<uint16_t> box; // per enemy: first and last column, first and last row
        static int Column(float x);
        static int Row(float y);
    };
    // Scratch lists the passes reuse, so a steady frame allocates nothing.
    std::vector<sEnemyAt> m_vecEnemy;
    unsigned m_nEnemyStamp = 0; // counts the rebuilds of m_vecEnemy
    std::vector<sBulletAt> m_vecBullet;
    sShots m_shots;    // those that can reach the squad's box
    sShots m_allShots; // every one, when a member stands outside the box
    std::vector<float> m_shotX, m_shotY; // every bullet's position, for the first test
    sEnemyGrid m_grid;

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
