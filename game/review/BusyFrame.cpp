#include "review/BusyFrame.h"

#include "battle/EnemyControl.h"
#include "battle/GameAll.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerNode.h"

namespace review {
namespace {

constexpr float kScreenW = 480.0f, kScreenH = 800.0f;

bool Shown(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool OnScreen(const eng::Node* node) {
    if (!Shown(node)) return false;
    const eng::Node* parent = node->getParent();
    eng::Vec2 p = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return p.x >= 0.0f && p.x <= kScreenW && p.y >= 0.0f && p.y <= kScreenH;
}

int ChildrenOnScreen(const eng::Node* layer) {
    if (!layer) return 0;
    int n = 0;
    for (const auto& child : layer->getChildren())
        n += OnScreen(child.get()) ? 1 : 0;
    return n;
}

} // namespace

int CountBattleObjectsOnScreen() {
    CGameAll* all = PeekGameAll();
    // A paused battle (the pause, revive or results panel over it) is not a moment of play.
    if (!all || all->IsPause()) return 0;
    int n = ChildrenOnScreen(all->GetEnemyBulletLayer()) + ChildrenOnScreen(all->GetPlayerBulletLayer()) +
            ChildrenOnScreen(all->GetItemLayer()) + ChildrenOnScreen(all->GetItemSpriteLayer()) +
            ChildrenOnScreen(all->GetGoldLayer()) + ChildrenOnScreen(all->GetEffectLayer());
    if (CEnemyControl* spawner = PeekEnemyControl()) n += ChildrenOnScreen(spawner->GetEnemyLayer());
    if (CNpcControl* npcs = PeekNpcControl())
        for (int i = 0; i < npcs->GetNpcCount(); ++i)
            if (CNpcNode* npc = npcs->GetNpc(i)) n += OnScreen(npc) ? 1 : 0;
    if (CPlayerNode* hero = PeekPlayerNode()) n += OnScreen(hero) ? 1 : 0;
    return n;
}

} // namespace review
