/*
 * Holds the battle together: the constructor stacks the layers and starts the timers that run the
 * hit passes, the pickup passes and the buff countdown. Buffs enter through AddBuffer, take effect
 * in SetBuff and are switched off by UpdataBuffer when their time runs out. The sprint is the buff
 * with phases: StartSprint and EndSprint each schedule UpdataSprint, which reads m_bSprint to
 * decide whether to enter or leave the fast scroll. Speed changes go to the global first and then
 * to the moving objects, because those read it when they restart their moves.
 */
#include "battle/GameAll.h"

#include "battle/BattleUiHooks.h"
#include "battle/EffectOnceSprite.h"
#include "battle/EnemyControl.h"
#include "battle/GameMap.h"
#include "data/Globals.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/ItemNode.h"
#include "squad/ItemSprite.h"
#include "squad/NpcControl.h"
#include "squad/PlaneBombNode.h"
#include "squad/PlayerItemBomb.h"
#include "squad/PlayerNode.h"
#include "widgets/NodeZelDialog.h"

#include <cstdio>
#include <typeinfo>

namespace {
CGameAll* s_pGameAll = nullptr;

constexpr float kAttackInterval = 0.03f;
constexpr float kItemInterval = 0.1f;
// UpdataBuffer subtracts a fixed 0.1 per call, so changing this interval alone would change how
// long buffs last.
constexpr float kBuffInterval = 0.1f;
constexpr int kBuffFirst = CGameAll::kBuffDouble;
constexpr int kBuffLast = CGameAll::kBuffShield;
constexpr const char* kNpcArmatures[] = {"fushou_dian", "fushou_pen", "fushou_huo", "fushou_juji",
                                         "fushou_jiqiang"};
// Size of the array handed to GetRunningPanels; PauseGame never reads past it, even if a larger
// count comes back.
constexpr int kMaxRunningPanels = 8;

void RegisterArmature(const char* name) {
    // With 64 bytes and the longest pattern, a name of up to 48 characters fits; a longer one
    // would be cut short by snprintf and name another path.
    char png[64], plist[64], json[64];
    std::snprintf(png, sizeof png, "act/%s.png", name);
    std::snprintf(plist, sizeof plist, "act/%s.plist", name);
    std::snprintf(json, sizeof json, "act/%s.ExportJson", name);
    eng::ArmatureDataManager::instance().addArmatureFileInfo(png, plist, json);
}

// A panel that keeps running while the battle is paused: itself and everything under it.
void ResumeTree(eng::Node* node) {
    for (const auto& child : node->getChildren())
        ResumeTree(child.get());
    node->resume();
}
} // namespace

// The pointer holds no reference of its own: the object is autoreleased, so it must be added to a
// scene to live on, and the destructor clears the pointer.
CGameAll* GetGameAll() {
    if (!s_pGameAll) {
        s_pGameAll = CGameAll::create();
    }
    return s_pGameAll;
}

CGameAll* PeekGameAll() {
    return s_pGameAll;
}

CGameAll* CGameAll::create() {
    auto* all = new CGameAll();
    all->autorelease();
    return all;
}

eng::SpriteBatchNode* CGameAll::CreateBatch(const char* texture) {
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(texture);
    if (batch) return batch;
    // The atlas did not load (logged by the engine); an empty batch keeps the
    // layer stack whole, and sprites of other textures are refused with a log.
    batch = new eng::SpriteBatchNode(nullptr);
    batch->autorelease();
    return batch;
}

CGameAll::CGameAll() {
    // Reachable from the children built below.
    s_pGameAll = this;
    // The second argument is the drawing order. Ground and gold share 0 and so lie beneath the
    // enemies at 1, the hero at 2 and the squad at 3; bullets, effects and pickups go above them.
    addChild(GetGameMap(), 0);
    m_pEnemyBulletLayer = CreateBatch("plist/BulletMon.pvr.ccz");
    addChild(m_pEnemyBulletLayer, 6);
    m_pPlayerBulletLayer = CreateBatch("plist/Bullet.pvr.ccz");
    addChild(m_pPlayerBulletLayer, 5);
    m_pEffectLayer = CreateBatch("plist/EffectOnce.pvr.ccz");
    addChild(m_pEffectLayer, 7);
    m_pItemLayer = eng::Node::create();
    addChild(m_pItemLayer, 8);
    m_pItemSpriteLayer = CreateBatch("plist/GameItem.pvr.ccz");
    addChild(m_pItemSpriteLayer, 9);
    m_pGoldLayer = eng::Node::create();
    addChild(m_pGoldLayer, 0);
    addChild(GetEnemyControl(), 1);

    // Registered ahead of the squad controller, so the data is known by the time an armature is
    // asked for by name.
    for (const char* name : kNpcArmatures)
        RegisterArmature(name);

    CPlayerNode* hero = GetPlayerNode();
    addChild(hero, 2);
    hero->setPosition(240.0f, 100.0f);
    addChild(GetNpcControl(), 3);
    addChild(GetPlayerItemBomb(), 10);
    // Room for the usual number of pickups, so the passes that copy the item layers rarely
    // allocate; the vector still grows past 256 when needed.
    m_vecItemScratch.reserve(256);

    schedule(&CGameAll::UpdataAttackAll, kAttackInterval);
    schedule(&CGameAll::UpdataGetItem, kItemInterval);
    schedule(&CGameAll::UpdataBuffer, kBuffInterval);
}

// The layers are emptied through their pointers while they still exist, since removeAllChildren
// may free them. The global pointer is cleared last, so children can still reach the battle while
// they go.
CGameAll::~CGameAll() {
    m_pEnemyBulletLayer->removeAllChildren(true);
    m_pPlayerBulletLayer->removeAllChildren(true);
    m_pEffectLayer->removeAllChildren(true);
    m_pGoldLayer->removeAllChildren(true);
    removeAllChildren(true);
    if (s_pGameAll == this) s_pGameAll = nullptr;
}

void CGameAll::GameStart() {
    GetEnemyControl()->GameStart();
    GetPlayerNode()->GameStart();
    GetNpcControl()->GameStart();
}

// Peeks at both, so healing does not create a hero or a squad that is not there.
void CGameAll::AddHp(float percent) {
    if (CPlayerNode* hero = PeekPlayerNode()) hero->AddHp(percent);
    if (CNpcControl* squad = PeekNpcControl()) squad->AddHp(percent);
}

// Works on everything below the node but not on the node itself, so the caller has to handle that
// one.
void CGameAll::SetArrayPause(eng::Node* node, bool pause) {
    for (const auto& child : node->getChildren()) {
        SetArrayPause(child.get(), pause);
        if (pause)
            child->pause();
        else
            child->resume();
    }
}

// Freezes the whole scene tree and then wakes selected parts again, so the order is essential:
// waking the panels first would be undone by the sweep. The flag is set as well because the timed
// passes test it.
void CGameAll::PauseGame(bool pause) {
    m_bPause = pause;
    // The HUD's parent is the battle scene's layer, which is ours too.
    eng::Node* root = getParent();
    if (root) SetArrayPause(root, pause);
    // The results and revive panels and the toast keep their own timers running
    // (stars, "复活币不足", milestone notices).
    if (IBattleUi* ui = GetBattleUi()) {
        eng::Node* panels[kMaxRunningPanels];
        int n = ui->GetRunningPanels(panels, kMaxRunningPanels);
        for (int i = 0; i < n && i < kMaxRunningPanels; ++i)
            if (panels[i]) ResumeTree(panels[i]);
    }
    if (root) {
        // Only dialogs directly under the root are found; one nested deeper would stay paused.
        for (const auto& child : root->getChildren())
            if (dynamic_cast<CNodeZelDialog*>(child.get())) ResumeTree(child.get());
    }
    // Needed for a battle without a parent, which the sweep from the root does not cover.
    if (pause)
        this->pause();
    else
        this->resume();
}

// Maps a buff to its place in the HUD. The sprint has none, and SetBuff returns before asking for
// it.
int CGameAll::BuffSlot(int buff) const {
    switch (buff) {
    case kBuffDouble:
        return 1;
    case kBuffMagnet:
        return 0;
    case kBuffShield:
        return 2;
    default:
        return -1;
    }
}

float CGameAll::GetBuffTime(int buff) const {
    if (buff < kBuffFirst || buff > kBuffLast) return 0.0f;
    return m_fBuffTime[buff - kBuffFirst];
}

// Returns whether the buff was taken. Picking up a running buff sets its time back to full instead
// of adding to it, while a running sprint refuses a second one, and no sprint starts during a boss
// fight.
bool CGameAll::AddBuffer(int buff) {
    if (buff < kBuffFirst || buff > kBuffLast) {
        eng::LogError("AddBuffer: no buff %d", buff);
        return false;
    }
    if (buff == kBuffSprint && IsBossFight()) return false;
    // The time is set before SetBuff runs, so a sprint that starts there already has its
    // countdown.
    float& timer = m_fBuffTime[buff - kBuffFirst];
    if (timer > 0.0f) {
        if (buff == kBuffSprint) return false;
        timer = kBuffTime;
    } else {
        timer = buff == kBuffSprint ? kSprintTime : kBuffTime;
    }
    SetBuff(buff, true);
    return true;
}

// Applies or removes the effect only; the time left is kept by the callers, apart from the sprint,
// whose end clears its own.
void CGameAll::SetBuff(int buff, bool on) {
    IBattleUi* ui = GetBattleUi();
    switch (buff) {
    case kBuffDouble:
        m_fAttackBei = on ? 2.0f : 1.0f;
        break;
    case kBuffMagnet:
        // Off means 130 even while the sprint runs.
        m_fItemRange = on ? kItemRangeFar : kItemRange;
        break;
    case kBuffShield:
        m_bShield = on;
        break;
    case kBuffSprint:
        // Acts on a real change only, so the start and end sequences cannot run twice in a row.
        if (on != m_bSprint) {
            if (on)
                StartSprint();
            else
                EndSprint();
        }
        return;
    default:
        return;
    }
    if (ui) ui->SetBuffTime(on ? 100.0f : 0.0f, BuffSlot(buff));
    if (CPlayerNode* hero = PeekPlayerNode()) hero->SetBuffShow(buff, on);
}

// First half of the sprint's start: the squad jumps and the player's bullets are hidden, while the
// map keeps its speed until UpdataSprint fires after kSprintJump.
void CGameAll::StartSprint() {
    m_bSprint = true;
    // Drops a landing still pending from an earlier sprint, which would otherwise fire during this
    // jump.
    unschedule(&CGameAll::UpdataSprint);
    m_fItemRange = kItemRangeFar;
    if (CNpcControl* squad = PeekNpcControl()) squad->SetSprint(kSprintJump);
    scheduleOnce(&CGameAll::UpdataSprint, kSprintJump);
    // The jump into the vehicles plays in slow motion.
    eng::Director::getInstance()->getScheduler().setTimeScale(0.5f);
    m_pPlayerBulletLayer->setVisible(false);
    if (CPlayerNode* hero = PeekPlayerNode()) hero->SetMoveType(1);
}

// Clears m_bSprint first, because the UpdataSprint scheduled below reads it to choose the landing
// half. The map goes on scrolling fast until then.
void CGameAll::EndSprint() {
    m_bSprint = false;
    unschedule(&CGameAll::UpdataSprint);
    ClearAllEnemy();
    // Zeroed here too, so a sprint ended before its time ran out does not count on or block the
    // next one in AddBuffer.
    m_fBuffTime[kBuffSprint - kBuffFirst] = 0.0f;
    eng::Director::getInstance()->getScheduler().setTimeScale(1.0f);
    if (CNpcControl* squad = PeekNpcControl()) squad->EndSprint(kSprintJump);
    scheduleOnce(&CGameAll::UpdataSprint, kSprintJump);
    m_pPlayerBulletLayer->setVisible(true);
    if (CPlayerNode* hero = PeekPlayerNode()) hero->SetMoveType(1);
}

void CGameAll::UpdataSprint(float) {
    float speed = g_fMapBaseMoveSpeed;
    CPlayerNode* hero = PeekPlayerNode();
    if (m_bSprint) {
        if (hero) hero->SetMoveType(2);
        speed = kSprintSpeed;
    } else {
        // The sprint widened the pickup range, so it shrinks back only if no magnet is still
        // running.
        if (m_fBuffTime[kBuffMagnet - kBuffFirst] <= 0.0f) m_fItemRange = kItemRange;
        if (hero) {
            hero->SetMoveType(0);
            CEffectOnceSprite::EffectOnceSprite(2, hero->getPosition(), 1.0f);
        }
        if (CNpcControl* squad = PeekNpcControl()) squad->ShowAllNpc();
    }
    // Has to come before the calls below: enemies restarting their legs read this global, not the
    // argument.
    g_fMapMoveSpeed = speed;
    GetGameMap()->SetSpeed(speed);
    // Ends the slow motion of the jump before the scale for the new speed is chosen. Without a
    // spawner that scale is the ratio of speeds, so 250 over a base of 50 would give 5.
    eng::Director::getInstance()->getScheduler().setTimeScale(1.0f);
    // The ordinary enemies take the new speed; the spawner sets the time scale to match.
    if (CEnemyControl* spawner = PeekEnemyControl())
        spawner->ChangeMapSpeed(speed);
    else
        eng::Director::getInstance()->getScheduler().setTimeScale(speed / g_fMapBaseMoveSpeed);
    if (CPlaneBombNode* barrage = CPlaneBombNode::PeekPlaneBombNode()) barrage->ChangeMoveSpeed();
    ChangeItemSpeed();
}

void CGameAll::ChangeItemSpeed() {
    for (const auto& child : m_pItemSpriteLayer->getChildren())
        if (auto* item = dynamic_cast<CItemSprite*>(child.get())) item->ChangeMoveMap();
    for (const auto& child : m_pItemLayer->getChildren())
        if (auto* cage = dynamic_cast<CItemNode*>(child.get())) cage->ChangeMoveMap();
}

// Switches a buff off on the step that takes its time to zero or below. The time may end slightly
// negative, which the tests for more than zero treat as run out.
void CGameAll::UpdataBuffer(float) {
    if (m_bPause) return;
    for (int buff = kBuffFirst; buff <= kBuffLast; ++buff) {
        float& timer = m_fBuffTime[buff - kBuffFirst];
        if (timer > 0.0f) {
            timer -= 0.1f;
            if (timer <= 0.0f) SetBuff(buff, false);
        }
    }
}

// Counts the sprite pickups only; cages in the other item layer do not matter here.
bool CGameAll::IsHaveStar() const {
    return m_pItemSpriteLayer->getChildrenCount() > 0;
}

void CGameAll::UpdataAttackAll(float) {
    if (m_bPause) return;
    EnemyBulletAttack();
    PlayerBulletAttack();
    PlayerImpactEnemy();
    EnemyLaserAttack();
}

void CGameAll::UpdataGetItem(float) {
    if (m_bPause) return;
    GetItemNode();
    GetItemSprite();
}

namespace {
// The circle test of the hit passes: |dx| <= r, |dy| <= r and distance < r.
bool InReach(eng::Vec2 a, eng::Vec2 b, float r) {
    // The box test rejects distant pairs before any multiplication. Touching exactly does not
    // count: an offset of (3, 4) with r = 5 gives 25 < 25, which is false.
    const float dx = a.x - b.x, dy = a.y - b.y;
    if (dx > r || dx < -r || dy > r || dy < -r) return false;
    return dx * dx + dy * dy < r * r;
}
} // namespace

void CGameAll::GetItemNode() {
    if (m_bPause) return;
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    const eng::Vec2 p = hero->getPosition();
    const float r = hero->GetRadius();
    // A freed cage leaves the layer at once: walk a copy.
    m_vecItemScratch.assign(m_pItemLayer->getChildren().begin(), m_pItemLayer->getChildren().end());
    for (const auto& child : m_vecItemScratch) {
        auto* cage = dynamic_cast<CItemNode*>(child.get());
        if (!cage || cage->IsSpent()) continue;
        // Both radii are added, so a cage is freed when the two circles overlap. Its position is
        // converted to world space to match the hero's.
        if (InReach(p, cage->convertToWorldSpace(eng::Vec2()), r + cage->GetRadius())) cage->GetItem(p);
    }
    // Lets go of the copied handles, so removed cages are not kept alive until the next pass; the
    // vector keeps its capacity.
    m_vecItemScratch.clear();
}

void CGameAll::GetItemSprite() {
    if (m_bPause) return;
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    const eng::Vec2 p = hero->getPosition();
    // A pickup already beside the hero is collected (and removed) inside GetItem.
    m_vecItemScratch.assign(m_pItemSpriteLayer->getChildren().begin(),
                            m_pItemSpriteLayer->getChildren().end());
    for (const auto& child : m_vecItemScratch) {
        // The layer holds pickups only; the exact type check is far cheaper than a cast
        // that searches the hierarchy, a thousand times a pass.
        const eng::Node& node = *child;
        // Matches CItemSprite itself only: a pickup class derived from it would be passed over and
        // never collected.
        if (typeid(node) != typeid(CItemSprite)) continue;
        auto* item = static_cast<CItemSprite*>(child.get());
        // A pickup already flying to the hero or used up is left alone, so it cannot be collected
        // twice.
        if (item->IsFly() || item->IsSpent()) continue;
        // The reach is the current pickup range alone, without the hero's radius, which is how the
        // magnet and the sprint draw in pickups from further away.
        if (InReach(p, item->getPosition(), m_fItemRange)) item->GetItem(p);
    }
    m_vecItemScratch.clear();
}
