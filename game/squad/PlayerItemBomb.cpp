/*
 * Drops bombs over a grid of sprites that are built once and reused for every bombing. StartShow
 * starts two timers: UpdataShow launches one row a tick and ShowEnd closes the show. Each launched
 * bomb flies on its own action, which ends in ArriveCallBack, where the blast is drawn and the
 * damage dealt. m_bShow holds off a second start until ShowEnd has run.
 */
#include "squad/PlayerItemBomb.h"

#include "battle/EffectOnceSprite.h"
#include "battle/GameAll.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
CPlayerItemBomb* s_pPlayerItemBomb = nullptr;
}

CPlayerItemBomb* GetPlayerItemBomb() {
    if (!s_pPlayerItemBomb) s_pPlayerItemBomb = CPlayerItemBomb::PlayerItemBomb();
    return s_pPlayerItemBomb;
}

CPlayerItemBomb* PeekPlayerItemBomb() {
    return s_pPlayerItemBomb;
}

CPlayerItemBomb* CPlayerItemBomb::PlayerItemBomb() {
    auto* bomb = new CPlayerItemBomb();
    s_pPlayerItemBomb = bomb;
    bomb->init();
    // The static pointer holds no reference, so the caller must add the bomb to a parent to keep
    // it alive.
    bomb->autorelease();
    return bomb;
}

CPlayerItemBomb::~CPlayerItemBomb() {
    // A newer bomb may have taken over the pointer, so only its current holder clears it.
    if (s_pPlayerItemBomb == this) s_pPlayerItemBomb = nullptr;
}

bool CPlayerItemBomb::init() {
    m_bShow = false;
    // The size of one grid cell: three columns span 480 points and six rows 798.
    m_nWide = 160;
    m_nHigh = 133;
    m_pBatch = eng::SpriteBatchNode::create("plist/Bullet.pvr.ccz", 29);
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName("Bullet_Item.png");
    if (m_pBatch) addChild(m_pBatch);
    if (!frame || !m_pBatch) eng::LogWarning("bomb: no frame Bullet_Item.png; the bombs are not drawn");
    for (int c = 0; c < kColumns; ++c) {
        for (int w = 0; w < kRows; ++w) {
            eng::Sprite* bomb = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
            bomb->setVisible(false);
            if (frame && m_pBatch)
                m_pBatch->addSprite(bomb);
            else
                addChild(bomb); // still lands and blasts
            m_pBomb[c][w] = bomb;
        }
    }
    setVisible(false);
    return true;
}

eng::Sprite* CPlayerItemBomb::GetBomb(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return nullptr;
    return m_pBomb[column][row];
}

void CPlayerItemBomb::StartShow() {
    if (m_bShow) return;
    m_bShow = true;
    setVisible(true);
    m_nWave = 0;
    // The last wave leaves at about 0.6 s and lands a second later, well within kShowTime. A show
    // shorter than that would hide bombs in flight and let a new start cut off their blasts.
    scheduleOnce(&CPlayerItemBomb::ShowEnd, kShowTime);
    schedule(&CPlayerItemBomb::UpdataShow, kWaveTick);
}

void CPlayerItemBomb::UpdataShow(float) {
    // The tick after the last row ends the timer, which also keeps m_nWave inside the array.
    if (m_nWave > kRows - 1) {
        unschedule(&CPlayerItemBomb::UpdataShow);
        return;
    }
    eng::Random31& random = eng::GameRandom();
    for (int c = 0; c < kColumns; ++c) {
        eng::Sprite* bomb = m_pBomb[c][m_nWave];
        // Separate variables fix the order of the two draws from the shared generator: across
        // first, then up.
        const float u1 = random.uniformf();
        const float u2 = random.uniformf();
        const int x = static_cast<int>(static_cast<float>(m_nWide * c) + u1 * static_cast<float>(m_nWide));
        // A random point in the cell, lowered by 50. In row 2 with u2 = 0.5 that is 332 - 50 =
        // 282, and the climb of 100 ends at 382, so the flight passes through the chosen point
        // halfway.
        const int y =
            static_cast<int>(static_cast<float>(m_nHigh * m_nWave) + u2 * static_cast<float>(m_nHigh)) - 50;
        // The sprite may come from an earlier bombing, which left it hidden at half scale.
        bomb->stopAllActions();
        bomb->setPosition(static_cast<float>(x), static_cast<float>(y));
        bomb->setScale(1.0f);
        bomb->setVisible(true);
        bomb->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(1.0f, eng::Vec2(0.0f, 100.0f)),
                                                     eng::ScaleTo::create(1.0f, 0.5f)),
                                  eng::CallFunc::create([this, bomb]() { ArriveCallBack(bomb); })));
    }
    ++m_nWave;
}

void CPlayerItemBomb::ArriveCallBack(eng::Sprite* bomb) {
    bomb->setVisible(false);
    // Taken from the sprite's anchor after its flight, so blast and damage share the landing point
    // in world coordinates.
    const eng::Vec2 p = bomb->convertToWorldSpaceAR(eng::Vec2());
    CEffectOnceSprite::EffectOnceSprite(2, p, 1.0f);
    if (CGameAll* game = PeekGameAll()) game->PlayerAttackRange(p, kBlastRadius, kDamage);
}

void CPlayerItemBomb::ShowEnd(float) {
    m_bShow = false;
    setVisible(false);
    unschedule(&CPlayerItemBomb::UpdataShow);
}
