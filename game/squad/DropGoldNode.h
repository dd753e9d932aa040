#pragma once
// A kill's loot: turns a gold amount into star pickups (500s, then 100s) and now
// and then one combat pickup, scattered around the kill. Removes itself once it
// has spawned them.

#include "engine/scene/Node.h"

class CDropGoldNode : public eng::Node {
public:
    // gold 100..100000 (else 100), position in battle-layer coordinates, spread
    // radius of the scatter, row of the drop-chance table (0 cage carriers,
    // 1 ordinary enemies, 2 bosses).
    static CDropGoldNode* DropGoldNode(int gold, eng::Vec2 position, float spread, int row);

    void InitAttribute(int gold, float spread, int row);
    // One pickup of kind at position, jumping to a random point within spread.
    static void BornGold(int kind, float spread, eng::Vec2 position);
    // The combat pickup to add to a drop, or 1102 for none.
    static int GetDropItemType(int row);

private:
    CDropGoldNode() = default;
};
