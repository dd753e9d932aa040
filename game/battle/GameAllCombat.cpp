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

#include <cmath>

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

void CGameAll::EnemyBulletAttack() {
    if (m_bPause) return;
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    // A bullet spent by an earlier pass (it leaves on the next frame) hits nothing more;
    // within this pass it still reaches the hero and every partner.
    sShots& shots = m_shots;
    shots.Clear();
    eng::Affine world = m_pEnemyBulletLayer->nodeToWorldTransform();
    for (const auto& child : m_pEnemyBulletLayer->getChildren()) {
        auto* bullet = static_cast<CEnemyBulletSprite*>(child.get());
        if (bullet->IsSpent()) continue;
        eng::Vec2 at = world.apply(bullet->getPosition());
        eng::Size size = bullet->GetSize();
        shots.bullet.push_back(bullet);
        shots.x.push_back(at.x);
        shots.y.push_back(at.y);
        shots.width.push_back(size.width);
        shots.height.push_back(size.height);
        shots.rect.push_back(bullet->IsRect() ? 1 : 0);
    }
    shots.hit.resize(shots.bullet.size());
    CNpcControl* npcs = PeekNpcControl();
    const int count = npcs ? npcs->GetNpcCount() : 0;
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
        // The tests first, over flat lists and without branches (a thousand bullets for
        // each of eleven), then the hits in order; the same sums as IsInReach and
        // RectContains, so the same bullets hit.
        const size_t n = shots.bullet.size();
        const float rr = r * r;
        const float* xs = shots.x.data();
        const float* ys = shots.y.data();
        const float* ws = shots.width.data();
        const float* hs = shots.height.data();
        const uint8_t* rects = shots.rect.data();
        uint8_t* hit = shots.hit.data();
        for (size_t k = 0; k < n; ++k) {
            const float dx = p.x - xs[k], dy = p.y - ys[k];
            if (rects[k]) {
                const float bw = r + ws[k], bh = r + hs[k];
                const float x0 = xs[k] - bw * 0.5f, y0 = ys[k] - bh * 0.5f;
                hit[k] = x0 <= p.x && p.x <= x0 + bw && y0 <= p.y && p.y <= y0 + bh;
            } else {
                hit[k] = !(std::fabs(dx) > r || std::fabs(dy) > r) && dx * dx + dy * dy < rr;
            }
        }
        for (size_t k = 0; k < n; ++k) {
            if (!shots.hit[k]) continue;
            if (m_bPause) return;
            CEnemyBulletSprite* bullet = shots.bullet[k];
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

void CGameAll::PlayerBulletAttack() {
    if (m_bPause) return;
    if (!SortEnemies()) return;
    // A bullet that hit in an earlier pass (it leaves on the next frame) hits nothing more.
    m_vecBullet.clear();
    eng::Affine world = m_pPlayerBulletLayer->nodeToWorldTransform();
    for (const auto& child : m_pPlayerBulletLayer->getChildren()) {
        auto* bullet = static_cast<CPlayerBulletSprite*>(child.get());
        if (!bullet->IsAttacked()) m_vecBullet.push_back({bullet, world.apply(bullet->getPosition())});
    }
    for (const sBulletAt& at : m_vecBullet) {
        auto* bullet = static_cast<CPlayerBulletSprite*>(at.bullet);
        const sPlayerBulletAtt& att = bullet->GetBulletAtt();
        int damage = static_cast<int>(static_cast<float>(att.Damage) * m_fAttackBei);
        if (HitFirstEnemy(at.pos, att.Impact, damage)) bullet->AttackTo();
    }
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
