/*
 * Shows five partners on a carousel and sells upgrades for the one in front. m_cChoose names that
 * partner and m_Row is a copy of its table row; GetNeedMoney combines the row with the saved level
 * into the price, attack and hp on screen, so m_Row has to be set before it runs. ChangeNpcMove
 * slides the holders, each carrying a model and a clipped weapon showcase, between slots whose
 * places come from the layout. LevelUp takes the money, records the level and redraws through
 * GetNeedMoney.
 */
#include "menus/MenuHuoBan.h"

#include "analytics/Umeng.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "data/Saturate.h"
#include "data/Globals.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "menus/MenuBase.h"
#include "menus/MenuTitle.h"
#include "menus/MenuZhuJue.h"
#include "record/SaveData.h"
#include "squad/MenuShowBullet.h"
#include "widgets/NodeZelDialog.h"

#include <cstdio>

namespace {
CMenuHuoBan* s_pMenuHuoBan = nullptr;
constexpr const char* kModelName[CMenuHuoBan::kNpcs] = {"fushou-huojian", "fushou-juji", "fushou-jiqiang",
                                                        "fushou_penhuo", "zhu_dianci"};

// Fills the bar to value's share of top: 50 of 200 gives 25 percent. A top of zero or less empties
// the bar instead of dividing by zero.
void SetBar(eng::ui::Widget* bar, int value, int top) {
    if (auto* loading = dynamic_cast<eng::ui::LoadingBar*>(bar))
        loading->setPercent(top > 0 ? static_cast<float>(value) / static_cast<float>(top) * 100.0f : 0.0f);
}
} // namespace

CMenuHuoBan* GetMenuHuoBan() {
    if (!s_pMenuHuoBan) s_pMenuHuoBan = CMenuHuoBan::create();
    return s_pMenuHuoBan;
}

CMenuHuoBan* CMenuHuoBan::create() {
    auto* page = new CMenuHuoBan();
    page->autorelease();
    return page;
}

CMenuHuoBan::CMenuHuoBan() {
    // Set before anything is built, so a GetMenuHuoBan call made during construction returns this
    // page instead of creating a second one.
    s_pMenuHuoBan = this;
    m_cChoose = 0;
    m_cLastChoose = 0;

    LoadLayout(kLayoutFile);
    CMenuBase::Bind(m_pRoot, "Button_zuo", [this] {
        // This arrow is dead during the tutorial; Button_you can still pass through its gate
        // there.
        if (!g_bTeach) ChangeChoose(true);
    });
    CMenuBase::Bind(m_pRoot, "Button_you", [this] {
        if (CMenuBase::TeachEndOnce(14)) ChangeChoose(false);
    });
    m_pUp = CMenuBase::Bind(m_pRoot, "Button_goumai", [this] {
        if (CMenuBase::TeachEndOnce(13)) LevelUp();
    });
    m_pName = CMenuBase::Seek(m_pRoot, "text_mingzi");
    m_pInfo = CMenuBase::Seek(m_pRoot, "text_miaoshu");
    m_pCost = CMenuBase::Seek(m_pRoot, "jinbi_1");
    m_pLevel = CMenuBase::Seek(m_pRoot, "LV_dangqian_3");
    m_pTop = CMenuBase::Seek(m_pRoot, "LV_shangxian_1");
    m_pAttack = CMenuBase::Seek(m_pRoot, "shuzhi_gongjili_0");
    m_pAttackBar = CMenuBase::Seek(m_pRoot, "zhujue_LoadingBar_gongji_0");
    m_pHp = CMenuBase::Seek(m_pRoot, "shuzi_shengmingzhi_0");
    m_pHpBar = CMenuBase::Seek(m_pRoot, "zhujue_LoadingBar_shengming_0");
    for (int s = 0; s < kNpcs; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "zhanwei%d", s + 1);
        if (eng::ui::Widget* place = CMenuBase::Seek(m_pRoot, name)) {
            // Slot s takes the place and scale of placeholder zhanwei(s + 1). Without the
            // placeholder its scale stays 1.
            m_SlotPos[s] = CMenuBase::PosIn(this, place);
            m_fSlotScale[s] = place->getScaleX();
        }
    }

    for (int p = 0; p < kNpcs; ++p) {
        m_pHolder[p] = eng::Node::create();
        addChild(m_pHolder[p], kSlotZ[p]);
        m_pModel[p] = eng::Armature::create(kModelName[p]);
        m_pHolder[p]->addChild(m_pModel[p], 2);
        // Partner p starts in slot p, the arrangement ChangeNpcMove gives for m_cChoose 0.
        m_pHolder[p]->setScale(m_fSlotScale[p]);
        m_pHolder[p]->setPosition(m_SlotPos[p]);
    }
    m_pModel[0]->getAnimation()->playByIndex(0);
    InitClip();

    m_Row = GetGameData()->m_LvlNpc[m_cChoose];
    GetNeedMoney();
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "Animation0");
}

CMenuHuoBan::~CMenuHuoBan() {
    if (s_pMenuHuoBan == this) s_pMenuHuoBan = nullptr;
}

void CMenuHuoBan::InitClip() {
    for (int p = 0; p < kNpcs; ++p) {
        // The stencil is a filled 200 x 200 square and the clip is not inverted, so only what
        // falls inside the square is drawn and bullets leaving it are cut off.
        eng::DrawNode* stencil = eng::DrawNode::create();
        const eng::Vec2 box[4] = {{0, 0}, {kClipSize, 0}, {kClipSize, kClipSize}, {0, kClipSize}};
        stencil->drawPolygon(box, 4, {1, 1, 1, 1}, 0.0f, {1, 1, 1, 1});
        m_pClip[p] = eng::ClippingNode::create(stencil);
        m_pClip[p]->setContentSize({kClipSize, kClipSize});
        m_pClip[p]->setAnchorPoint({0.5f, 0.5f});
        m_pClip[p]->setPosition(0.0f, 80.0f);
        m_pClip[p]->setInverted(false);
        m_pClip[p]->setVisible(false);
        m_pHolder[p]->addChild(m_pClip[p], 1);
        // Partner p fires the weapon of player-bullet row p + 7.
        m_pShow[p] = CMenuShowBullet::MenuShowBullet(p + 7, GetGameData()->m_PlayerBullet[p + 7], false);
        m_pClip[p]->addChild(m_pShow[p]);
        m_pShow[p]->SetPos({kClipSize / 2, 50.0f});
    }
    m_pClip[0]->setVisible(true);
}

// Besides returning the price, this redraws the labels and bars. It must run after each change of
// partner or level, because LevelUp charges the m_nMoney cached here.
int CMenuHuoBan::GetNeedMoney() {
    const int level = GetSaveData()->NpcLevel(m_cChoose);
    m_cLevel = static_cast<uint8_t>(level);
    m_nMoney = CMenuZhuJue::UpgradeCost(level);
    // At the top level the button is disabled and the price hidden.
    const bool below = level < m_Row.cLvlMax;
    if (m_pUp) m_pUp->setEnabled(below);
    if (m_pCost) m_pCost->setVisible(below);
    CMenuBase::SetText(m_pName, g_szNpcName[m_cChoose]);
    CMenuBase::SetText(m_pInfo, g_szNpcInfo[m_cChoose]);
    CMenuBase::SetNumber(m_pCost, m_nMoney);
    CMenuBase::SetNumber(m_pLevel, level);
    CMenuBase::SetNumber(m_pTop, m_Row.cLvlMax);
    // Growth is linear: a base of 100 with 20 per level gives 160 at level 3.
    const int attack = SaturatedLevelled(m_Row.nAttBase, level, m_Row.nAttAdd);
    CMenuBase::SetNumber(m_pAttack, attack);
    SetBar(m_pAttackBar, attack, m_Row.nAttMax);
    const int hp = SaturatedLevelled(m_Row.nHpBase, level, m_Row.nHpAdd);
    CMenuBase::SetNumber(m_pHp, hp);
    SetBar(m_pHpBar, hp, m_Row.nHpMax);
    return m_nMoney;
}

void CMenuHuoBan::ChangeChoose(bool next) {
    m_cLastChoose = m_cChoose;
    // Adding kNpcs - 1 steps back without a negative remainder: from 0, (0 + 4) % 5 is 4. Forward,
    // 4 wraps to 0.
    m_cChoose = static_cast<uint8_t>((m_cChoose + (next ? 1 : kNpcs - 1)) % kNpcs);
    m_Row = GetGameData()->m_LvlNpc[m_cChoose];
    ChangeNpcMove();
    GetNeedMoney();
}

void CMenuHuoBan::ChangeNpcMove() {
    for (int s = 0; s < kNpcs; ++s) {
        // Slot s receives partner q: with partner 2 in front, slots 0 to 4 hold partners 2, 3, 4,
        // 0 and 1.
        const int q = (s + m_cChoose) % kNpcs;
        eng::Node* holder = m_pHolder[q];
        reorderChild(holder, kSlotZ[s]);
        // A quick second tap can arrive in mid-slide; the old slide must go, or two moves would
        // pull the holder to different slots.
        holder->stopAllActions();
        holder->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(kSlideTime, m_SlotPos[s]),
                                                     eng::ScaleTo::create(kSlideTime, m_fSlotScale[s])),
                                  eng::CallFunc::create([this] { NpcMoveEnd(); })));
        if (s == 0)
            m_pModel[q]->getAnimation()->playByIndex(0);
        else
            m_pModel[q]->getAnimation()->stop();
        m_pClip[q]->setVisible(s == 0);
        m_pShow[q]->UpdataLinePos();
    }
    // An interval of 0 means every frame, so the showcases are updated all through the slide.
    schedule(&CMenuHuoBan::UpdataNpcMove, 0.0f);
}

void CMenuHuoBan::UpdataNpcMove(float) {
    for (CMenuShowBullet* show : m_pShow)
        show->UpdataLinePos();
}

// Each of the five holders ends its slide with this call. The last update is made with the holders
// at their final places, then the per-frame one stops.
void CMenuHuoBan::NpcMoveEnd() {
    UpdataNpcMove(0.0f);
    unschedule(&CMenuHuoBan::UpdataNpcMove);
}

// Level and money are read from the record again rather than taken from the labels. Every refusal
// comes before the level is touched, AddMoney being the last one.
bool CMenuHuoBan::LevelUp() {
    CSaveData* save = GetSaveData();
    const int level = save->NpcLevel(m_cChoose);
    if (level >= m_Row.cLvlMax) return false;
    if (save->nMoney < m_nMoney) return false;
    const int cost = m_nMoney;
    if (!save->AddMoney(-cost)) return false;
    GetNodeZelDialog()->Show(1);
    save->cNpcLevel[m_cChoose] = static_cast<uint8_t>(level + 1);
    GetUmeng()->UseMoney(cost);
    // Saving after both the debit and the new level puts the two in the same write.
    save->SaveData();
    GetMenuTitle()->UpdataMoney();
    GetNeedMoney();
    return true;
}
