// CGameAll: every hit test and damage rule of a battle.

#include "battle/BossNode.h"
#include "battle/EffectOnceSprite.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyControl.h"
#include "battle/EnemyNode.h"
#include "battle/EnemyTurret.h"
#include "battle/GameAll.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerBulletSprite.h"
#include "squad/PlayerNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr float kTop = 800.0f;
constexpr float kWidth = 480.0f;
constexpr float kSearchStart = 1000.0f;

// The search area: the screen, or the part of it above `point`.
bool InSearch(eng::Vec2 p, eng::Vec2 point, bool aheadOnly) {
    float y0 = aheadOnly ? point.y : 0.0f;
    float h = aheadOnly ? kTop - point.y : kTop;
    return CGameAll::RectContains(0.0f, y0, kWidth, h, p);
}
} // namespace

bool CGameAll::GetHeroPosition(eng::Vec2& out) {
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return false;
    out = hero->getPosition();
    return true;
}

bool CGameAll::IsBossFight() const {
    CEnemyControl* spawner = PeekEnemyControl();
    return spawner && spawner->IsBoss();
}

bool CGameAll::SortEnemies() {
    m_vecEnemy.clear();
    ++m_nEnemyStamp;
    CEnemyControl* spawner = PeekEnemyControl();
    if (!spawner) return false;
    eng::Node* layer = spawner->GetEnemyLayer();
    // Layer order is draw order, the same in a windowed and a headless run.
    layer->sortAllChildren();
    eng::Affine world = layer->nodeToWorldTransform();
    for (const auto& child : layer->getChildren()) {
        auto* enemy = static_cast<CEnemyNode*>(child.get());
        m_vecEnemy.push_back({enemy, world.apply(enemy->getPosition()), enemy->GetRadius()});
    }
    return true;
}

namespace {
// Bucketing and box tests leave this much room around every reach, far more than the
// rounding of the exact tests at battlefield coordinates.
constexpr float kSlack = 1.0f;
// Beyond this a position is not bucketed (the cells' rounding is no longer small).
constexpr float kFar = 100000.0f;

bool Near(float v) {
    return std::fabs(v) < kFar; // false for NaN and infinities as well
}

// A box around every member of the squad, widened by the largest radius.
struct sSquadBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, r = 0;
    bool valid = true, empty = true;
    void Add(eng::Vec2 p, float radius) {
        if (!Near(p.x) || !Near(p.y) || !Near(radius)) valid = false;
        if (!valid) return;
        const float ar = std::fabs(radius);
        if (empty) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            r = ar;
            empty = false;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
        r = std::max(r, ar);
    }
    bool Holds(eng::Vec2 p, float radius) const {
        return valid && !empty && std::fabs(radius) <= r && x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
    }
};
} // namespace

namespace {
// Four lanes of the same IEEE single sums the scalar tests make (contraction is off for
// the whole build), so a lane agrees bit for bit with the scalar test it stands for.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

F4 Splat(float v) {
    return F4{v, v, v, v};
}
F4 Load4(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
I4 Load4(const int32_t* p) {
    I4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
F4 Abs(F4 v) {
    return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & 0x7fffffff);
}
// Lane k set as bit k.
int Bits(I4 m) {
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
}
constexpr float kNoPlace = std::numeric_limits<float>::quiet_NaN(); // fails every test
} // namespace

void CGameAll::sShots::Reserve(size_t n) {
    // Whole groups of four, the tail filled with places no test passes.
    const size_t padded = (n + 3) / 4 * 4;
    if (bullet.size() >= padded) return;
    bullet.resize(padded);
    x.resize(padded);
    y.resize(padded);
    width.resize(padded);
    height.resize(padded);
    rect.resize(padded);
    layer.resize(padded);
}

void CGameAll::sShots::Put(size_t k, uint32_t place, CEnemyBulletSprite* b, eng::Vec2 at) {
    bullet[k] = b;
    x[k] = at.x;
    y[k] = at.y;
    width[k] = b->GetSizeWidth();
    height[k] = b->GetSizeHeight();
    rect[k] = b->IsRect() ? -1 : 0;
    layer[k] = place;
}

void CGameAll::sShots::Pad(size_t count) {
    for (size_t k = count; k < (count + 3) / 4 * 4; ++k) {
        bullet[k] = nullptr;
        x[k] = y[k] = kNoPlace;
        width[k] = height[k] = 0.0f;
        rect[k] = 0;
    }
}

void CGameAll::EnemyBulletAttack() {
    if (m_bPause) return;
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    CNpcControl* npcs = PeekNpcControl();
    const int count = npcs ? npcs->GetNpcCount() : 0;
    // Where the squad stands as the pass starts: a bullet that cannot reach this box
    // cannot hit anyone inside it, and most of a thousand bullets are far away.
    sSquadBox squad;
    squad.Add(hero->getPosition(), hero->GetRadius());
    for (int i = 0; i < count; ++i)
        if (CNpcNode* npc = npcs->GetNpc(i)) squad.Add(npc->getPosition(), npc->GetRadius());
    const float bx0 = squad.x0 - squad.r - kSlack, bx1 = squad.x1 + squad.r + kSlack;
    const float by0 = squad.y0 - squad.r - kSlack, by1 = squad.y1 + squad.r + kSlack;
    // A bullet spent by an earlier pass (it leaves on the next frame) hits nothing more;
    // within this pass it still reaches the hero and every partner.
    const auto& children = m_pEnemyBulletLayer->getChildren();
    const size_t total = children.size();
    const eng::Affine world = m_pEnemyBulletLayer->nodeToWorldTransform();
    sShots& near = m_shots;
    near.Reserve(total);
    size_t nearCount = 0;
    if (squad.valid) {
        // Ten thousand bullets in a rain: each is first tried by its position alone against
        // the box widened by the largest reach any bullet has (rounding keeps that a wider
        // test), four at a time; only the few that pass are read further.
        const size_t padded = (total + 3) / 4 * 4;
        m_shotX.resize(std::max(m_shotX.size(), padded));
        m_shotY.resize(std::max(m_shotY.size(), padded));
        float* px = m_shotX.data();
        float* py = m_shotY.data();
        constexpr size_t kAhead = 24;
        for (size_t i = 0; i < total; ++i) {
            if (i + kAhead < total) children[i + kAhead]->prefetchPosition();
            const eng::Vec2 p = children[i]->getPosition();
            px[i] = p.x;
            py[i] = p.y;
        }
        for (size_t i = total; i < padded; ++i)
            px[i] = py[i] = kNoPlace;
        const float reach = CEnemyBulletSprite::GetMostHalfExtent();
        const F4 a = Splat(world.a), b = Splat(world.b), c = Splat(world.c), d = Splat(world.d);
        const F4 tx = Splat(world.tx), ty = Splat(world.ty), r4 = Splat(reach);
        const F4 x0 = Splat(bx0), x1 = Splat(bx1), y0 = Splat(by0), y1 = Splat(by1);
        // The candidates' places, compacted in place into the near ones' below.
        uint32_t* maybe = near.layer.data();
        size_t maybeCount = 0;
        for (size_t i = 0; i < padded; i += 4) {
            const F4 x = Load4(px + i), y = Load4(py + i);
            const F4 ax = a * x + c * y + tx, ay = b * x + d * y + ty;
            const int bits = Bits((ax + r4 >= x0) & (ax - r4 <= x1) & (ay + r4 >= y0) & (ay - r4 <= y1));
            for (int lane = 0; bits >> lane; ++lane)
                if (bits >> lane & 1) maybe[maybeCount++] = static_cast<uint32_t>(i + lane);
        }
        for (size_t j = 0; j < maybeCount; ++j) {
            const uint32_t i = maybe[j];
            auto* bullet = static_cast<CEnemyBulletSprite*>(children[i].get());
            if (bullet->IsSpent()) continue;
            const eng::Vec2 at = world.apply(bullet->getPosition());
            // A box bullet reaches half its size beyond a member's radius, a round one none.
            const float hx = bullet->GetHalfWidth(), hy = bullet->GetHalfHeight();
            if (!(at.x + hx >= bx0 && at.x - hx <= bx1 && at.y + hy >= by0 && at.y - hy <= by1)) continue;
            near.Put(nearCount++, i, bullet, at);
        }
        near.Pad(nearCount);
    }
    // Every bullet in layer order, for a member outside the box: gathered once, only when
    // one is. The bullets this pass spent still count, as they did when it started.
    sShots& all = m_allShots;
    size_t allCount = 0;
    bool allGathered = false;
    auto gatherAll = [&] {
        allGathered = true;
        all.Reserve(total);
        size_t nextNear = 0;
        for (size_t i = 0; i < total && i < children.size(); ++i) {
            auto* bullet = static_cast<CEnemyBulletSprite*>(children[i].get());
            const bool wasNear = nextNear < nearCount && near.layer[nextNear] == i;
            nextNear += wasNear;
            if (bullet->IsSpent() && !wasNear) continue;
            all.Put(allCount++, static_cast<uint32_t>(i), bullet, world.apply(bullet->getPosition()));
        }
        all.Pad(allCount);
    };
    // The hero first, then every partner, each against the bullets in layer order.
    for (int i = -1; i < count; ++i) {
        CNpcNode* npc = nullptr;
        eng::Vec2 p;
        float r;
        if (i < 0) {
            p = hero->getPosition();
            r = hero->GetRadius();
        } else {
            npc = npcs->GetNpc(i);
            if (!npc) continue;
            p = npc->getPosition();
            r = npc->GetRadius();
        }
        // Inside the box only the bullets that reach it can hit; a member that moved out
        // of the box during the pass tries every bullet.
        const bool inside = squad.Holds(p, r);
        if (!inside && !allGathered) gatherAll();
        const sShots& shots = inside ? near : all;
        const size_t listed = inside ? nearCount : allCount;
        // The same sums as IsInReach and RectContains, so the same bullets hit: both tests
        // taken, four bullets at a time, and one kept per bullet.
        const F4 px = Splat(p.x), py = Splat(p.y), r4 = Splat(r), rr = Splat(r * r), half = Splat(0.5f);
        for (size_t k = 0; k < listed; k += 4) {
            const F4 xs = Load4(shots.x.data() + k), ys = Load4(shots.y.data() + k);
            const F4 dx = px - xs, dy = py - ys;
            const F4 bw = r4 + Load4(shots.width.data() + k), bh = r4 + Load4(shots.height.data() + k);
            const F4 x0 = xs - bw * half, y0 = ys - bh * half;
            const I4 box = (x0 <= px) & (px <= x0 + bw) & (y0 <= py) & (py <= y0 + bh);
            const I4 round = ~((Abs(dx) > r4) | (Abs(dy) > r4)) & (dx * dx + dy * dy < rr);
            const I4 rect = Load4(shots.rect.data() + k);
            const int bits = Bits((rect & box) | (~rect & round));
            // Hits land in layer order; a hit changes no position or radius the tests read.
            for (int lane = 0; bits >> lane; ++lane) {
                if (!(bits >> lane & 1)) continue;
                if (m_bPause) return;
                CEnemyBulletSprite* bullet = shots.bullet[k + lane];
                if (npc) {
                    npc->BeAttack(bullet->GetDamage());
                    bullet->AttackTo();
                } else {
                    bullet->AttackTo();
                    hero->BeAttack(bullet->GetDamage());
                }
            }
        }
    }
}

void CGameAll::PlayerBulletAttack() {
    if (m_bPause) return;
    if (!SortEnemies()) return;
    // A bullet that hit in an earlier pass (it leaves on the next frame) hits nothing more.
    m_vecBullet.clear();
    float reach = 0.0f;
    eng::Affine world = m_pPlayerBulletLayer->nodeToWorldTransform();
    for (const auto& child : m_pPlayerBulletLayer->getChildren()) {
        auto* bullet = static_cast<CPlayerBulletSprite*>(child.get());
        if (bullet->IsAttacked()) continue;
        m_vecBullet.push_back({bullet, world.apply(bullet->getPosition())});
        reach = std::max(reach, std::fabs(bullet->GetBulletAtt().Impact));
    }
    // Two hundred bullets against sixty enemies: each bullet looks only at the enemies
    // listed in its cell. A splash rebuilds m_vecEnemy, and the grid with it.
    const bool gridded = m_vecBullet.size() >= 16 && m_vecEnemy.size() >= 8;
    bool grid = gridded && BuildEnemyGrid(reach);
    for (const sBulletAt& at : m_vecBullet) {
        auto* bullet = static_cast<CPlayerBulletSprite*>(at.bullet);
        const sPlayerBulletAtt& att = bullet->GetBulletAtt();
        int damage = static_cast<int>(static_cast<float>(att.Damage) * m_fAttackBei);
        if (gridded && m_grid.stamp != m_nEnemyStamp) grid = BuildEnemyGrid(reach);
        bool hit;
        if (grid && Near(at.pos.x) && Near(at.pos.y)) {
            const int cell = sEnemyGrid::Row(at.pos.y) * sEnemyGrid::kColumns + sEnemyGrid::Column(at.pos.x);
            const uint32_t first = m_grid.start[cell];
            hit = HitFirstEnemyOf(m_grid.index.data() + first, m_grid.start[cell + 1] - first, at.pos, att.Impact,
                                  damage);
        } else {
            hit = HitFirstEnemy(at.pos, att.Impact, damage);
        }
        if (hit) bullet->AttackTo();
    }
}

// Callers pass finite values only. Below 0 is the first cell; from 0 up the cast is the floor.
int CGameAll::sEnemyGrid::Column(float x) {
    const float c = x / kCellWidth;
    return c < 0.0f ? 0 : c >= kColumns - 1 ? kColumns - 1 : static_cast<int>(c);
}

int CGameAll::sEnemyGrid::Row(float y) {
    const float c = y / kCellHeight;
    return c < 0.0f ? 0 : c >= kRows - 1 ? kRows - 1 : static_cast<int>(c);
}

bool CGameAll::BuildEnemyGrid(float radius) {
    sEnemyGrid& g = m_grid;
    g.stamp = m_nEnemyStamp;
    constexpr int kCells = sEnemyGrid::kColumns * sEnemyGrid::kRows;
    g.start.assign(kCells + 1, 0);
    g.box.resize(m_vecEnemy.size() * 4);
    // An enemy goes into every cell its reach box touches, so a bullet that can hit it
    // always finds it in the bullet's own cell (the edge cells take all beyond them).
    for (size_t e = 0; e < m_vecEnemy.size(); ++e) {
        const sEnemyAt& at = m_vecEnemy[e];
        const float r = std::fabs(at.radius) + radius + kSlack;
        if (!Near(at.pos.x) || !Near(at.pos.y) || !Near(r)) return false;
        uint16_t* b = &g.box[e * 4];
        b[0] = static_cast<uint16_t>(sEnemyGrid::Column(at.pos.x - r));
        b[1] = static_cast<uint16_t>(sEnemyGrid::Column(at.pos.x + r));
        b[2] = static_cast<uint16_t>(sEnemyGrid::Row(at.pos.y - r));
        b[3] = static_cast<uint16_t>(sEnemyGrid::Row(at.pos.y + r));
        for (int row = b[2]; row <= b[3]; ++row)
            for (int col = b[0]; col <= b[1]; ++col)
                ++g.start[row * sEnemyGrid::kColumns + col + 1];
    }
    for (int c = 0; c < kCells; ++c)
        g.start[c + 1] += g.start[c];
    g.index.resize(g.start[kCells]);
    // Filled in layer order, so every cell's list is in layer order too.
    for (size_t e = 0; e < m_vecEnemy.size(); ++e) {
        const uint16_t* b = &g.box[e * 4];
        for (int row = b[2]; row <= b[3]; ++row)
            for (int col = b[0]; col <= b[1]; ++col) {
                const int cell = row * sEnemyGrid::kColumns + col;
                g.index[g.start[cell]++] = static_cast<uint32_t>(e);
            }
    }
    // The fill moved every start to the next cell's: shift them back.
    for (int c = kCells; c > 0; --c)
        g.start[c] = g.start[c - 1];
    g.start[0] = 0;
    return true;
}

bool CGameAll::EnemyBeAttack(eng::Vec2 point, float radius, int damage) {
    if (point.y > kTop) return false;
    if (!SortEnemies()) return false;
    return HitFirstEnemy(point, radius, damage);
}

bool CGameAll::HitFirstEnemy(eng::Vec2 point, float radius, int damage) {
    if (point.y > kTop) return false;
    for (const sEnemyAt& at : m_vecEnemy) {
        if (!IsInReach(point, at.pos, radius + at.radius)) continue;
        // Ramming does not hurt a boss.
        if (at.enemy->IsBoss() && damage == kKill) return true;
        at.enemy->BeAttack(damage);
        return true;
    }
    return false;
}

bool CGameAll::HitFirstEnemyOf(const uint32_t* index, size_t count, eng::Vec2 point, float radius, int damage) {
    if (point.y > kTop) return false;
    for (size_t i = 0; i < count; ++i) {
        const sEnemyAt& at = m_vecEnemy[index[i]];
        if (!IsInReach(point, at.pos, radius + at.radius)) continue;
        if (at.enemy->IsBoss() && damage == kKill) return true;
        at.enemy->BeAttack(damage);
        return true;
    }
    return false;
}

void CGameAll::PlayerImpactEnemy() {
    if (m_bPause) return;
    if (!SortEnemies()) return;
    if (CPlayerNode* hero = PeekPlayerNode()) {
        float r = m_bSprint ? kSprintImpact : hero->GetRadius();
        if (HitFirstEnemy(hero->getPosition(), r, kKill)) hero->BeAttackPer(0.3f);
    }
    CNpcControl* npcs = PeekNpcControl();
    int count = npcs ? npcs->GetNpcCount() : 0;
    for (int i = 0; i < count; ++i) {
        CNpcNode* npc = npcs->GetNpc(i);
        if (npc && HitFirstEnemy(npc->getPosition(), npc->GetRadius(), kKill)) npc->BeAttackPer(0.3f);
    }
}

void CGameAll::EnemyLaserAttack() {
    if (m_bPause || !IsBossFight()) return;
    CPlayerNode* hero = PeekPlayerNode();
    CNpcControl* npcs = PeekNpcControl();
    int count = npcs ? npcs->GetNpcCount() : 0;
    if (!SortEnemies()) return;
    for (const sEnemyAt& at : m_vecEnemy) {
        eng::Node* layer = at.enemy->GetTurretLayer();
        if (!layer) continue;
        for (const auto& child : layer->getChildren()) {
            auto* turret = dynamic_cast<CEnemyTurret*>(child.get());
            if (!turret || !turret->IsLaserActive()) continue;
            // One firing hits once: the hero and every partner it reaches in this pass.
            if (hero && turret->IsLaserImpat(hero->getPosition(), hero->GetRadius())) {
                turret->SetLaserAtt();
                hero->BeAttack(turret->GetDamage());
            }
            for (int i = 0; i < count; ++i) {
                CNpcNode* npc = npcs->GetNpc(i);
                if (npc && turret->IsLaserImpat(npc->getPosition(), npc->GetRadius())) {
                    turret->SetLaserAtt();
                    npc->BeAttack(turret->GetDamage());
                }
            }
        }
    }
}

void CGameAll::PlayerAttackRange(eng::Vec2 center, float radius, int damage) {
    if (!SortEnemies()) return;
    for (const sEnemyAt& at : m_vecEnemy)
        if (IsInReach(at.pos, center, radius + at.radius)) at.enemy->BeAttack(damage);
}

void CGameAll::PlayerAttackRange(const eng::Rect& rect, int damage) {
    if (!SortEnemies()) return;
    for (const sEnemyAt& at : m_vecEnemy) {
        float e = at.radius;
        eng::Vec2 p = at.pos;
        if (!RectContains(rect.origin.x - e, rect.origin.y - e, rect.size.width + 2 * e,
                          rect.size.height + 2 * e, p))
            continue;
        at.enemy->BeAttack(damage);
        CEffectOnceSprite::EffectOnceSprite(5, p, 1.0f);
    }
}

void CGameAll::EnemyAttackRange(eng::Vec2 center, float radius, int damage) {
    if (m_bPause) return;
    if (CPlayerNode* hero = PeekPlayerNode()) {
        // An invulnerable hero shields the partners too.
        if (IsInReach(hero->getPosition(), center, radius + hero->GetRadius()) && !hero->BeAttack(damage))
            return;
    }
    CNpcControl* npcs = PeekNpcControl();
    int count = npcs ? npcs->GetNpcCount() : 0;
    for (int i = 0; i < count; ++i) {
        CNpcNode* npc = npcs->GetNpc(i);
        if (npc && IsInReach(npc->getPosition(), center, radius + npc->GetRadius())) npc->BeAttack(damage);
    }
}

void CGameAll::AttackEnemyById(unsigned id, int damage) {
    if (!SortEnemies()) return;
    for (const sEnemyAt& at : m_vecEnemy)
        if (at.enemy->getObjectId() == id) at.enemy->BeAttack(damage);
}

unsigned CGameAll::FineNearest(eng::Vec2 point, bool aheadOnly) {
    if (!SortEnemies()) return 0;
    float best = kSearchStart;
    unsigned id = 0;
    for (const sEnemyAt& at : m_vecEnemy) {
        if (!InSearch(at.pos, point, aheadOnly)) continue;
        float d = at.pos.distance(point);
        if (d < best) {
            best = d;
            id = at.enemy->getObjectId();
        }
    }
    return id;
}

eng::Vec2 CGameAll::FineEnemyHave(unsigned id, eng::Vec2 point, bool aheadOnly) {
    if (!SortEnemies()) return eng::Vec2();
    for (const sEnemyAt& at : m_vecEnemy)
        if (at.enemy->getObjectId() == id && InSearch(at.pos, point, aheadOnly)) return at.pos;
    return eng::Vec2();
}

void CGameAll::ClearAllEnemy() {
    if (!SortEnemies()) return;
    for (const sEnemyAt& at : m_vecEnemy)
        if (!at.enemy->IsBoss()) at.enemy->CEnemyNode::BeAttack(kKill);
}
