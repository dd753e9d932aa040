/*
 * Puts a cage on the item layer and lets it sink with the ground until one of two ends: GetItem
 * hands the prisoner to the squad, or the timed UpdataOutMap check drops a cage that is out of
 * reach. Both ends set m_bSpent, and GetItem and ChangeMoveMap then ignore the cage. A running
 * drift keeps the speed it started with, so a change of g_fMapMoveSpeed takes effect only through
 * ChangeMoveMap.
 */
#include "squad/ItemNode.h"

#include "audio/GameVoice.h"
#include "battle/GameAll.h"
#include "data/Globals.h"
#include "engine/actions/MoveBy.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Random31.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"

namespace {

constexpr float kDriftDistance = 1600.0f;
constexpr float kOutMapCheck = 0.8f;

} // namespace

CItemNode* CItemNode::ItemNode(int kind, eng::Vec2 position) {
    CGameAll* game = PeekGameAll();
    eng::Node* layer = game ? game->GetItemLayer() : nullptr;
    if (!layer) return nullptr;
    auto* cage = new CItemNode();
    cage->autorelease();
    cage->setPosition(position);
    layer->addChild(cage);
    cage->InitAttribute(kind);
    return cage;
}

void CItemNode::InitAttribute(int kind) {
    m_nKind = kind;
    if (kind != kCageKind) return; // an empty cage that stays put
    m_nNpcKind = eng::GameRandom().next() % 5;
    m_fRadius = kReach;
    m_pArmature = eng::Armature::create(CNpcNode::ArmatureName(m_nNpcKind));
    m_pArmature->setPosition(0.0f, 0.0f);
    m_pArmature->setScale(0.8f);
    addChild(m_pArmature, 5);
    m_pArmature->getAnimation()->playByIndex(0);
    MoveMap();
    schedule(&CItemNode::UpdataOutMap, kOutMapCheck);
}

void CItemNode::MoveMap() {
    stopActionByTag(99);
    // On stopped ground the old drift is already gone and the cage stands still; this also keeps
    // the division below from a zero speed.
    if (g_fMapMoveSpeed <= 0.0f) return;
    eng::Action* drift =
        eng::MoveBy::create(kDriftDistance / g_fMapMoveSpeed, eng::Vec2(0.0f, -kDriftDistance));
    drift->setTag(99);
    runAction(drift);
}

void CItemNode::ChangeMoveMap() {
    if (m_nKind != kCageKind || m_bSpent) return;
    MoveMap();
}

void CItemNode::UpdataOutMap(float) {
    if (convertToWorldSpace(eng::Vec2()).y >= kLostY) return;
    m_bSpent = true;
    unscheduleAllSelectors();
    removeFromParent(true);
}

void CItemNode::GetItem(eng::Vec2) {
    if (m_bSpent || m_nKind != kCageKind) return;
    SedDead();
}

void CItemNode::SedDead() {
    if (m_bSpent) return;
    m_bSpent = true;
    if (CGameVoice* voice = GetGameVoice()) voice->ShowItemSound(8);
    // The world position must be read before removeFromParent, while the layer's transform still
    // counts.
    if (CNpcControl* squad = PeekNpcControl()) squad->AddNpc(m_nNpcKind, convertToWorldSpace(eng::Vec2()));
    removeAllChildren(true);
    removeFromParent(true);
}
