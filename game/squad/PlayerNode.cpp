/*
 * Builds the hero from the saved choices and the game tables, then moves, hurts and heals him.
 * Life and weapon damage are worked out once in init, so a level gained later does not reach a
 * hero already built. A drag runs from SetStartMove through TouchMoveBy, which sets a target and
 * velocity, to UpdataMove, which walks there frame by frame. Damage runs through BeAttack to the
 * HUD and, at zero life, to PlayerDead. A file-level pointer lets other code find the current
 * hero.
 */
#include "squad/PlayerNode.h"
#include "squad/StepMove.h"

#include "battle/BattleUiHooks.h"
#include "battle/GameAll.h"
#include "data/GameData.h"
#include "data/Saturate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "record/SaveData.h"
#include "shell/LoadPic.h"
#include "squad/PlayerGunNode.h"

#include <cmath>

namespace {

// Does not own the hero: PlayerNode sets it, and the destructor clears it.
CPlayerNode* s_pPlayerNode = nullptr;

struct HeroArmature {
    const char* file;
    const char* name;
};
constexpr HeroArmature kHeroArmature[5] = {
    {"act/zhujue1", "zhu_meiguo"}, {"act/zhujue2", "zhu_jirou"}, {"act/zhujue3", "zhu_paoxiao"},
    {"act/zhujue4", "zhu_meinv"},  {"act/zhujue5", "zhu_jixie"},
};

void RegisterArmature(const char* file) {
    const std::string base(file);
    eng::ArmatureDataManager::instance().addArmatureFileInfo(base + ".png", base + ".plist",
                                                             base + ".ExportJson");
}

// Turns a buff id into its slot in m_pBuff; -1 marks an id that has no glow.
int BuffIndex(int buff) {
    switch (buff) {
    case 1104:
        return 0;
    case 1105:
        return 1;
    case 1107:
        return 2;
    default:
        return -1;
    }
}

} // namespace

CPlayerNode* GetPlayerNode() {
    if (!s_pPlayerNode) s_pPlayerNode = CPlayerNode::PlayerNode();
    return s_pPlayerNode;
}

CPlayerNode* PeekPlayerNode() {
    return s_pPlayerNode;
}

CPlayerNode* CPlayerNode::PlayerNode() {
    auto* hero = new CPlayerNode();
    // Set before init, so a GetPlayerNode call made while init runs finds this node instead of
    // building a second one.
    s_pPlayerNode = hero;
    hero->init();
    hero->autorelease();
    return hero;
}

CPlayerNode::~CPlayerNode() {
    // A newer hero may already have taken the pointer; the old one's end must not clear it.
    if (s_pPlayerNode == this) s_pPlayerNode = nullptr;
}

bool CPlayerNode::init() {
    CSaveData* save = GetSaveData();
    CGameData* data = GetGameData();
    const int h = save->RoleChoose();
    const int level = save->RoleLevel(h);
    const sLvlRole& role = data->m_LvlRole[h];

    const int attack = SaturatedLevelled(role.nAttBase, level, role.nAttAdd);
    const int life = SaturatedLevelled(role.nHpBase, level, role.nHpAdd);
    const float p3 = data->GetTypePerAdd(3);
    // p3 is a fraction added on top: 0.5 turns a life of 500 into 750.
    m_nHpMax = SaturatedFromFloat(static_cast<float>(life) + static_cast<float>(life) * p3);
    m_nHp = m_nHpMax;

    m_sizeBody = eng::Size(kBodySize, kBodySize);
    m_fRadius = m_sizeBody.width * 0.5f;
    // With the 50-point body, the hero's centre can go from 25 to 455 across and from 40 to 775
    // up.
    m_rectMove = eng::Rect(0.0f, 15.0f, 480.0f, 785.0f);
    m_fStep = kStep;
    m_nMoveType = 0;

    if (eng::SpriteFrame* shadow =
            eng::SpriteFrameCache::instance().getSpriteFrameByName("Enemy_Shadow.png")) {
        m_pShadow = eng::Sprite::createWithSpriteFrame(shadow);
        m_pShadow->setPosition(0.0f, -25.0f);
        addChild(m_pShadow);
    } else {
        eng::LogWarning("hero: no frame Enemy_Shadow.png; no shadow");
    }

    InitBuffSprite(0, 8, eng::Vec2(0.0f, 0.0f));
    InitBuffSprite(1, 6, eng::Vec2(0.0f, 0.0f));
    InitBuffSprite(2, 5, eng::Vec2(0.0f, 30.0f));

    const int w = save->GunChoose();
    // Zeroed first, so a weapon number past the table still leaves a defined row for the sums
    // below.
    sPlayerBulletAtt row{};
    if (w < data->m_nPlayerBulletCount)
        row = data->m_PlayerBullet[w];
    else
        eng::LogError("hero: no bullet row %d for the chosen weapon; it fires nothing", w);
    const int gunLevel = save->GunLevel(w);
    // Summed in 64 bits so that level times DamageAdd cannot overflow before the clamp. Damage
    // 100, level 3, DamageAdd 20 and attack 50 give 210; a p4 of 0.5 then makes it 315.
    int damage = SaturateToInt32(int64_t{row.Damage} + int64_t{gunLevel} * row.DamageAdd + attack);
    const float p4 = data->GetTypePerAdd(4);
    damage = SaturatedFromFloat(static_cast<float>(damage) + static_cast<float>(damage) * p4);
    row.Damage = damage;
    row.DamageMax = damage;
    m_nGunType = row.Type;
    m_GunAtt = row;

    CPlayerGunNode::LoadFire(); // for a flame partner freed later
    m_pGun = CPlayerGunNode::PlayerGunNode(row, true);
    addChild(m_pGun, 4);
    m_pGun->setPosition(0.0f, 30.0f);
    // Type 6 carries two guns with the same row, 10 points either side of the centre. For other
    // types m_pGun2 stays null, hence the checks before its use.
    if (m_nGunType == 6) {
        m_pGun2 = CPlayerGunNode::PlayerGunNode(row, true);
        addChild(m_pGun2, 4);
        m_pGun2->setPosition(10.0f, 30.0f);
        m_pGun->setPosition(-10.0f, 30.0f);
    }

    RegisterArmature("act/che"); // the spawner registers it too; a second call is free
    m_pCar = eng::Armature::create("che");
    m_pCar->setScale(0.8f);
    addChild(m_pCar, 3);
    m_pCar->setVisible(false);
    m_pCar->getAnimation()->playByIndex(0);

    // The remainder keeps the look inside the table: role 7 takes entry 2.
    const HeroArmature& look = kHeroArmature[h % 5];
    RegisterArmature(look.file);
    m_pArmature = eng::Armature::create(look.name);
    m_pArmature->setPosition(0.0f, 0.0f);
    m_pArmature->setScale(0.8f);
    addChild(m_pArmature, 5);
    m_pArmature->getAnimation()->playByIndex(0);

    schedule(&CPlayerNode::UpdataMove, 0.0f);
    return true;
}

// Without a first frame the slot stays null, and SetBuffShow then does nothing for that buff. With
// a frame but no animation, the glow is a still picture.
void CPlayerNode::InitBuffSprite(int index, int effect, eng::Vec2 position) {
    CLoadPic* pics = s_pLoadPic;
    eng::SpriteFrame* first = pics ? pics->GetEffectFrame(effect, 0) : nullptr;
    if (!first) {
        eng::LogWarning("hero: no frame EffO_%d_1.png; that buff shows no glow", effect + 1);
        return;
    }
    m_pBuff[index] = eng::Sprite::createWithSpriteFrame(first);
    m_pBuff[index]->setPosition(position);
    addChild(m_pBuff[index], 50);
    if (eng::Animate* anim = pics->ShowEffectOnce(effect, 0.1f))
        m_pBuff[index]->runAction(eng::RepeatForever::create(anim));
    m_pBuff[index]->setVisible(false);
}

eng::Sprite* CPlayerNode::GetBuffSprite(int buff) const {
    const int i = BuffIndex(buff);
    return i < 0 ? nullptr : m_pBuff[i];
}

void CPlayerNode::GameStart() {
    if (m_pGun) m_pGun->GameStart();
}

// Call this when a drag begins: TouchMoveBy adds the finger's whole displacement to this point,
// not to the current position.
void CPlayerNode::SetStartMove() {
    m_ptStart = getPosition();
}

// Clamps the body, not just its centre, into m_rectMove. In the starting rectangle, a drag from
// (240, 100) by (300, -90) asks for (540, 10) and gets (455, 40).
void CPlayerNode::TouchMoveBy(eng::Vec2 offset) {
    eng::Vec2 wanted = m_ptStart + offset;
    const float minX = m_rectMove.origin.x + m_sizeBody.width * 0.5f;
    const float minY = m_rectMove.origin.y + m_sizeBody.height * 0.5f;
    const float maxX = minX + m_rectMove.size.width - m_sizeBody.width;
    const float maxY = minY + m_rectMove.size.height - m_sizeBody.height;
    if (wanted.x < minX)
        wanted.x = minX;
    else if (wanted.x > maxX)
        wanted.x = maxX;
    if (wanted.y < minY)
        wanted.y = minY;
    else if (wanted.y > maxY)
        wanted.y = maxY;
    m_ptTarget = wanted;
    // Taken afresh from where the hero is now, since he may still be walking to the last target.
    // At 80 points a step, 200 points take three frames: 120 left, 40 left, landed.
    m_ptVelocity = StepVelocity(getPosition(), m_ptTarget, m_fStep);
    m_bMove = true;
}

void CPlayerNode::UpdataMove(float) {
    if (!m_bMove) return;
    m_bMove = StepToward(*this, m_ptTarget, m_ptVelocity, m_fStep);
}

bool CPlayerNode::BeAttack(int damage) {
    if (m_bKeepAlive) return false;
    CGameAll* game = PeekGameAll();
    if (game && game->IsPlayerGod()) return false;
    if (m_nHp <= 0) return false; // already fallen: one death, one revive panel
    // The subtraction is done in 64 bits, and the floor at zero comes before SetHp, which reads
    // m_nHp rather than its argument.
    m_nHp = SaturateToInt32(int64_t{m_nHp} - damage);
    if (m_nHp < 0) m_nHp = 0;
    SetHp(m_nHp);
    if (IBattleUi* ui = GetBattleUi()) {
        ui->ShowArm(0);
        ui->StartOther(5);
    }
    if (m_nHp <= 0) {
        m_nHp = 0;
        PlayerDead();
    }
    return true;
}

// Takes a fraction of maximum life, where AddHp takes a percentage: 0.25 here and 25 there both
// mean a quarter.
bool CPlayerNode::BeAttackPer(float fraction) {
    return BeAttack(SaturatedFromFloat(static_cast<float>(m_nHpMax) * fraction));
}

// The cap is tested before the cast, and the fraction is dropped: life 100 of 333 healed by 10
// gives 133. Healing from zero makes IsDead false, so BeAttack can hurt the hero again.
void CPlayerNode::AddHp(float percent) {
    const float healed = static_cast<float>(m_nHp) + static_cast<float>(m_nHpMax) * percent / 100.0f;
    m_nHp = healed >= static_cast<float>(m_nHpMax) ? m_nHpMax : static_cast<int>(healed);
    SetHp(m_nHp);
}

void CPlayerNode::SetHp(int) {
    IBattleUi* ui = GetBattleUi();
    if (!ui) return;
    ui->SetHpPro(m_nHpMax > 0 ? static_cast<float>(m_nHp) / static_cast<float>(m_nHpMax) * 100.0f : 0.0f);
}

void CPlayerNode::PlayerDead() {
    SetHp(m_nHp);
    if (CGameAll* game = PeekGameAll()) game->PauseGame(true);
    if (IBattleUi* ui = GetBattleUi()) ui->OpenFuHuo();
}

// The integer division counts pairs: n = 5 gives a bottom of 30 and a height of 770, so the top
// stays at 800. The hero himself is not moved; the new edge counts from the next TouchMoveBy.
void CPlayerNode::ChangeMoveRect(int n) {
    const float bottom = static_cast<float>((n / 2) * 15);
    m_rectMove = eng::Rect(0.0f, bottom, 480.0f, 800.0f - bottom);
}

void CPlayerNode::SetMoveType(int mode) {
    m_nMoveType = mode;
}

void CPlayerNode::StartSprint(float duration) {
    m_pCar->stopAllActions();
    // The car is the hero's child, so taking away his height starts it 200 points below the
    // parent's origin, wherever he stands. It then drives to his own origin.
    m_pCar->setPosition(0.0f, -getPositionY() - 200.0f);
    m_pCar->setVisible(true);
    m_pCar->runAction(eng::MoveTo::create(duration, eng::Vec2()));
    m_pArmature->stopAllActions();
    // The move to its own position is a wait: for a duration of 1, the figure stands for 0.7,
    // jumps for 0.3, and is then hidden as the car arrives.
    m_pArmature->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.7f * duration, m_pArmature->getPosition()),
                              eng::JumpBy::create(0.3f * duration, eng::Vec2(), 50.0f, 1),
                              eng::CallFunc::create([this]() { StartSprintJumpEnd(); })));
}

void CPlayerNode::StartSprintJumpEnd() {
    m_pArmature->setVisible(false);
    if (m_pGun) m_pGun->setVisible(false);
    if (m_pGun2) m_pGun2->setVisible(false);
}

void CPlayerNode::EndSprint(float duration) {
    m_pCar->stopAllActions();
    m_pCar->setVisible(false);
    m_pArmature->setVisible(true);
    if (m_pGun) m_pGun->setVisible(true);
    if (m_pGun2) m_pGun2->setVisible(true);
    // Also drops a start sequence still running, whose last step would hide the figure and guns
    // again.
    m_pArmature->stopAllActions();
    m_pArmature->runAction(eng::JumpBy::create(duration, eng::Vec2(), 50.0f, 1));
}

void CPlayerNode::SetShow() {
    m_pArmature->setVisible(true);
}

void CPlayerNode::SetBuffShow(int buff, bool on) {
    if (eng::Sprite* glow = GetBuffSprite(buff)) glow->setVisible(on);
}
