/*
 * Leads a new player through numbered steps, each with a spotlight, an arrow and a hint. A step
 * opens when IsTeach is asked for the current number, or when EndOnce chains on from the one
 * before. EndOnce closes the layer, picks the next number and stores it. Steps opened through
 * IsTeach pause a running battle, and closing the layer lets it go on. StartOther and EndOtherOnce
 * run an extra tip beside this sequence, with its own flag in the save.
 */
#include "battle_ui/GaUiTeach.h"

#include "battle/GameAll.h"
#include "data/Globals.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "record/SaveData.h"

namespace {
CGaUiTeach* s_pGaUiTeach = nullptr;

struct sTeachRow {
    int nStep;
    eng::Vec2 ptTarget;
    const char* szHint;
};

// The main sequence; steps missing here are never shown.
const sTeachRow kTeachRows[] = {
    {0, {240.0f, 98.0f}, "快来这里进行挑战吧。"},
    {1, {170.0f, 90.0f}, "赶快先来爽一把试试看吧。"},
    {2, {346.0f, 643.0f}, "笼子里装的是我的兄弟?快来一起战斗吧!"},
    {3, {49.0f, 410.0f}, "这个盾牌能让你开启无敌模式5秒哦!是不是太赞了"},
    {4, {49.0f, 280.0f}, "敌人太多了,赶快来试试我们的超级导弹吧,能让敌人嗨翻天哦"},
    {6, {97.0f, 78.0f}, "商店内可以提升您的战斗力~快进去看看！"},
    {7, {246.0f, 66.0f}, "让我们一鼓作气,将英雄升至五级,展现强大火力吧!"},
    {9, {219.0f, 694.0f}, "这里有多种武器供您选择,助您轻松过五关斩六将。"},
    {12, {334.0f, 696.0f}, "小伙伴太脆弱了?快来这里提高伙伴的生命值和攻击力吧!"},
    {15, {41.0f, 763.0f}, "让我们快去试试看升级后英雄的变化吧!"},
    {16, {240.0f, 98.0f}, "点击进入关卡模式!"},
    {17, {314.0f, 150.0f}, "快来体验英雄升级后的强大吧!"},
    {18, {412.0f, 618.0f}, "咦!这边这个技能是干神马的?"},
    {19, {402.0f, 689.0f}, "军衔升级后可以获得技能点，在关卡模式中获得更多的星星来升级军衔等级吧!"},
    {20, {80.0f, 525.0f}, "我们先升级第一个技能试试看吧!点击图标选中。"},
    {21, {240.0f, 35.0f}, "点击升级按钮进行升级。"},
    {22, {219.0f, 525.0f}, "这个技能可以增加英雄的攻击力哦,点击图标选中。"},
    {23, {240.0f, 35.0f}, "点击升级按钮进行升级。"},
    {24, {41.0f, 763.0f}, "让我们去看看其他强大的功能吧!"},
    {26, {72.0f, 617.0f}, "这里是世界排行榜，排名前一百的玩家每次排名上升会有意外惊喜哟！"},
};

constexpr eng::Vec2 kFirstAidTarget{49.0f, 150.0f};
constexpr const char* kFirstAidHint = "注意你的血量哟 如果掉血了就试试这个急救包吧 千万别让自己挂掉了";
constexpr int kTouchPriority = -1;

// The instructor stands at one of two places in the hint box and the text at the
// other; his picture keeps clear of the side the text is on.
constexpr eng::Vec2 kNearPlace{141.0f, 100.0f};
constexpr eng::Vec2 kFarPlace{310.0f, 100.0f};
constexpr float kRoleY = 188.0f;
constexpr eng::Size kHintSize{237.0f, 200.0f};
constexpr float kHintFontSize = 24.0f;
constexpr float kSpotScale = 10.0f;

// The circles turn and pulse on child nodes, so resuming the layer alone would leave them frozen;
// the whole tree is visited.
void ResumeTree(eng::Node* node) {
    for (const auto& child : node->getChildren())
        ResumeTree(child.get());
    node->resumeSchedulerAndActions();
}
} // namespace

CGaUiTeach* GetGaUiTeach() {
    if (!s_pGaUiTeach) s_pGaUiTeach = CGaUiTeach::create();
    return s_pGaUiTeach;
}

CGaUiTeach* FindGaUiTeach() {
    return s_pGaUiTeach;
}

CGaUiTeach* CGaUiTeach::create() {
    auto* layer = new CGaUiTeach();
    layer->autorelease();
    return layer;
}

CGaUiTeach::CGaUiTeach() {
    s_pGaUiTeach = this;
    SetMenuTeach(this);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_bTouchAny = false;

    int step = GetSaveData()->TeachStep();
    if (step > kLastStep) {
        g_bTeach = false;
    } else if (g_bInGame) {
        // The battle part always restarts at the cage; later steps belong to the menus.
        g_bTeach = step <= 2;
        if (step <= 2) step = 2;
    } else {
        g_bTeach = true;
        // In the menus a stored step falls back to the start of its section: up to 2 restarts at
        // 0, 3 to 17 at 6, later ones at 18. A player who stopped at step 12 is led from step 6
        // again.
        if (step <= 2)
            step = 0;
        else if (step <= 17)
            step = 6;
        else
            step = 18;
    }
    // In a battle a step above 2 is kept as it was read, so when the first-aid tip calls Store,
    // the main progress does not move.
    m_cNowStep = static_cast<char>(step);

    for (auto& p : m_ptTarget)
        p = {0.0f, 0.0f};
    for (const sTeachRow& row : kTeachRows)
        m_ptTarget[row.nStep] = row.ptTarget;
    // The tip shares the array with the steps, so its number must be a valid index that no row of
    // the table uses.
    m_ptTarget[static_cast<int>(kFirstAidTip)] = kFirstAidTarget;
    m_ptNow = m_ptTarget[2];

    BuildLook();
    CloseBase();
    SetShow(0);
}

CGaUiTeach::~CGaUiTeach() {
    if (s_pGaUiTeach == this) s_pGaUiTeach = nullptr;
    if (FindMenuTeach() == this) SetMenuTeach(nullptr);
}

void CGaUiTeach::BuildLook() {
    m_pKong = eng::Sprite::create("Pic/Menu_Notouch_Kong.png");
    m_pKong->setScale(kSpotScale);
    m_pKong->setOpacity(188);
    addChild(m_pKong);

    m_pBack = eng::Sprite::create("Pic/Menu_Notouch_BG.png");
    m_pBack->setScale(13.0f);
    m_pBack->setOpacity(0);
    m_pBack->setPosition(240.0f, 400.0f);
    addChild(m_pBack);

    m_pArrow = eng::Sprite::createWithSpriteFrameName("Public_Teach_Arrow.png");
    m_pArrow->setAnchorPoint({0.0f, 1.0f});
    addChild(m_pArrow, 3);

    m_pCircles = eng::Node::create();
    addChild(m_pCircles, 2);
    eng::Sprite* cir1 = eng::Sprite::createWithSpriteFrameName("Public_Teach_Cir1.png");
    eng::Sprite* cir2 = eng::Sprite::createWithSpriteFrameName("Public_Teach_Cir2.png");
    m_pCircles->addChild(cir1);
    m_pCircles->addChild(cir2);
    cir1->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.0f, 360.0f)));
    cir2->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.0f, -360.0f)));
    // Shrinks to 0.7 in 0.7 seconds, then the zero-length action snaps back to full size, which
    // makes a pulse.
    m_pCircles->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.7f, 0.7f), eng::ScaleTo::create(0.0f, 1.0f))));

    m_pBox = eng::Sprite::createWithSpriteFrameName("Public_Teach_BG.png");
    addChild(m_pBox, 4);
    eng::Sprite* line = eng::Sprite::createWithSpriteFrameName("Public_Teach_Line.png");
    line->setPosition(227.0f, 18.0f);
    m_pBox->addChild(line, 3);
    m_pRole = eng::Sprite::createWithSpriteFrameName("Public_Teach_Role.png");
    m_pBox->addChild(m_pRole, 2);
    m_pHint = eng::Label::create("", "Arial", kHintFontSize, kHintSize, eng::TextHAlignment::Left,
                                 eng::TextVAlignment::Center);
    m_pBox->addChild(m_pHint, 1);
}

const char* CGaUiTeach::HintOf(int step) {
    for (const sTeachRow& row : kTeachRows)
        if (row.nStep == step) return row.szHint;
    return "";
}

eng::Vec2 CGaUiTeach::GetTarget(char step) const {
    // The table's place for step 2 is just a starting value; SetNowArrow can move this target
    // during the battle.
    if (step == 2) return m_ptNow;
    if (step < 0 || step >= kStepCount) return {0.0f, 0.0f};
    return m_ptTarget[static_cast<int>(step)];
}

// These steps end with a tap anywhere; the others wait for a call of EndOnce from outside this
// layer.
bool CGaUiTeach::IsTouchAnyStep(int step) {
    return step == 2 || step == 9 || step == 12 || step == 19;
}

void CGaUiTeach::SetNowArrow(eng::Vec2 point) {
    m_ptNow = point;
}

bool CGaUiTeach::IsTeach(char step) {
    if (!g_bTeach || (g_bInGame && g_nMapChoose != 1)) return false;
    if (step != m_cNowStep) return false;
    if (IsTouchAnyStep(step)) {
        m_bTouchAny = true;
    } else if (step == 5) {
        // The bomb step was the last of the battle; the menus carry on at the shop.
        g_bTeach = false;
        m_cNowStep = 6;
        return true;
    }
    // ShowEnd reads the current step when it fires, and ColseOn cancels it, so a step that ends
    // within the 0.1 seconds does not open late.
    scheduleOnce(&CGaUiTeach::ShowEnd, 0.1f);
    return true;
}

void CGaUiTeach::ShowEnd(float) {
    SetShow(m_cNowStep);
    // The battle's pause reaches this layer too; opening resumes it.
    PauseBattle(true);
    OpenOn();
}

void CGaUiTeach::ShowNow() {
    if (IsTouchAnyStep(m_cNowStep)) m_bTouchAny = true;
    SetShow(m_cNowStep);
    OpenOn();
}

bool CGaUiTeach::EndOnce(char step, int) {
    // True means that no tutorial is running or that this was the awaited step; a wrong step gives
    // false and changes nothing.
    if (!g_bTeach) return true;
    if (step != m_cNowStep) return false;
    m_bTouchAny = false;
    m_cNowStep = static_cast<char>(step + 1);
    // Closing has to come before the switch, because ShowNow opens the layer again; the other way
    // round the new hint would vanish at once.
    ColseOn();
    // Chained steps show the next one now; the rest wait until IsTeach is asked for the new
    // number. Unused numbers are jumped: ending 7 sets 8 for a moment, then 9.
    switch (step) {
    case 0:
    case 6: // the shop opens on the hero: its upgrade button is shown at once
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
        ShowNow();
        break;
    case 4:
        // In level 1 this shows nothing: IsTeach turns the tutorial off and moves on to 6, which
        // the Store below saves for the menus.
        IsTeach(5);
        break;
    case 7:
        m_cNowStep = 9;
        ShowNow();
        break;
    case 9:
        m_cNowStep = 12;
        ShowNow();
        break;
    case 12:
        m_cNowStep = 15;
        ShowNow();
        break;
    case 24:
        m_cNowStep = 26;
        break;
    case 26:
        g_bTeach = false;
        break;
    default:
        break;
    }
    Store();
    return true;
}

bool CGaUiTeach::EndSelect(char step, bool learnEnabled) {
    bool wasTeach = g_bTeach;
    if (!EndOnce(step, 0)) return false;
    // Step 21 asks for the upgrade button, so with learning disabled it is ended as well: a
    // selection at 20 then lands on 22. wasTeach is needed because EndOnce also returns true when
    // the tutorial is off.
    if (wasTeach && !learnEnabled && m_cNowStep == step + 1) EndOnce(static_cast<char>(step + 1), 0);
    return true;
}

void CGaUiTeach::StartOther(char tip) {
    CSaveData* save = GetSaveData();
    if (save->cTeachOther) return;
    m_cOtherShow = tip;
    SetShow(tip);
    PauseBattle(true);
    OpenOn();
}

bool CGaUiTeach::EndOtherOnce(char tip) {
    CSaveData* save = GetSaveData();
    if (save->cTeachOther) return true;
    if (m_cOtherShow != tip) return false;
    ColseOn();
    // The flag must be set before Store, which writes the save.
    save->cTeachOther = 1;
    Store();
    return true;
}

void CGaUiTeach::Store() {
    CSaveData* save = GetSaveData();
    save->cTeachStep = static_cast<uint8_t>(m_cNowStep);
    save->SaveData();
}

void CGaUiTeach::OpenOn() {
    OpenBase();
    setVisible(true);
    ResumeTree(this);
}

void CGaUiTeach::PauseBattle(bool pause) {
    if (!g_bInGame) return;
    if (CGameAll* all = PeekGameAll()) all->PauseGame(pause);
}

void CGaUiTeach::ColseOn() {
    PauseBattle(false);
    unscheduleAllSelectors();
    CloseBase();
}

void CGaUiTeach::SetShow(char step) {
    eng::Vec2 t = GetTarget(step);
    const char* hint = step == kFirstAidTip ? kFirstAidHint : HintOf(step);
    // The box keeps away from the target's height. Step 18 at (412, 618) puts it at 150, and x
    // above 300 puts the instructor at 141, flipped, and the text at 310. Step 0 at (240, 98) gets
    // height 450 with the two places swapped.
    m_pBox->setPosition(240.0f, t.y > 300.0f ? 150.0f : 450.0f);
    if (t.x > 300.0f) {
        m_pRole->setFlippedX(true);
        m_pRole->setPosition(kNearPlace.x, kRoleY);
        m_pHint->setPosition(kFarPlace);
    } else {
        m_pRole->setFlippedX(false);
        m_pRole->setPosition(kFarPlace.x, kRoleY);
        m_pHint->setPosition(kNearPlace);
    }
    m_pKong->setPosition(t);
    m_pCircles->setPosition(t);
    m_pArrow->setPosition(t);
    m_pHint->setString(hint);
}

bool CGaUiTeach::onTouchBegan(const eng::Touch&) {
    // False leaves the touch to whatever lies below, such as the button a step points at. The flag
    // is set when a tap-anywhere step opens, and EndOnce clears it before the next one.
    return m_bTouchAny;
}

void CGaUiTeach::onTouchEnded(const eng::Touch&) {
    // A tap ends steps of the main sequence only; the first-aid tip needs EndOtherOnce.
    if (IsTouchAnyStep(m_cNowStep)) EndOnce(m_cNowStep, 0);
}
