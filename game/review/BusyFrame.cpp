/*
 * Measures one moment of battle in two ways: how many objects are on the 480 x 800 screen, and how
 * many hostiles lie wholly beneath an opaque HUD piece. Both counts fetch the battle, HUD and
 * spawner afresh through the Peek functions, take a null as nothing to count, and share the same
 * on-screen test.
 */
#include "review/BusyFrame.h"

#include "battle/EnemyControl.h"
#include "battle/GameAll.h"
#include "battle_ui/GameUi.h"
#include "engine/ui/Widget.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace review {
namespace {

constexpr float kScreenW = 480.0f, kScreenH = 800.0f;

// One hidden ancestor hides the whole branch, so the walk goes up to the root. A null node would
// pass, so callers check for it first.
bool Shown(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// A node's position is in its parent's space, hence the conversion by the parent. Only that point
// is tested, edges included: a wide sprite positioned at x = -1 is not counted, even if part of it
// shows.
bool OnScreen(const eng::Node* node) {
    if (!Shown(node)) return false;
    const eng::Node* parent = node->getParent();
    eng::Vec2 p = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return p.x >= 0.0f && p.x <= kScreenW && p.y >= 0.0f && p.y <= kScreenH;
}

// Looks at direct children only, so an object built from several nodes counts once.
int ChildrenOnScreen(const eng::Node* layer) {
    if (!layer) return 0;
    int n = 0;
    for (const auto& child : layer->getChildren())
        n += OnScreen(child.get()) ? 1 : 0;
    return n;
}

// The node's box in world space, at least a point at its position.
eng::Rect WorldBox(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    const eng::Rect b = node->getBoundingBox();
    auto world = [&](eng::Vec2 p) { return parent ? parent->convertToWorldSpace(p) : p; };
    // Both corners are converted and then sorted, because a mirrored parent swaps them: x values
    // of 100 and 60 give a left edge of 60 and a width of 40.
    const eng::Vec2 a = world({b.getMinX(), b.getMinY()}), c = world({b.getMaxX(), b.getMaxY()});
    return eng::Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
}

bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

} // namespace

int CountHostilesHiddenUnderHud() {
    CGameAll* all = PeekGameAll();
    CGameUi* hud = PeekGameUi();
    eng::ui::Widget* root = hud ? hud->GetLayout() : nullptr;
    if (!all || !root || !Shown(root)) return 0;
    std::vector<eng::Rect> opaque;
    for (const auto& child : root->getChildren()) {
        auto* piece = dynamic_cast<eng::ui::Widget*>(child.get());
        // A piece that is partly faded lets what is under it show through, so it hides nothing.
        if (!piece || !piece->isVisible() || piece->getDisplayedOpacity() < 255) continue;
        const eng::Size s = piece->getContentSize();
        const eng::Vec2 a = piece->convertToWorldSpace({0, 0}), c = piece->convertToWorldSpace({s.width, s.height});
        opaque.emplace_back(std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
    }
    int hidden = 0;
    auto look = [&](const eng::Node* layer) {
        if (!layer) return;
        for (const auto& n : layer->getChildren()) {
            if (!OnScreen(n.get())) continue;
            const eng::Rect box = WorldBox(n.get());
            // One piece must hold the whole box; a hostile lying across two neighbouring pieces is
            // not counted. The break keeps overlapping pieces from counting the same hostile
            // twice.
            for (const eng::Rect& r : opaque)
                if (Inside(box, r)) {
                    ++hidden;
                    break;
                }
        }
    };
    look(all->GetEnemyBulletLayer());
    if (CEnemyControl* spawner = PeekEnemyControl()) look(spawner->GetEnemyLayer());
    return hidden;
}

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
