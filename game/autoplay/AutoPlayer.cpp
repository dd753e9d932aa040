/*
 * Plays a battle by itself through synthetic touches, one decision pass per frame. Update watches
 * the scene, books what happened to the hero, answers open panels, presses item buttons and
 * finally steers by dragging. Steering first rebuilds the threat lists and the frame data that the
 * forecasting helpers read, then picks a goal and scores candidate moves by how long each stays
 * unhurt. The outcome of that plan is kept, and a later frame's item decision reads it. Touches
 * leave through the sink, and the finished battle is turned into JSON fields.
 */
#include "autoplay/AutoPlayer.h"
#include "engine/base/Trig.h"

#include "battle/EnemyBulletQueue.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyControl.h"
#include "battle/EnemyNode.h"
#include "battle/EnemyTurret.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiZanTing.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GameUi.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/sched/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "record/SaveData.h"
#include "shell/GameScene.h"
#include "squad/ItemNode.h"
#include "squad/ItemSprite.h"
#include "squad/NpcControl.h"
#include "squad/PlayerNode.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kFrame = 1.0f / 60.0f;
// Moves tried, as distances from the hero; the hero covers 80 points a frame.
constexpr float kStepNear = 45.0f, kStepMid = 100.0f, kStepFar = 180.0f;
// Threats whose path never comes this close to the hero are not looked at.
constexpr float kPlanRadius = kStepFar + 60.0f;
// The firing spot: this far below the lowest enemy, within these heights.
constexpr float kFireBelow = 320.0f;
constexpr float kFireLow = 110.0f, kFireHigh = 300.0f;
constexpr int kPivot = 8; // frames before a second move
// Frames a coming aimed bullet is looked at once fired (see FirstHit).
constexpr int kAimedFrames = 4;
// Near misses further ahead than this count for nothing: there is time to adjust.
constexpr int kClearFrames = 20;
// FirstHit starts its clearance here, so no move earns more for spare room than 40 * 30 = 1200
// points. Steer's early rejection of moves relies on the same ceiling.
constexpr float kClearCap = 40.0f;
// A move's worth: frames it stays clear first, then room to spare, then nearness
// to the goal (points of clearance against points of distance).
constexpr float kClearWeight = 30.0f;
constexpr float kGoalWeight = 1.0f;
// Item buttons (invincibility, bomb, first aid) with their record items.
constexpr const char* kItemButton[3] = {"Button_wudi", "Button_zhadan", "Button_jiaxue"};
// Parallel to kItemButton: UseItems indexes both tables with CGameUi's button constants, so a
// reordering has to touch both. These values are indices into the record's nItem, where 0 is
// booked as the revive item.
constexpr int kButtonItem[3] = {1, 3, 2};

// The position is compared exactly, so a visible panel at any x other than 0 counts as closed.
// Null counts as closed too, which lets callers pass panels that may not exist.
bool PanelOpen(const eng::Node* panel) {
    return panel && panel->isVisible() && panel->getPositionX() == 0.0f;
}

// Leaves `out` untouched when it returns false, so the point may be used only after a true result.
// A missing root, a missing widget and a hidden widget all give false.
bool WidgetCentre(eng::ui::Widget* root, const char* name, eng::Vec2& out) {
    eng::ui::Widget* w = root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
    if (!w || !w->isVisible()) return false;
    eng::Size size = w->getContentSize();
    out = w->convertToWorldSpace({size.width / 2, size.height / 2});
    return true;
}

// Gives 0 when the root or label is missing, when the widget is not a TextAtlas, or when its text
// does not begin with a number. A reported 0 therefore does not prove that the panel showed one.
int LabelNumber(eng::ui::Widget* root, const char* name) {
    auto* label = dynamic_cast<eng::ui::TextAtlas*>(root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr);
    return label ? std::atoi(label->getStringValue().c_str()) : 0;
}

// Squared distance from point q to the segment a..b.
float SegmentDistance2(eng::Vec2 q, eng::Vec2 a, eng::Vec2 b) {
    eng::Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // A threat that stands still gives a segment of no length; t = 0 then avoids dividing by zero
    // and measures to a. Otherwise the clamp keeps the nearest point between the ends: for a =
    // (0,0), b = (10,0), q = (15,3), t goes from 1.5 to 1 and the result is 25 + 9 = 34.
    float t = len2 > 0.0f ? ((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    eng::Vec2 c = a + ab * t;
    float dx = q.x - c.x, dy = q.y - c.y;
    return dx * dx + dy * dy;
}

// Moves `goal` to the nearest on-screen child of `layer` of type T that `usable`
// accepts, where `place` puts it, when nearer than `best`; true when it moved.
template <typename T, typename Layer, typename Usable, typename Place>
bool NearestOnScreen(Layer* layer, eng::Vec2 hero, float& best, eng::Vec2& goal, Usable usable, Place place) {
    bool found = false;
    for (const auto& child : layer->getChildren()) {
        auto* node = dynamic_cast<T*>(child.get());
        if (!node || !usable(node)) continue;
        eng::Vec2 p = place(node);
        if (p.y < 20.0f || p.y > 780.0f) continue;
        float d = p.distance(hero);
        // Strictly nearer, so of two equally distant children the earlier one stays the goal.
        // `best` and `goal` change together and stay as they were when nothing qualifies.
        if (d < best) {
            best = d;
            goal = p;
            found = true;
        }
    }
    return found;
}

} // namespace

// Strong is the struct's default member values, so changing a default changes this setting, and
// also Weak wherever Weak does not override the field.
sAutoSettings sAutoSettings::Strong() {
    return sAutoSettings{};
}

// Starts from the defaults and lowers them. Without bUseShield UseItems stops after the first aid
// check, so the bomb goes unused along with the shield. Without bForesee no future volleys are
// gathered, yet flying bullets and glowing lasers are still dodged. Freed cages are still
// approached, since ChooseGoal looks for them before it checks bChaseItems.
sAutoSettings sAutoSettings::Weak() {
    sAutoSettings s;
    s.szName = "weak";
    s.nHoldFrames = 10;
    s.nHoldNoise = 12;
    s.nLookahead = 14;
    s.fMargin = 0.0f;
    s.fAimNoise = 24.0f;
    s.fLowLife = 0.2f;
    s.nTapDelay = 30;
    s.nDirections = 8;
    s.bChaseItems = false;
    s.bUseShield = false;
    s.nSecondMoves = 0;
    s.bForesee = false; // a new player dodges what is in the air
    return s;
}

// Names match exactly, including case. An unknown name returns false and leaves `out` as the
// caller set it.
bool sAutoSettings::FromName(const std::string& name, sAutoSettings& out) {
    if (name == "strong") {
        out = Strong();
        return true;
    }
    if (name == "weak") {
        out = Weak();
        return true;
    }
    return false;
}

CAutoPlayer::CAutoPlayer(const sAutoSettings& settings, uint64_t seed, Sink sink)
    : m_Settings(settings), m_Rng(seed ^ 0x5eedA070u), m_Sink(std::move(sink)) {
    // Room is reserved up front because these lists are refilled during play; clearing a vector
    // keeps its storage, so usual sizes need no further allocation.
    m_vecThreat.reserve(256);
    m_vecSeen.reserve(64);
    m_vecSeenNext.reserve(64);
    m_vecCand.reserve(64);
    m_vecScored.reserve(64);
    m_vecAimed.reserve(16);
    m_vecMoveThreat.reserve(128);
}

void CAutoPlayer::Emit(eReplayKind kind, int id, eng::Vec2 p) {
    sReplayEvent e;
    e.kind = kind;
    e.id = id;
    e.x = p.x;
    e.y = p.y;
    if (m_Sink) m_Sink(e);
}

// Also runs with a null scene when a battle goes away, and wipes m_Result. Whoever wants the
// result has to read it before the Update that sees the scene change; CAutoCampaign does so right
// after the Update that finishes the battle.
void CAutoPlayer::NewBattle(CGameScene* scene) {
    m_pScene = scene;
    m_Result = sAutoResult{};
    m_bDragDown = m_bTapDown = m_bHasTarget = false;
    m_nHold = m_nTapCool = m_nPanelWait = m_nFirstHit = 0;
    // A negative last life makes ObserveHero's first look set a baseline instead of counting a
    // hit.
    m_nLastHp = -1;
    m_nHits = 0;
    CSaveData* save = GetSaveData();
    // The item counts are a baseline as well: ObserveHero books later decreases as use, so a stale
    // count from before the battle would show up as items spent.
    for (int i = 0; i < 4; ++i)
        m_nItems[i] = save->nItem[i];
    m_vecSeen.clear();
    m_nSinceSeen = 0;
}

// Releases the finger where the last target put it, not where the hero has got to, so the release
// adds no movement of its own. Does nothing when no drag is down, which lets Tap and Update call
// it freely.
void CAutoPlayer::EndDrag() {
    if (!m_bDragDown) return;
    m_bDragDown = false;
    Emit(eReplayKind::TouchEnded, kDragId, m_ptAnchorFinger + (m_ptTarget - m_ptAnchorHero));
}

void CAutoPlayer::Tap(eng::Vec2 p) {
    // The HUD measures a drag from the last touch that began, so the drag lets go
    // first and a new one starts after the tap.
    EndDrag();
    // A tap spans two updates: it is pressed here and released at the start of the next Update.
    // Until then m_bTapDown keeps steering from opening a new drag.
    m_bTapDown = true;
    m_ptTap = p;
    Emit(eReplayKind::TouchBegan, kTapId, p);
}

// False means that nothing was pressed because the interface is absent or the button is missing or
// hidden; the tutorial code uses this to fall back on the arrow's target.
bool CAutoPlayer::TapButton(const char* name) {
    CGameUi* hud = PeekGameUi();
    eng::Vec2 p;
    if (!hud || !WidgetCentre(hud->GetLayout(), name, p)) return false;
    Tap(p);
    return true;
}

// The + 1 keeps the modulus above zero for a setting without noise, which then looks at the field
// at a constant rhythm.
int CAutoPlayer::HoldFrames() {
    return m_Settings.nHoldFrames + m_Rng.modulo(m_Settings.nHoldNoise + 1);
}

void CAutoPlayer::Update() {
    CGameScene* scene = CGameScene::GetRunning();
    // The scene pointer is the battle's identity. A change, including to or from null, resets the
    // per-battle state before anything below can read the old values.
    if (scene != m_pScene) NewBattle(scene);
    if (!scene) return;
    // The release comes before the finished and loading checks, so a tap is let go even when the
    // battle has ended meanwhile. The cool-down of 3 is counted from this same update: normally
    // this one and the next two do nothing more, and the one after may act.
    if (m_bTapDown) {
        m_bTapDown = false;
        m_nTapCool = 3;
        Emit(eReplayKind::TouchEnded, kTapId, m_ptTap);
    }
    if (m_Result.bFinished) return;
    // Counted before the loading check, so loading frames and frames spent on panels are part of
    // nFrames and of the "first" times taken from it.
    ++m_Result.nFrames;
    if (scene->GetLoadingStep() < CGameScene::kLoadingSteps) return;
    CGameUi* hud = PeekGameUi();
    CGameAll* all = PeekGameAll();
    CPlayerNode* hero = PeekPlayerNode();
    if (!hud || !all || !hero) return;
    if (m_Result.nFullScore == 0) m_Result.nFullScore = GetGameData()->MapScore;
    // Observation precedes every early return below, so hits, item use and firsts are still
    // recorded during cool-downs, open panels and pauses. ObserveHero goes first because
    // ObserveFirsts copies the hit count it updates.
    ObserveHero(hero);
    ObserveFirsts();
    if (hud->GetJieSuan() && hud->GetJieSuan()->IsSettled()) {
        Settle();
        EndDrag();
        return;
    }
    if (m_nTapCool > 0) {
        --m_nTapCool;
        return;
    }
    // Panels are answered before the pause test: the battle can be paused because of the panel,
    // and returning on the pause first would leave it unanswered.
    if (AnswerPanels(hero)) return;
    if (all->IsPause()) return;
    UseItems(hero);
    // UseItems may just have pressed a button, which ended the drag. Steering now would begin a
    // new drag while the tap is still down.
    if (m_bTapDown) return;
    Steer(hero);
}

void CAutoPlayer::ObserveHero(CPlayerNode* hero) {
    int hp = hero->GetHp();
    // Hits are inferred from life lost between two looks, so several hits in one frame count as
    // one and healing in the same frame can hide a loss. Requiring a positive earlier life means a
    // hero lying at zero is not counted again, and the jump back up on a revive counts as nothing.
    if (m_nLastHp > 0 && hp < m_nLastHp) {
        ++m_nHits;
        int cause = ClassifyHit(hero, m_nLastHp - hp);
        if (hp <= 0) {
            ++m_Result.nDeaths;
            ++m_Result.nCause[cause];
        }
    }
    m_nLastHp = hp;
    CSaveData* save = GetSaveData();
    for (int i = 0; i < 4; ++i) {
        int now = save->nItem[i];
        // Amounts are added, not events: a count falling from 3 to 1 adds 2. A rising count, such
        // as a purchase or a gift, just moves the baseline.
        if (now < m_nItems[i]) {
            if (i == 0)
                m_Result.nRevives += m_nItems[i] - now;
            else
                m_Result.nItemsUsed += m_nItems[i] - now;
        }
        m_nItems[i] = now;
    }
}

// Each first is negative until seen and is then fixed at the current frame count, so a value still
// negative at the end means that it never happened. Relies on Update having checked that the
// battle and its interface exist.
void CAutoPlayer::ObserveFirsts() {
    sAutoResult& r = m_Result;
    CGameAll* all = PeekGameAll();
    if (r.nFirstKill < 0) {
        // A kill leaves a drop or a cage behind, and the enemy lies at no life
        // until the next step takes it away.
        bool kill = !all->GetItemSpriteLayer()->getChildren().empty() || !all->GetItemLayer()->getChildren().empty();
        CEnemyControl* spawner = PeekEnemyControl();
        if (!kill && spawner)
            for (const auto& child : spawner->GetEnemyLayer()->getChildren()) {
                auto* e = dynamic_cast<CEnemyNode*>(child.get());
                if (e && e->GetHp() <= 0 && !e->IsVanish()) {
                    kill = true;
                    break;
                }
            }
        if (kill) r.nFirstKill = r.nFrames;
    }
    if (r.nFirstCage < 0) {
        CNpcControl* npcs = PeekNpcControl();
        if (npcs && npcs->GetNpcCount() > 0) r.nFirstCage = r.nFrames;
    }
    if (r.nFirstPickup < 0) {
        // A star counts once it scores; any pickup once it flies to the hero.
        bool taken = PeekGameUi()->GetScore() > 0;
        for (const auto& child : all->GetItemSpriteLayer()->getChildren()) {
            auto* item = dynamic_cast<CItemSprite*>(child.get());
            if (taken || (item && item->IsFly())) {
                taken = true;
                break;
            }
        }
        if (taken) r.nFirstPickup = r.nFrames;
    }
    if (r.nHitsBeforeStep2 < 0) {
        CGaUiTeach* teach = FindGaUiTeach();
        // Needs the panel to be open at step 2 when looked at; a battle that never shows that step
        // keeps the negative value.
        if (PanelOpen(teach) && teach->GetNowStep() == 2) r.nHitsBeforeStep2 = m_nHits;
    }
}

// Guesses the cause from what lies around the hero after the loss, and the first match wins: spent
// bullets, then visible beams, then touching enemies, then the amount lost. When a bullet and a
// ramming enemy fit the same frame, the bullet is named.
int CAutoPlayer::ClassifyHit(CPlayerNode* hero, int lost) const {
    CGameAll* all = PeekGameAll();
    eng::Vec2 h = hero->getPosition();
    // A little slack: the hit was tested before this frame's moves.
    const float r = hero->GetRadius() + 6.0f;
    if (all) {
        eng::Node* layer = all->GetEnemyBulletLayer();
        eng::Affine world = layer->nodeToWorldTransform();
        for (const auto& child : layer->getChildren()) {
            auto* b = dynamic_cast<CEnemyBulletSprite*>(child.get());
            if (!b || !b->IsSpent()) continue;
            eng::Vec2 p = world.apply(b->getPosition());
            if (b->IsRect()) {
                // A rectangle reaches half its size plus half the hero's radius on each axis, the
                // measure GatherThreats also uses. With r = 20 and a width of 30 that is 25, plus
                // 6 of slack. A round bullet is measured against the hero's radius alone.
                eng::Size s = b->GetSize();
                if (std::fabs(p.x - h.x) <= (r + s.width) * 0.5f + 6.0f &&
                    std::fabs(p.y - h.y) <= (r + s.height) * 0.5f + 6.0f)
                    return sAutoResult::kBullet;
            } else if (p.distance(h) < r + 6.0f) {
                return sAutoResult::kBullet;
            }
        }
    }
    CEnemyControl* spawner = PeekEnemyControl();
    if (spawner) {
        for (const auto& child : spawner->GetEnemyLayer()->getChildren()) {
            auto* enemy = dynamic_cast<CEnemyNode*>(child.get());
            eng::Node* turrets = enemy ? enemy->GetTurretLayer() : nullptr;
            if (!turrets) continue;
            for (const auto& t : turrets->getChildren()) {
                auto* turret = dynamic_cast<CEnemyTurret*>(t.get());
                if (turret && turret->GetKind() == CEnemyTurret::kLaser && turret->GetBeam() &&
                    turret->GetBeam()->isVisible() && turret->IsLaserImpat(h, r))
                    return sAutoResult::kLaser;
            }
        }
    }
    // Ramming costs 30% of the life (less when less was left) and kills the enemy,
    // which is still on the field, dying, until the next frame.
    if (spawner) {
        eng::Affine ew = spawner->GetEnemyLayer()->nodeToWorldTransform();
        for (const auto& child : spawner->GetEnemyLayer()->getChildren()) {
            auto* enemy = dynamic_cast<CEnemyNode*>(child.get());
            if (enemy && ew.apply(enemy->getPosition()).distance(h) < r + enemy->GetRadius())
                return sAutoResult::kContact;
        }
    }
    // Last resort when no enemy touches the hero any more. The product is cut to a whole number
    // before comparing: a full life of 105 gives 31.5, so a loss of exactly 31 is read as ramming.
    if (lost == static_cast<int>(static_cast<float>(hero->GetHpMax()) * 0.3f)) return sAutoResult::kContact;
    return sAutoResult::kOther;
}

// Takes partners, score and gold from the panel's labels, so it must wait until the panel reports
// that it is settled. Setting bFinished makes later updates return early, so the numbers stay
// fixed until the scene changes.
void CAutoPlayer::Settle() {
    CGameUi* hud = PeekGameUi();
    CGaUiJieSuan* results = hud ? hud->GetJieSuan() : nullptr;
    if (!results) return;
    m_Result.bFinished = true;
    m_Result.bWon = results->IsWin();
    m_Result.nStars = results->GetStars();
    eng::ui::Widget* root = results->GetLayout();
    m_Result.nPartners = LabelNumber(root, "shuzi_1");
    m_Result.nScore = LabelNumber(root, "shuzi_3");
    m_Result.nGold = LabelNumber(root, "shuzi_4");
    m_Result.nFullScore = GetGameData()->MapScore;
}

// Returns true for as long as a panel is open, also while merely waiting, which keeps Update from
// using items or steering behind it. The revive panel comes first, then the pause panel, then the
// tutorial; the pause panel is considered only when neither of the others is open.
bool CAutoPlayer::AnswerPanels(CPlayerNode* hero) {
    CGameUi* hud = PeekGameUi();
    CGaUiFuHuo* revive = hud ? hud->GetFuHuo() : nullptr;
    CGaUiTeach* teach = FindGaUiTeach();
    CGaUiZanTing* pause = hud ? hud->GetZanTing() : nullptr;
    bool reviveOpen = hero->IsDead() && PanelOpen(revive);
    bool teachOpen = PanelOpen(teach);
    // Back from the background the battle waits on the pause panel, as for a player.
    bool pauseOpen = !reviveOpen && !teachOpen && pause && pause->isVisible();
    if (!reviveOpen && !teachOpen && !pauseOpen) {
        m_nPanelWait = 0;
        return false;
    }
    // A player reads the panel before pressing.
    if (m_nPanelWait < m_Settings.nTapDelay) {
        ++m_nPanelWait;
        return true;
    }
    // Starting the wait again means that a panel that stays up is pressed once more after another
    // full delay. With nTapDelay = 30, thirty updates pass and the press comes on the next.
    m_nPanelWait = 0;
    if (reviveOpen) {
        eng::Vec2 p;
        // Reviving needs both the setting and enough items for the current cost; otherwise the
        // panel's other button is pressed, so the panel is answered either way.
        const bool revives =
            m_Settings.bRevive && GetSaveData()->nItem[CGaUiFuHuo::kReviveItem] >= revive->GetCost();
        if (WidgetCentre(revive->GetLayout(), revives ? "Button_fuhuo" : "Button_libao", p)) Tap(p);
        return true;
    }
    if (pauseOpen) {
        eng::Vec2 p;
        if (WidgetCentre(pause->GetLayout(), "Button_jixu", p)) Tap(p);
        return true;
    }
    // The tutorial: press what it points at.
    if (GetSaveData()->cTeachOther == 0 && teach->GetTipShown() == CGaUiTeach::kFirstAidTip) {
        if (!TapButton(kItemButton[2])) Tap(teach->GetTarget(CGaUiTeach::kFirstAidTip));
        return true;
    }
    char step = teach->GetNowStep();
    // Steps 3 and 4 ask for an item, so the real button's centre is preferred. When it cannot be
    // pressed, the arrow's target below is tapped instead.
    if (step == 3 && TapButton(kItemButton[0])) return true;
    if (step == 4 && TapButton(kItemButton[1])) return true;
    Tap(teach->GetTarget(step));
    return true;
}

// First aid comes before the danger checks because it depends on life alone. At most one button is
// pressed per call, since a second tap would overwrite the one still waiting for its release.
// Nothing is used during the tutorial or while the hero is dead.
void CAutoPlayer::UseItems(CPlayerNode* hero) {
    if (g_bTeach || hero->IsDead()) return;
    CGameUi* hud = PeekGameUi();
    CGameAll* all = PeekGameAll();
    CSaveData* save = GetSaveData();
    auto ready = [&](int button) { return save->nItem[kButtonItem[button]] > 0 && hud->IsItemReady(button); };
    if (hero->GetHp() < m_Settings.fLowLife * static_cast<float>(hero->GetHpMax()) && ready(CGameUi::kJiaXue)) {
        TapButton(kItemButton[CGameUi::kJiaXue]);
        return;
    }
    if (!m_Settings.bUseShield || all->IsPlayerGod()) return;
    // Only when the best move still runs into a hit within a few frames.
    if (m_nFirstHit == 0 || m_nFirstHit > 4) return;
    // m_nFirstHit and the threat list come from the last plan Steer made, not from this frame. The
    // bomb is preferred against a boss or more than 20 threats; when it is not ready, the shield
    // below still gets its chance.
    if (ready(CGameUi::kZhaDan) && (all->IsBossFight() || m_vecThreat.size() > 20)) {
        TapButton(kItemButton[CGameUi::kZhaDan]);
        return;
    }
    if (ready(CGameUi::kWuDi)) TapButton(kItemButton[CGameUi::kWuDi]);
}

// Keeps the hero's whole body inside the move rectangle. A rectangle from 0 to 480 with a body of
// 40 allows centres from 20 to 460. The rectangle must be at least as large as the body, as
// std::clamp requires the lower bound not to exceed the upper.
eng::Vec2 CAutoPlayer::Clamp(CPlayerNode* hero, eng::Vec2 p) const {
    eng::Rect r = hero->GetMoveRect();
    const float half = CPlayerNode::kBodySize * 0.5f;
    float minX = r.origin.x + half, minY = r.origin.y + half;
    float maxX = minX + r.size.width - CPlayerNode::kBodySize;
    float maxY = minY + r.size.height - CPlayerNode::kBodySize;
    return {std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY)};
}

// Stores half of one frame's travel. FirstHit places a threat at the middle of the frame and
// widens it by these halves to cover the whole stretch: v = (0,-8) gives sx = 0, sy = 4 and sr =
// 4. AddLine has to fill the same fields itself because it writes to a list of the caller's
// choice.
void CAutoPlayer::AddThreat(sThreat t) {
    t.sx = std::fabs(t.v.x) * 0.5f;
    t.sy = std::fabs(t.v.y) * 0.5f;
    t.sr = t.v.length() * 0.5f;
    m_vecThreat.push_back(t);
}

// Has to run before FirstHit, FramesUntil, AddLine or AddVolley, as it sets the hero's place,
// radius and frame time that they read. Threats with a known path go to m_vecThreat; volleys whose
// direction depends on where the hero walks go to m_vecAimed.
void CAutoPlayer::GatherThreats(eng::Vec2 hero, float heroRadius) {
    m_vecThreat.clear();
    m_vecAimed.clear();
    const float horizon = static_cast<float>(m_Settings.nLookahead);
    const float scale = eng::Director::getInstance()->getScheduler().getTimeScale();
    m_fHeroRadius = heroRadius;
    m_ptHero = hero;
    // The scheduler's time scale is included so that slowed or quickened play changes the forecast
    // distances and the timer counts alike.
    m_fFrameTime = kFrame * scale;
    auto near = [&](eng::Vec2 p, eng::Vec2 v, float reach) {
        float lim = kPlanRadius + reach;
        return SegmentDistance2(hero, p, p + v * horizon) < lim * lim;
    };
    CGameAll* all = PeekGameAll();
    eng::Node* layer = all->GetEnemyBulletLayer();
    eng::Affine world = layer->nodeToWorldTransform();
    for (const auto& child : layer->getChildren()) {
        // Relies on this layer holding bullet sprites and nothing else; a child of another type
        // would need a checked cast here.
        auto* b = static_cast<CEnemyBulletSprite*>(child.get());
        if (b->IsSpent()) continue;
        sThreat t;
        t.p = world.apply(b->getPosition());
        if (b->GetSpeed() > 0) {
            // Flight distance over flight time gives points per second, and the frame time makes
            // it points per frame: 1200 points in 4 s are 300 a second, or 5 a frame at normal
            // speed. Headings count from straight up, hence sine for x and cosine for y. A bullet
            // without speed keeps its zero velocity.
            float speed = CEnemyBulletSprite::kFlight / CEnemyBulletSprite::FlightTime(b->GetSpeed());
            float a = b->GetHeading() * kPi / 180.0f;
            t.v = eng::Vec2(eng::Sin(a), eng::Cos(a)) * (speed * kFrame * scale);
        }
        if (b->IsRect()) {
            eng::Size s = b->GetSize();
            t.bRect = true;
            t.hx = (heroRadius + s.width) * 0.5f;
            t.hy = (heroRadius + s.height) * 0.5f;
        } else {
            t.r = heroRadius;
        }
        if (near(t.p, t.v, std::max(t.r, std::max(t.hx, t.hy)))) AddThreat(t);
    }

    CEnemyControl* spawner = PeekEnemyControl();
    if (!spawner) return;
    eng::Node* enemies = spawner->GetEnemyLayer();
    eng::Affine ew = enemies->nodeToWorldTransform();
    m_vecSeenNext.clear();
    for (const auto& child : enemies->getChildren()) {
        auto* e = dynamic_cast<CEnemyNode*>(child.get());
        if (!e || e->GetHp() <= 0 || e->IsVanish()) continue;
        sThreat t;
        t.p = ew.apply(e->getPosition());
        unsigned id = e->getObjectId();
        auto it = std::lower_bound(m_vecSeen.begin(), m_vecSeen.end(), id,
                                   [](const sSeen& s, unsigned k) { return s.id < k; });
        // An enemy's velocity is its displacement since the last look over the frames in between:
        // 24 points down in 8 frames is 3 down per frame. An enemy seen for the first time is
        // taken as standing still until the next look.
        if (it != m_vecSeen.end() && it->id == id && m_nSinceSeen > 0)
            t.v = (t.p - it->p) * (1.0f / static_cast<float>(m_nSinceSeen));
        // Remembered before the distance test, so an enemy that is still far away already has a
        // velocity when it comes near.
        m_vecSeenNext.push_back({id, t.p});
        t.r = e->GetRadius() + heroRadius;
        if (near(t.p, t.v, t.r)) AddThreat(t);
        // Lasers: the glow warns a second before the beam drops straight down.
        eng::Node* turrets = e->GetTurretLayer();
        if (!turrets) continue;
        if (m_Settings.bForesee) ForeseeTurrets(turrets, t.v);
        for (const auto& tc : turrets->getChildren()) {
            auto* turret = dynamic_cast<CEnemyTurret*>(tc.get());
            if (!turret || turret->GetKind() != CEnemyTurret::kLaser) continue;
            bool glowing = turret->GetGlow() && turret->GetGlow()->isVisible();
            // A glowing laser is treated as if its beam were already there, so the hero leaves the
            // column during the warning.
            if (!glowing && !turret->IsLaserActive()) continue;
            const MonBullet& bullet = turret->GetRecord().Bullet;
            eng::Vec2 at = turret->convertToWorldSpaceAR(eng::Vec2());
            float w = static_cast<float>(bullet.Wide), l = static_cast<float>(bullet.High);
            // The beam is a rectangle hanging from the turret: its centre is half its length
            // below, and it drifts with the owner. A length of 600 from height 700 is centred on
            // 400. It skips the distance test that other threats pass.
            sThreat beam;
            beam.bRect = true;
            beam.hx = (heroRadius + w) * 0.5f;
            beam.hy = (heroRadius + l) * 0.5f;
            beam.p = {at.x, at.y - l * 0.5f};
            beam.v = t.v;
            AddThreat(beam);
        }
    }
    // Sorted by id because the next look finds enemies by binary search. Swapping drops the
    // enemies that are gone and keeps both buffers for reuse.
    std::sort(m_vecSeenNext.begin(), m_vecSeenNext.end(), [](const sSeen& a, const sSeen& b) { return a.id < b.id; });
    m_vecSeen.swap(m_vecSeenNext);
    m_nSinceSeen = 0;
}

int CAutoPlayer::FramesUntil(double elapsed, double due) const {
    // As the scheduler counts: the scaled step added, then compared with its slack.
    const int limit = m_Settings.nLookahead + 1;
    // Gives at least 1, even for a timer that is already due, and nLookahead + 1 for anything
    // beyond the horizon. At 1/60 s a frame, a wait of 0.04 s takes 3 frames, as two reach only
    // 0.033. The limit also ends the loop when a time scale of 0 stops the clock.
    int n = 0;
    do {
        elapsed += m_fFrameTime;
        ++n;
    } while (elapsed + eng::kTimeEpsilon < due && n < limit);
    return elapsed + eng::kTimeEpsilon < due ? limit : n;
}

// Adds the bullets one line still has to fire: the first on frame `first`, then one each `every`
// frames, each turned by BulletAngle from the one before. `every` must be at least 1, as the
// callers ensure, so the frames rise and the first one past the horizon ends the loop.
void CAutoPlayer::AddLine(const MonBullet& b, eng::Vec2 spawn, eng::Vec2 drift, float direction, int first,
                          int count, int every, std::vector<sThreat>& out) const {
    const int horizon = m_Settings.nLookahead;
    float speed = 0.0f;
    if (b.MoveSpeed > 0)
        speed = CEnemyBulletSprite::kFlight / CEnemyBulletSprite::FlightTime(b.MoveSpeed) * m_fFrameTime;
    // A scattered spawn point can land anywhere within half the range.
    const float scatter = static_cast<float>(std::max(0, b.RandomRange)) * 0.5f;
    for (int j = 0; j < count; ++j) {
        int frame = first + j * every;
        if (frame > horizon) break;
        float a = direction + b.BulletAngle * static_cast<float>(j);
        sThreat t;
        t.v = eng::Vec2(eng::Sin(a), eng::Cos(a)) * speed;
        // Where it would be now had it always flown: it is on the field from `frame` on.
        // The turret fires before its owner moves in that frame.
        t.p = spawn + drift * static_cast<float>(frame - 1) - t.v * static_cast<float>(frame);
        // FirstHit ignores the threat before this frame. A bullet due on frame 4 from height 600,
        // falling 5 a frame from a turret that stands still, is entered at 620 now and has come
        // down to 600 by the end of frame 4.
        t.from = frame;
        if (b.Wide != 0) {
            t.bRect = true;
            t.hx = (m_fHeroRadius + static_cast<float>(b.Wide)) * 0.5f + scatter;
            t.hy = (m_fHeroRadius + static_cast<float>(b.High)) * 0.5f + scatter;
        } else {
            t.r = m_fHeroRadius + scatter;
        }
        // Paths that never come near the hero are not looked at.
        float lim = kPlanRadius + std::max(t.r, std::max(t.hx, t.hy));
        // The path is measured from the frame the bullet appears, because the stretch before it
        // exists only on paper and could pass the hero without meaning anything.
        eng::Vec2 a0 = t.p + t.v * static_cast<float>(frame), a1 = t.p + t.v * static_cast<float>(horizon);
        if (SegmentDistance2(m_ptHero, a0, a1) >= lim * lim) continue;
        t.sx = std::fabs(t.v.x) * 0.5f;
        t.sy = std::fabs(t.v.y) * 0.5f;
        t.sr = t.v.length() * 0.5f;
        out.push_back(t);
    }
}

// Expands one volley into its lines using the turret's own layout functions, so a change to those
// layouts carries over to the forecast. A sniper has a single line from the turret's centre and
// ignores the muzzle distance. A LineType other than 0 or 1 adds nothing.
void CAutoPlayer::AddVolley(const MonTurret& rec, float muzzle, eng::Vec2 at, eng::Vec2 drift, int frame, float d,
                            float offset, std::vector<sThreat>& out) const {
    const MonBullet& b = rec.Bullet;
    // An interval of zero becomes one bullet per frame. An interval past the horizon comes back as
    // nLookahead + 1, which leaves just the line's first bullet in view.
    const int every = std::max(1, FramesUntil(0.0, b.BulletInterval));
    auto line = [&](eng::Vec2 spawn, float dir) { AddLine(b, at + spawn, drift, dir + offset, frame, b.BulletAmount, every, out); };
    if (rec.Type == CEnemyTurret::kSniper) {
        line(eng::Vec2(), d);
        return;
    }
    // Laid out as the turret lays its lines.
    eng::Vec2 m(eng::Sin(d) * muzzle, eng::Cos(d) * muzzle);
    if (rec.LineType == 0)
        CEnemyTurret::LayParallel(rec, m, d, line);
    else if (rec.LineType == 1)
        CEnemyTurret::LayFan(rec, m, d, line);
}

// Predicts bullets not yet in the air by reading the scheduler's timers, without altering them. A
// paused turret is skipped because its timers do not advance. Lines already firing and volleys in
// a known direction become threats at once, while volleys that will aim at the hero are stored for
// FirstHit to resolve for each move.
void CAutoPlayer::ForeseeTurrets(eng::Node* turrets, eng::Vec2 drift) {
    const eng::Scheduler& sched = eng::Director::getInstance()->getScheduler();
    const int horizon = m_Settings.nLookahead;
    for (const auto& tc : turrets->getChildren()) {
        auto* turret = dynamic_cast<CEnemyTurret*>(tc.get());
        if (!turret || sched.isTargetPaused(turret)) continue;
        const MonTurret& rec = turret->GetRecord();
        const int kind = turret->GetKind();
        if (kind == CEnemyTurret::kLaser) continue; // the beam is looked at from its glow
        eng::Vec2 at = turret->convertToWorldSpaceAR(eng::Vec2());
        // Lines already firing: the rest of their bullets.
        for (const auto& qc : turret->getChildren()) {
            auto* queue = dynamic_cast<CEnemyBulletQueue*>(qc.get());
            if (!queue || queue->GetRemaining() <= 0) continue;
            const MonBullet& b = queue->GetBullet();
            // One past the horizon stands for "no shot in view", so taking the minimum over the
            // timers needs no separate flag.
            int next = horizon + 1;
            sched.visitTimers(queue, [&](const eng::Scheduler::TimerState& s) {
                if (s.key) return;
                next = std::min(next, FramesUntil(s.elapsed, s.inDelay ? s.delay : s.interval));
            });
            if (next > horizon) continue;
            AddLine(b, at + queue->GetSpawn(), drift, queue->GetDirection(), next, queue->GetRemaining(),
                    std::max(1, FramesUntil(0.0, b.BulletInterval)), m_vecThreat);
        }
        // The turret's own timers: the next volleys, or a sniper's shot.
        struct {
            const CAutoPlayer* self;
            int once, repeat, every;
        } next{this, horizon + 1, horizon + 1, 0};
        // One capture keeps the visitor in std::function's own storage.
        sched.visitTimers(turret, [&next](const eng::Scheduler::TimerState& s) {
            if (s.key) return;
            int n = next.self->FramesUntil(s.elapsed, s.inDelay ? s.delay : s.interval);
            // A timer that does not repeat is the turret's start or a sniper's pending shot; a
            // repeating one gives both the next volley and the gap between volleys.
            if (s.repeat == 0) {
                next.once = std::min(next.once, n);
            } else {
                next.repeat = std::min(next.repeat, n);
                next.every = std::max(1, next.self->FramesUntil(0.0, s.interval));
            }
        });
        const int once = next.once, repeat = next.repeat, every = next.every;
        if (kind == CEnemyTurret::kSniper) {
            // Aimed: the red line shows where it goes. The next aim follows the hero.
            if (once <= horizon)
                AddVolley(rec, 0.0f, at, drift, once, turret->GetAimAngle(), turret->GetAngleOffset(), m_vecThreat);
            // A sniper's aim and its shot are kept as separate frames, half a second apart: 30
            // frames at normal speed if the lookahead reaches that far. The direction is taken
            // from the hero's place at the aim, the bullets from the shot.
            const int delay = FramesUntil(0.0, 0.5);
            if (repeat + delay <= horizon) {
                sVolley v{rec, at, drift, repeat, repeat + delay, turret->GetAngleOffset(), 0.0f};
                m_vecAimed.push_back(v);
            }
            continue;
        }
        // The first volley comes with the start; later ones on the repeating timer.
        int first = repeat, gap = every;
        // When the start is still to come, the repeating timer does not describe the volleys yet,
        // so the rhythm is taken from the turret's volley interval. Without a positive interval
        // nothing is forecast for this turret.
        if (once <= horizon) {
            if (turret->GetVolleyInterval() <= 0.0f) continue;
            first = once;
            gap = std::max(1, FramesUntil(0.0, turret->GetVolleyInterval()));
        }
        if (first > horizon || gap <= 0) continue;
        int step = turret->GetAngleStep();
        for (int f = first; f <= horizon; f += gap) {
            float offset = turret->GetAngleOffset();
            // A sweeping turret turns by LineAngle degrees per volley and returns to 0 after
            // LineAngTimes. With 10 degrees, 2 times and a current step of 1, the volleys get 10,
            // 20, 0, 10. The step is a local copy, so looking ahead does not turn the real turret.
            if (rec.LineAngle != 0.0f) {
                offset = rec.LineAngle * kPi / 180.0f * static_cast<float>(step);
                if (++step > rec.LineAngTimes) step = 0;
            }
            if (kind == CEnemyTurret::kAimed) {
                sVolley v{rec, at, drift, f, f, offset, turret->GetMuzzle()};
                m_vecAimed.push_back(v);
            } else {
                AddVolley(rec, turret->GetMuzzle(), at, drift, f, rec.SendAngle, offset, m_vecThreat);
            }
        }
    }
}

// Tries cages, then pickups if the setting chases them, then a firing spot. A search that finds
// nothing leaves `best` at its start value, so the next one is not limited by it.
eng::Vec2 CAutoPlayer::ChooseGoal(eng::Vec2 hero) const {
    CGameAll* all = PeekGameAll();
    float best = 1e9f;
    eng::Vec2 goal;
    // Freed cages first: a partner is worth more than any pickup.
    bool found = NearestOnScreen<CItemNode>(
        all->GetItemLayer(), hero, best, goal, [](CItemNode* cage) { return !cage->IsSpent(); },
        [](CItemNode* cage) { return cage->convertToWorldSpace(eng::Vec2()); });
    if (found) return goal;
    if (m_Settings.bChaseItems) {
        found = NearestOnScreen<CItemSprite>(
            all->GetItemSpriteLayer(), hero, best, goal,
            [](CItemSprite* item) { return !item->IsSpent() && !item->IsFly(); },
            [](CItemSprite* item) { return item->getPosition(); });
        if (found) return goal;
    }
    // Otherwise under the lowest enemy on screen, to shoot it.
    CEnemyControl* spawner = PeekEnemyControl();
    float lowest = 790.0f;
    // With no enemy to shoot, the hero waits low in the middle, at (240, 140).
    goal = {240.0f, kFireLow + 30.0f};
    if (spawner) {
        eng::Affine ew = spawner->GetEnemyLayer()->nodeToWorldTransform();
        for (const auto& child : spawner->GetEnemyLayer()->getChildren()) {
            auto* e = dynamic_cast<CEnemyNode*>(child.get());
            if (!e || e->GetHp() <= 0 || e->IsVanish()) continue;
            eng::Vec2 p = ew.apply(e->getPosition());
            if (p.y < lowest && p.y > 0.0f) {
                lowest = p.y;
                // Lines up below the enemy within the firing band: an enemy at 500 gives 180, one
                // at 700 would give 380 and is held to 300, and one at 350 would give 30 and is
                // raised to 110.
                goal = {p.x, std::clamp(p.y - kFireBelow, kFireLow, kFireHigh)};
            }
        }
    }
    return goal;
}

// Walks the hero from `from` toward `to` at kStep a frame, beginning at frame `start`, and returns
// the first frame in which a threat comes within the margin, or nLookahead + 1 if none does.
// `clearance` receives the smallest gap met in the near frames, capped at kClearCap.
int CAutoPlayer::FirstHit(eng::Vec2 from, eng::Vec2 to, float& clearance, int start) const {
    const int horizon = m_Settings.nLookahead;
    const float margin = m_Settings.fMargin;
    eng::Vec2 d = to - from;
    float dist = d.length();
    eng::Vec2 dir = dist > 0.0f ? d * (1.0f / dist) : eng::Vec2();
    clearance = kClearCap;
    // The aimed volleys go where this walk puts the hero when they aim.
    m_vecMoveThreat.clear();
    for (const sVolley& v : m_vecAimed) {
        // The volley aims at the point this move has reached by the aiming frame, so moves that
        // differ early get different bullets. A volley that aims before `start` uses the walk's
        // starting point.
        float walked = std::min(CPlayerNode::kStep * static_cast<float>(std::max(0, v.aim - start)), dist);
        eng::Vec2 h = from + dir * walked;
        eng::Vec2 t = v.at + v.v * static_cast<float>(v.aim);
        AddVolley(v.rec, v.muzzle, v.at, v.v, v.fire, eng::Atan2(h.x - t.x, h.y - t.y), v.offset, m_vecMoveThreat);
    }
    // Aimed at the hero, they would find it wherever the walk ends; but once they
    // are in the air the next looks dodge them, so only their first frames count.
    for (sThreat& t : m_vecMoveThreat)
        t.until = t.from + kAimedFrames;
    // Frames form the outer loop so that the first hit found is also the earliest. The hero stops
    // at the end of the walk and stays there for the remaining frames.
    for (int f = start + 1; f <= horizon; ++f) {
        float walked = std::min(CPlayerNode::kStep * static_cast<float>(f - start), dist);
        eng::Vec2 h = from + dir * walked;
        // Where a threat is in the frame's pass depends on whether it moved before
        // the test: it is taken as the whole stretch it covers in the frame.
        float ff = static_cast<float>(f) - 0.5f;
        const std::vector<sThreat>* lists[2] = {&m_vecThreat, &m_vecMoveThreat};
        for (const std::vector<sThreat>* list : lists)
        for (const sThreat& t : *list) {
            if (f < t.from || f > t.until) continue;
            float dx = std::fabs(t.p.x + t.v.x * ff - h.x);
            float dy = std::fabs(t.p.y + t.v.y * ff - h.y);
            float gap;
            if (t.bRect) {
                // The larger of the two axis gaps decides, as being apart on one axis is enough to
                // miss. With 30 to spare across and an overlap of 25 in height, the gap is 30; it
                // turns negative only when both axes overlap.
                gap = std::max(dx - t.hx - t.sx, dy - t.hy - t.sy);
            } else {
                if (dx > t.r + kClearCap + t.sx || dy > t.r + kClearCap + t.sy) continue;
                gap = std::sqrt(dx * dx + dy * dy) - t.r - t.sr;
            }
            if (gap <= margin) return f;
            if (f <= kClearFrames) clearance = std::min(clearance, gap);
        }
    }
    return horizon + 1;
}

// Opens a drag on one call and plans from the next. Between plans it lets the hero finish the last
// move, so a reaction can come as late as the hold lasts.
void CAutoPlayer::Steer(CPlayerNode* hero) {
    eng::Vec2 h = hero->getPosition();
    if (!m_bDragDown) {
        // A new drag, measured from where the hero stands now.
        m_bDragDown = true;
        // The drag is relative: a finger offset from this anchor is the same offset of the hero
        // from m_ptAnchorHero. Both anchors have to be set together.
        m_ptAnchorFinger = {kDragStartX, kDragStartY};
        m_ptAnchorHero = h;
        m_ptTarget = h;
        m_nHold = 0;
        Emit(eReplayKind::TouchBegan, kDragId, m_ptAnchorFinger);
        return;
    }
    // Counted on held frames too, because GatherThreats divides enemy displacement by the frames
    // that really passed between two looks.
    ++m_nSinceSeen;
    // A hold of 3 returns twice and plans on the third call; 0 or 1 plans on each call.
    if (m_nHold > 0 && --m_nHold > 0) return;

    ++m_nPlans;
    m_nHold = HoldFrames();
    GatherThreats(h, hero->GetRadius());
    eng::Vec2 goal = ChooseGoal(h);
    eng::Vec2 target;
    if (m_vecThreat.empty()) {
        // Nothing near: straight for the goal, a long step at a time.
        eng::Vec2 d = goal - h;
        float len = d.length();
        // Steps are limited to 270 points here; a nearer goal is taken directly.
        target = len > kStepFar * 1.5f ? h + d * (kStepFar * 1.5f / len) : goal;
        m_nFirstHit = 0;
    } else {
        m_vecCand.clear();
        // The step toward the goal first: when it is clear, few others can beat it.
        {
            eng::Vec2 d = goal - h;
            float len = d.length();
            m_vecCand.push_back(len > kStepFar ? h + d * (kStepFar / len) : goal);
        }
        // Staying put is a candidate of its own. With 8 directions at three distances and the step
        // toward the goal, 26 moves are scored.
        m_vecCand.push_back(h);
        const int dirs = std::max(4, m_Settings.nDirections);
        for (int i = 0; i < dirs; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(dirs);
            eng::Vec2 u(eng::Cos(a), eng::Sin(a));
            for (float s : {kStepNear, kStepMid, kStepFar})
                m_vecCand.push_back(h + u * s);
        }
        float bestScore = -1e30f;
        int bestHit = 0;
        target = h;
        m_vecScored.clear();
        for (eng::Vec2 c : m_vecCand) {
            c = Clamp(hero, c);
            // The small charge on the move's own length favours the shorter of two otherwise equal
            // moves.
            const float rest = -c.distance(goal) * kGoalWeight - c.distance(h) * 0.2f;
            // The best this move could score: clear all the way with room to spare.
            if (static_cast<float>(m_Settings.nLookahead + 1) * 1000.0f + kClearCap * kClearWeight + rest <= bestScore)
                continue;
            float clear = 0.0f;
            int hit = FirstHit(h, c, clear, 0);
            // Each clear frame is worth 1000 points. A move hit on frame 15 with 10 points of
            // room, ending 200 from the goal and 100 from the hero, scores 15000 + 300 - 200 - 20
            // = 15080.
            float score = static_cast<float>(hit) * 1000.0f + clear * kClearWeight + rest;
            m_vecScored.push_back({c, score, rest, clear, hit});
            if (score > bestScore) {
                bestScore = score;
                bestHit = hit;
                target = c;
            }
        }
        // No move stays clear all the way: the best few are tried again with a
        // second move after kPivot frames, as the next looks would make it.
        if (bestHit <= m_Settings.nLookahead && m_Settings.nSecondMoves > 0) {
            std::sort(m_vecScored.begin(), m_vecScored.end(),
                      [](const sScored& a, const sScored& b) { return a.score > b.score; });
            size_t keep = std::min<size_t>(m_vecScored.size(), static_cast<size_t>(m_Settings.nSecondMoves));
            bestScore = -1e30f;
            for (size_t i = 0; i < keep; ++i) {
                const sScored& sc = m_vecScored[i];
                int hit = sc.hit;
                // A move hit before the pivot keeps its frame, because the second move would come
                // too late to help it.
                if (hit > kPivot) {
                    float d = sc.c.distance(h);
                    float walked = std::min(CPlayerNode::kStep * kPivot, d);
                    eng::Vec2 p = d > 0.0f ? h + (sc.c - h) * (walked / d) : h;
                    int best2 = 0;
                    // Tries staying, then eight directions at the middle distance, then the same
                    // eight at the far one, and stops once a clear follow-up is found. FirstHit
                    // starts at kPivot, so its result is on the same clock as the first move's hit
                    // frame and the two can be compared.
                    for (int k = 0; k <= 16 && best2 <= m_Settings.nLookahead; ++k) {
                        eng::Vec2 c2 = p;
                        if (k > 0) {
                            float a = 2.0f * kPi * static_cast<float>((k - 1) % 8) / 8.0f;
                            c2 = p + eng::Vec2(eng::Cos(a), eng::Sin(a)) * (k <= 8 ? kStepMid : kStepFar);
                        }
                        float clear2 = 0.0f;
                        best2 = std::max(best2, FirstHit(p, Clamp(hero, c2), clear2, kPivot));
                    }
                    hit = best2;
                }
                float score = static_cast<float>(hit) * 1000.0f + sc.clear * kClearWeight + sc.rest;
                if (score > bestScore) {
                    bestScore = score;
                    bestHit = hit;
                    target = sc.c;
                }
            }
        }
        // Zero tells UseItems that the chosen move stays clear; otherwise it is the frame of the
        // expected hit, counted from this plan.
        m_nFirstHit = bestHit > m_Settings.nLookahead ? 0 : bestHit;
    }
    if (m_Settings.fAimNoise > 0.0f) {
        float n = m_Settings.fAimNoise;
        target.x += (m_Rng.uniformf() * 2.0f - 1.0f) * n;
        target.y += (m_Rng.uniformf() * 2.0f - 1.0f) * n;
    }
    // Clamped after the noise, so a blurred aim cannot leave the move rectangle.
    target = Clamp(hero, target);
    // Changes under half a point from the last target sent are dropped, which spares the replay
    // needless moves. As m_ptTarget is not updated here, slow drift adds up and is sent once it is
    // large enough.
    if (m_bHasTarget && target.distance(m_ptTarget) < 0.5f) return;
    m_ptTarget = target;
    m_bHasTarget = true;
    // The finger repeats the hero's offset: an anchor at (240,100) and a target of (300,150) move
    // it 60 right and 50 up from where the drag began.
    Emit(eReplayKind::TouchMoved, kDragId, m_ptAnchorFinger + (target - m_ptAnchorHero));
    // While the hero jumps into the sprint vehicle every move re-anchors the drag.
    if (hero->GetMoveType() == 1) {
        // The finger's anchor is updated first because it still needs the old hero anchor;
        // swapping these lines would lose the offset just sent.
        m_ptAnchorFinger = m_ptAnchorFinger + (target - m_ptAnchorHero);
        m_ptAnchorHero = h;
        m_ptTarget = h;
    }
}

// Returns the fields without braces so that CAutoCampaign can append its own to the same object.
// The setting's name is inserted without escaping, so it must not contain quotes or backslashes.
// Negative "first" values mark events that did not occur.
std::string CAutoPlayer::ResultFields(const sAutoResult& r, int level, const char* setting, uint64_t seed) {
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "\"level\":%d,\"setting\":\"%s\",\"seed\":%" PRIu64
                  ",\"won\":%s,\"stars\":%d,\"score\":%d,\"full_score\":%d,\"gold\":%d,\"frames\":%d,"
                  "\"partners\":%d,\"deaths\":%d,\"items_used\":%d,"
                  "\"death_causes\":{\"bullet\":%d,\"laser\":%d,\"contact\":%d,\"other\":%d},"
                  "\"first\":{\"kill\":%d,\"cage\":%d,\"pickup\":%d,\"hits_before_step2\":%d}",
                  level, setting, seed, r.bWon ? "true" : "false", r.nStars, r.nScore, r.nFullScore, r.nGold,
                  r.nFrames, r.nPartners, r.nDeaths, r.nItemsUsed, r.nCause[sAutoResult::kBullet],
                  r.nCause[sAutoResult::kLaser], r.nCause[sAutoResult::kContact], r.nCause[sAutoResult::kOther],
                  r.nFirstKill, r.nFirstCage, r.nFirstPickup, r.nHitsBeforeStep2);
    return buf;
}

std::string CAutoPlayer::ResultJson(int level, uint64_t seed) const {
    // Works on a copy, so filling in the live score and partner count leaves the running battle's
    // own result alone.
    sAutoResult r = m_Result;
    if (!r.bFinished) {
        // Stopped early (the endless mode's time bound): the battle as it stands.
        if (CGameUi* hud = PeekGameUi()) r.nScore = hud->GetScore();
        if (CNpcControl* npcs = PeekNpcControl()) r.nPartners = npcs->GetNpcCount();
    }
    return "{" + ResultFields(r, level, m_Settings.szName, seed) + "}";
}
