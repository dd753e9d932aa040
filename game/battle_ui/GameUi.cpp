/*
 * Drives the controls and gauges of a battle: health, score, item stock, cooldowns, buff times,
 * the pause button and the drag that moves the hero. Taps go through OnButton, which asks the
 * tutorial's gate before UseItem spends from the record. Repeating timers drain the bars and fade
 * pieces of the layout that cover the hero or his enemies, while the frame update keeps boss
 * health bars clear of the buttons. The results, pause and revive panels are created with this
 * layer as its children.
 */
#include "battle_ui/GameUi.h"

#include "analytics/Umeng.h"
#include "audio/VoiceControl.h"
#include "battle/BossNode.h"
#include "battle/EffectOnceSprite.h"
#include "battle/EnemyControl.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GaUiZanTing.h"
#include "data/Globals.h"
#include "data/Saturate.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "record/SaveData.h"
#include "squad/PlayerItemBomb.h"
#include "squad/PlayerNode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
CGameUi* s_pGameUi = nullptr;

// Record item of each button, and the name of its button, bar and count label.
constexpr int kButtonItem[3] = {1, 3, 2};
constexpr const char* kButtonName[3] = {"Button_wudi", "Button_zhadan", "Button_jiaxue"};
constexpr const char* kCoolName[3] = {"LoadingBar_kuang4", "LoadingBar_kuang5", "LoadingBar_kuang6"};
constexpr const char* kNumName[3] = {"AtlasLabel_shuzi_1", "AtlasLabel_shuzi_2", "AtlasLabel_shuzi_3"};
constexpr const char* kBuffFrameName[3] = {"daoju_kuang1", "daoju_kuang2", "daoju_kuang3"};
constexpr const char* kBuffBarName[3] = {"LoadingBar_kuang1", "LoadingBar_kuang2", "LoadingBar_kuang3"};
constexpr int kPauseButton = 3;

// The tutorial's gate; a scene without the layer has no tutorial to ask.
bool TeachAllows(char step) {
    CGaUiTeach* teach = FindGaUiTeach();
    // Without a layer an item may be used only while g_bTeach is off. With one, EndOnce may also
    // move the tutorial on, so ask once per tap.
    return teach ? teach->EndOnce(step, 0) : !g_bTeach;
}
bool TeachOtherAllows(char tip) {
    CGaUiTeach* teach = FindGaUiTeach();
    return teach ? teach->EndOtherOnce(tip) : true;
}
bool BattlePaused() {
    CGameAll* all = PeekGameAll();
    return all && all->IsPause();
}
void SetText(eng::ui::TextAtlas* label, int value) {
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setStringValue(text);
}
} // namespace

CGameUi* GetGameUi() {
    if (!s_pGameUi) s_pGameUi = CGameUi::create();
    return s_pGameUi;
}

CGameUi* PeekGameUi() {
    return s_pGameUi;
}

CGameUi* CGameUi::create() {
    auto* hud = new CGameUi();
    hud->autorelease();
    return hud;
}

// A null root gives null without a message, because the constructor has already logged the failed
// layout; a name missing from a loaded layout is logged here.
eng::ui::Widget* CGameUi::Find(eng::ui::Widget* root, const char* name) {
    eng::ui::Widget* w = root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
    if (!w && root) eng::LogError("battle hud: widget %s is missing from its layout", name);
    return w;
}

CGameUi::CGameUi() {
    s_pGameUi = this;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    m_nScore = 0;

    m_pRoot = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (m_pRoot) {
        eng::ui::TouchGroup* group = eng::ui::TouchGroup::create();
        group->addWidget(m_pRoot);
        addChild(group, 0);
    } else {
        eng::LogError("battle hud: layout %s could not be built", kLayoutFile);
    }
    m_pPause = Find(m_pRoot, "Button_zanting");
    if (m_pPause)
        m_pPause->addTouchEventListener([this](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type == eng::ui::TouchEventType::Ended) OnButton(kPauseButton);
        });
    for (int i = 0; i < 3; ++i) {
        m_pButton[i] = Find(m_pRoot, kButtonName[i]);
        if (eng::ui::Widget* button = m_pButton[i])
            button->addTouchEventListener([this, i](eng::ui::Widget*, eng::ui::TouchEventType type) {
                if (type == eng::ui::TouchEventType::Ended) OnButton(i);
            });
        m_pCool[i] = dynamic_cast<eng::ui::LoadingBar*>(Find(m_pRoot, kCoolName[i]));
        m_pItemNum[i] = dynamic_cast<eng::ui::TextAtlas*>(Find(m_pRoot, kNumName[i]));
        m_pBuffFrame[i] = Find(m_pRoot, kBuffFrameName[i]);
        m_pBuffBar[i] = dynamic_cast<eng::ui::LoadingBar*>(Find(m_pRoot, kBuffBarName[i]));
    }
    m_pHp = dynamic_cast<eng::ui::LoadingBar*>(Find(m_pRoot, "bar_in"));
    m_pScore = dynamic_cast<eng::ui::TextAtlas*>(Find(m_pRoot, "fenshu_shuzi"));

    for (int i = 0; i < 3; ++i) {
        if (m_pCool[i]) m_pCool[i]->setPercent(0.0f);
        if (m_pItemNum[i]) m_pItemNum[i]->setStringValue("0");
        m_fItemCool[i] = 0.0f;
        m_fBuff[i] = 0.0f;
        if (m_pBuffFrame[i]) m_pBuffFrame[i]->setVisible(false);
    }
    if (m_pScore) m_pScore->setStringValue("0");
    // Points taken off a bar per timer tick, so a full bar of 100 is empty after 100 ticks.
    m_fTick = 1.0f;

    m_pJieSuan = CGaUiJieSuan::create();
    addChild(m_pJieSuan, 99);
    m_pZanTing = CGaUiZanTing::create();
    addChild(m_pZanTing, 99);
    m_pZanTing->CloseOn();
    m_pFuHuo = CGaUiFuHuo::create();
    addChild(m_pFuHuo, 98);
    m_pArm = eng::Armature::create("xuemu");
    if (m_pArm) {
        m_pArm->setPosition(240.0f, 400.0f);
        m_pArm->setVisible(false);
        addChild(m_pArm, 5);
    } else {
        eng::LogError("battle hud: armature xuemu is not loaded");
    }

    SetHpPro(100.0f);
    schedule(&CGameUi::UpdataBuff, kTickInterval);
    schedule(&CGameUi::UpdataItem, kTickInterval);
    scheduleUpdate();
    ChangeItemNum();
}

CGameUi::~CGameUi() {
    if (s_pGameUi == this) s_pGameUi = nullptr;
}

void CGameUi::EndRun() {
    if (!m_pJieSuan || m_pJieSuan->IsSettled()) return;
    if (CGameAll* all = PeekGameAll()) all->PauseGame(true);
    if (m_pZanTing) m_pZanTing->CloseOn();
    // Giving up opens the results as a loss and takes no revive after.
    if (m_pFuHuo)
        m_pFuHuo->GiveUp();
    else
        m_pJieSuan->OpenOn(false);
}

void CGameUi::SetHpPro(float percent) {
    if (m_pHp) m_pHp->setPercent(percent);
}

void CGameUi::AddScore(int points) {
    // The sum is made in 64 bits because an int could overflow: 2147483600 + 100 does not fit in
    // 32 bits. The score is kept even when its label is missing.
    m_nScore = SaturateToInt32(int64_t{m_nScore} + points);
    if (!m_pScore) return;
    // Once per pickup, hundreds a frame in a sprint: to_chars writes what "%i" would.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, m_nScore).ptr;
    // to_chars writes no terminating zero, so the string is built up to the end pointer.
    m_pScore->setStringValue(std::string(text, end));
}

void CGameUi::ChangeItemNum() {
    CSaveData* save = GetSaveData();
    for (int i = 0; i < 3; ++i)
        SetText(m_pItemNum[i], save->nItem[kButtonItem[i]]);
}

// The frame changes only at exactly 100 and exactly 0. A value such as 60 moves the bar and leaves
// the frame as it was, so a buff has to be opened with 100 and ended with 0.
void CGameUi::SetBuffTime(float percent, char slot) {
    if (slot < 0 || slot > 2) return;
    if (eng::ui::Widget* frame = m_pBuffFrame[static_cast<int>(slot)]) {
        if (percent == 100.0f) frame->setVisible(true);
        if (percent == 0.0f) frame->setVisible(false);
    }
    m_fBuff[static_cast<int>(slot)] = percent;
    if (m_pBuffBar[static_cast<int>(slot)]) m_pBuffBar[static_cast<int>(slot)]->setPercent(percent);
}

void CGameUi::UpdataBuff(float) {
    for (int i = 0; i < 3; ++i) {
        // Runs down between SetBuffTime calls and stops once it is no longer above zero. This loop
        // does not touch the frame, which waits for SetBuffTime(0).
        if (m_fBuff[i] > 0.0f && m_fBuff[i] <= 100.0f) {
            m_fBuff[i] -= m_fTick;
            if (m_pBuffBar[i]) m_pBuffBar[i]->setPercent(static_cast<float>(static_cast<int>(m_fBuff[i])));
        }
    }
}

// Only the bars run down here. Whether an item can be used again is decided by m_bItemReady, which
// the one-shot timers of UseItem set.
void CGameUi::UpdataItem(float) {
    for (int i = 0; i < 3; ++i) {
        if (m_fItemCool[i] > 0.0f && m_fItemCool[i] <= 100.0f) {
            m_fItemCool[i] -= m_fTick;
            if (m_pCool[i]) m_pCool[i]->setPercent(static_cast<float>(static_cast<int>(m_fItemCool[i])));
        }
    }
    FadeOverField();
}

// A counting sort of probe indices by screen cell. Slot 0 holds the probes off the screen and cell
// c goes to slot c + 1; start[s] and start[s + 1] then bound slot s in index. For cells -1, 0, 0
// start begins 0, 1, 3, so index[0] is the off-screen probe and index[1] and index[2] lie in cell
// 0.
void CGameUi::ProbeGrid::Fill(const std::vector<eng::Vec2>& probes) {
    constexpr int kCells = kColumns * kRows;
    start.assign(kCells + 2, 0); // slot 0 counts the probes off the screen
    m_cell.resize(probes.size());
    for (size_t i = 0; i < probes.size(); ++i) {
        const int c = Cell(probes[i]) + 1;
        // Slot numbers run up to kCells and are stored in a byte, so the grid may not exceed 255
        // cells.
        m_cell[i] = static_cast<uint8_t>(c);
        ++start[c + 1];
    }
    for (int c = 0; c <= kCells; ++c)
        start[c + 1] += start[c];
    index.resize(probes.size());
    // Write cursors, one for each slot. They are a copy because the next loop advances them, while
    // start must keep the slot bounds for Any.
    m_fill.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < probes.size(); ++i)
        index[m_fill[m_cell[i]]++] = static_cast<uint32_t>(i);
}

CGameUi::ProbeGrid::Reach CGameUi::ProbeGrid::ReachOf(eng::Rect box) {
    // A probe that maps into the hit area lies in the area's box on the screen, but for
    // rounding far below this margin.
    Reach r;
    const float x0 = box.getMinX(), x1 = box.getMaxX(), y0 = box.getMinY(), y1 = box.getMaxY();
    const float margin = 1.0f + 1e-3f * std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
    if (!std::isfinite(margin)) {
        r.everything = true;
        return r;
    }
    r.lx = x0 - margin;
    r.hx = x1 + margin;
    r.ly = y0 - margin;
    r.hy = y1 + margin;
    // A box wholly off the screen gets no cells worked out, but its bounds are kept; Any still
    // tries the probes of slot 0 on it.
    if (r.hx < 0.0f || r.lx >= kColumns * kCellWidth || r.hy < 0.0f || r.ly >= kRows * kCellHeight) return r;
    r.c0 = std::clamp(static_cast<int>(std::max(r.lx, 0.0f) * kPerColumn), 0, kColumns - 1);
    r.c1 = std::clamp(static_cast<int>(std::max(r.hx, 0.0f) * kPerColumn), 0, kColumns - 1);
    r.r0 = std::clamp(static_cast<int>(std::max(r.ly, 0.0f) * kPerRow), 0, kRows - 1);
    r.r1 = std::clamp(static_cast<int>(std::max(r.hy, 0.0f) * kPerRow), 0, kRows - 1);
    return r;
}

// Stops at the first hit. The functor is the exact test; cells and bounds only save calls to it,
// so they may let too many probes through but must not drop one that would hit.
template <class Hit>
bool CGameUi::ProbeGrid::Any(const std::vector<eng::Vec2>& probes, const Reach& reach, Hit hits) const {
    if (reach.everything) {
        for (const eng::Vec2& p : probes)
            if (hits(p)) return true;
        return false;
    }
    for (uint32_t k = start[0]; k < start[1]; ++k) // off the screen
        if (hits(probes[index[k]])) return true;
    for (int r = reach.r0; r <= reach.r1; ++r)
        for (int c = reach.c0; c <= reach.c1; ++c) {
            const int cell = r * kColumns + c + 1;
            for (uint32_t k = start[cell]; k < start[cell + 1]; ++k) {
                const eng::Vec2 p = probes[index[k]];
                if (p.x >= reach.lx && p.x <= reach.hx && p.y >= reach.ly && p.y <= reach.hy && hits(p)) return true;
            }
        }
    return false;
}

// Runs on each tick of UpdataItem. It collects the layout's pieces and the cells they reach, then
// the points that must stay visible, then compares the two and moves each piece's opacity one step
// towards its goal. Only direct children of the root count as pieces.
void CGameUi::FadeOverField() {
    if (!m_pRoot) return;
    constexpr float kReach = 22.0f; // the hero's body as the battle shows him
    constexpr int kStep = 88;       // per tick: a fade of about a tenth of a second
    // What must stay in sight under a piece: the hero's body, and every enemy and
    // enemy bullet (the score panel sits where the enemies come in at the top).
    m_fieldProbes.clear();
    // The pieces first: a probe on the screen outside every cell their boxes reach can
    // be under none of them, and is not kept.
    m_pieces.clear();
    bool keepAll = false;
    std::array<bool, ProbeGrid::kColumns * ProbeGrid::kRows> reached{};
    for (const auto& child : m_pRoot->getChildren()) {
        auto* piece = dynamic_cast<eng::ui::Widget*>(child.get());
        if (!piece) continue;
        const eng::Rect area = piece->hitArea();
        const eng::Affine toWorld = piece->nodeToWorldTransform();
        // As convertToNodeSpace takes it.
        m_pieces.push_back({piece, area, toWorld.inverted(), ProbeGrid::ReachOf(toWorld.applyRect(area))});
        const ProbeGrid::Reach& r = m_pieces.back().reach;
        keepAll = keepAll || r.everything;
        for (int row = r.r0; row <= r.r1; ++row)
            for (int col = r.c0; col <= r.c1; ++col)
                reached[row * ProbeGrid::kColumns + col] = true;
    }
    auto keep = [&](eng::Vec2 p) {
        const int cell = ProbeGrid::Cell(p);
        if (keepAll || cell < 0 || reached[cell]) m_fieldProbes.push_back(p);
    };
    // Five points stand for the hero: his position and 22 units to each side, above and below. If
    // GetHeroPosition fails, he adds none.
    eng::Vec2 hero;
    if (CGameAll::GetHeroPosition(hero))
        for (const eng::Vec2& d : {eng::Vec2{0, 0}, eng::Vec2{kReach, 0}, eng::Vec2{-kReach, 0},
                                   eng::Vec2{0, kReach}, eng::Vec2{0, -kReach}})
            keep(hero + d);
    auto hostiles = [&](const eng::Node* layer) {
        if (!layer || !layer->isVisible()) return;
        const eng::Affine world = layer->nodeToWorldTransform(); // as convertToWorldSpace takes it
        for (const auto& n : layer->getChildren())
            if (n->isVisible()) keep(world.apply(n->getPosition()));
    };
    if (CGameAll* all = PeekGameAll()) hostiles(all->GetEnemyBulletLayer());
    if (CEnemyControl* spawner = PeekEnemyControl()) hostiles(spawner->GetEnemyLayer());
    // Ten thousand bullets under a dozen pieces: each piece looks only at the probes in
    // the cells its hit area's box covers, then tests them as hitTest does.
    m_probeGrid.Fill(m_fieldProbes);
    for (const Piece& pc : m_pieces) {
        const bool over = m_probeGrid.Any(m_fieldProbes, pc.reach, [&](eng::Vec2 p) {
            return pc.area.containsPoint(pc.toNode.apply(p));
        });
        const int want = over ? kOverHeroOpacity : 255;
        const int now = pc.widget->getOpacity();
        if (now == want) continue;
        // min and max stop the step at the goal: from 200 back to 255 the sum is 288, which would
        // not fit in the byte passed to setOpacity.
        const int next = now < want ? std::min(want, now + kStep) : std::max(want, now - kStep);
        pc.widget->setOpacity(static_cast<uint8_t>(next));
    }
}

// Returns how far to move the bar sideways. The span from lo to hi starts as the full width, and
// each button at the bar's height cuts it from its own side. With width 480, a bar 100 wide at x
// 40 and a button from 0 to 80, lo is 80 + kBarGap and the result is 40 + kBarGap.
float CGameUi::ClearOfButtons(const eng::Rect& bar, const eng::Rect* buttons, int count, float width) {
    float lo = 0.0f, hi = width;
    for (int i = 0; i < count; ++i) {
        const eng::Rect& b = buttons[i];
        if (bar.getMaxY() <= b.getMinY() || bar.getMinY() >= b.getMaxY()) continue;
        if (b.getMidX() < width * 0.5f)
            lo = std::max(lo, b.getMaxX() + kBarGap);
        else
            hi = std::min(hi, b.getMinX() - kBarGap);
    }
    const float w = bar.size.width;
    // When the gap is narrower than the bar, the bar is centred on it: lo 200, hi 280 and width
    // 100 give x 190, 10 over on both sides. The check must come first, since std::clamp needs lo
    // <= hi - w.
    const float x = hi - lo < w ? lo + (hi - lo - w) * 0.5f : std::clamp(bar.getMinX(), lo, hi - w);
    return x - bar.getMinX();
}

void CGameUi::update(float) {
    PlaceBossBar();
}

// Runs every frame and starts again from x 0, so shifts do not add up from frame to frame.
void CGameUi::PlaceBossBar() {
    CEnemyControl* spawner = PeekEnemyControl();
    eng::Node* layer = spawner ? spawner->GetEnemyLayer() : nullptr;
    if (!layer) return;
    eng::Rect buttons[4];
    int count = 0;
    for (eng::ui::Widget* button : {m_pButton[0], m_pButton[1], m_pButton[2], m_pPause})
        if (button && button->isVisible())
            buttons[count++] =
                button->nodeToWorldTransform().applyRect(eng::Rect(eng::Vec2(), button->getContentSize()));
    const float width = eng::Director::getInstance()->getWinSize().width;
    for (const auto& child : layer->getChildren()) {
        auto* boss = dynamic_cast<CBossNode*>(child.get());
        eng::Sprite* bar = boss ? boss->GetHpBack() : nullptr;
        if (!bar) continue;
        // Centred under the boss first, then shifted in world space.
        bar->setPosition(0.0f, bar->getPosition().y);
        const eng::Rect rect = bar->nodeToWorldTransform().applyRect(eng::Rect(eng::Vec2(), bar->getContentSize()));
        const float dx = ClearOfButtons(rect, buttons, count, width);
        if (dx == 0.0f) continue;
        // dx is measured on the screen but the bar's position is in the boss's own space, so the
        // point goes to world space and back; adding dx directly would be off under a scaled or
        // flipped boss.
        const eng::Vec2 at = boss->convertToWorldSpace(bar->getPosition());
        bar->setPosition(boss->convertToNodeSpace(eng::Vec2(at.x + dx, at.y)));
    }
}

// These three callbacks end the item cooldowns. Each item has its own, so starting one timer
// leaves the others alone.
void CGameUi::UpdataUseItem1(float) {
    m_bItemReady[kWuDi] = true;
}
void CGameUi::UpdataUseItem2(float) {
    m_bItemReady[kZhaDan] = true;
}
void CGameUi::UpdataUseItem3(float) {
    m_bItemReady[kJiaXue] = true;
}

// Kinds other than 0 show nothing. A hit 0.6 s into the flash restarts the animation, yet the
// flash still ends at 1.0 s.
void CGameUi::ShowArm(int kind) {
    if (kind != 0 || !m_pArm) return;
    m_pArm->setVisible(true);
    m_pArm->getAnimation()->playByIndex(0);
    // A hit during the flash replays it but keeps the first hit's end.
    if (!m_bArmTimer) {
        m_bArmTimer = true;
        schedule(&CGameUi::UpdataArmEnd, 1.0f);
    }
}

void CGameUi::UpdataArmEnd(float) {
    if (m_pArm) m_pArm->setVisible(false);
    m_bArmTimer = false;
    // The timer repeats every second, so it has to be dropped here or it could cut a later flash
    // short.
    unschedule(&CGameUi::UpdataArmEnd);
}

void CGameUi::SetCanTouch(bool enabled) {
    if (m_pPause) m_pPause->setTouchEnabled(enabled);
}

void CGameUi::SetPauseGame() {
    CGameAll* all = PeekGameAll();
    if (!all || all->IsPause()) return;
    m_pZanTing->OpenOn();
    all->PauseGame(true);
    SetCanTouch(false);
}

// Toggles the panel: closing it takes the same steps as the panel's continue button. Ignored while
// the tutorial runs, since its steps pause and resume the battle themselves.
void CGameUi::onBackKey() {
    if (g_bTeach) return;
    if (m_pZanTing->isVisible()) {
        m_pZanTing->CloseOn();
        SetCanTouch(true);
        if (CGameAll* all = PeekGameAll()) all->PauseGame(false);
    } else {
        SetPauseGame();
    }
}

bool CGameUi::onTouchBegan(const eng::Touch& touch) {
    m_ptStart = touch.getLocation();
    if (CPlayerNode* hero = PeekPlayerNode()) hero->SetStartMove();
    return true;
}

// Offsets are totals from the anchor, not changes between events: a finger at 100, 130, 150 passes
// 30 and then 50. While the move type is 1 the anchor follows the finger instead, so the distance
// covered meanwhile is not added when dragging takes over again.
void CGameUi::onTouchMoved(const eng::Touch& touch) {
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    if (hero->GetMoveType() == 1) {
        m_ptStart = touch.getLocation();
        hero->SetStartMove();
    } else {
        // Measured from where the drag began (or was last re-anchored).
        hero->TouchMoveBy(touch.getLocation() - m_ptStart);
    }
}

void CGameUi::OnButton(int button) {
    CPlayerNode* hero = PeekPlayerNode();
    if (hero && hero->IsDead()) return;
    GetVoiceControl()->ShowGameButton();
    if (button == kPauseButton) {
        if (!g_bTeach) SetPauseGame();
        return;
    }
    // In a paused battle the first two item buttons do nothing, except in the tutorial, which can
    // pause while a step waits for just that tap. The first-aid button passes this check in either
    // case.
    if (button != kJiaXue && BattlePaused() && !g_bTeach) return;
    bool allowed = button == kWuDi     ? TeachAllows(3)
                   : button == kZhaDan ? TeachAllows(4)
                                       : TeachOtherAllows(CGaUiTeach::kFirstAidTip);
    if (!allowed || !m_bItemReady[button]) return;
    UseItem(button);
}

void CGameUi::UseItem(int button) {
    int item = kButtonItem[button];
    CSaveData* save = GetSaveData();
    // The record is charged before anything else happens, so a refusal from either call leaves
    // effects, cooldown and save untouched.
    if (!save->CanUseItem(item) || !save->AddItem(item, -1)) return;
    GetUmeng()->UseItem(item, 1);
    CGameAll* all = PeekGameAll();
    switch (button) {
    case kWuDi:
        if (all) all->AddBuffer(CGameAll::kBuffShield);
        break;
    case kZhaDan:
        if (CPlayerItemBomb* bomb = PeekPlayerItemBomb()) bomb->StartShow();
        if (all) all->AddBuffer(CGameAll::kBuffShield);
        break;
    default:
        if (all) all->AddHp(100.0f);
        if (CPlayerNode* hero = PeekPlayerNode())
            CEffectOnceSprite::EffectOnceSprite(8, hero->getPosition() + eng::Vec2(0.0f, 30.0f), 1.0f);
        break;
    }
    // A used item stays used even if the battle is quit.
    save->SaveData();
    ChangeItemNum();
    // Bar and flag run on separate clocks: the bar drains by ticks for display, the flag returns
    // after kItemCoolTime. They agree only when 100 / m_fTick ticks last that long, so change
    // these values together.
    m_fItemCool[button] = 100.0f;
    m_bItemReady[button] = false;
    if (button == kWuDi) scheduleOnce(&CGameUi::UpdataUseItem1, kItemCoolTime);
    if (button == kZhaDan) scheduleOnce(&CGameUi::UpdataUseItem2, kItemCoolTime);
    if (button == kJiaXue) scheduleOnce(&CGameUi::UpdataUseItem3, kItemCoolTime);
}
