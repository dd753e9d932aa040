#pragma once
// The squad's scenario tests run inside the real battle scene of the battle tests'
// fixture, on a quiet schedule where nothing spawns for a long time.

#include "../battle/BattleFixture.h"

#include "engine/anim/Armature.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/ItemNode.h"
#include "squad/ItemSprite.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerNode.h"

#include <vector>

class SquadFixture : public BattleFixture {
protected:
    // A battle of `level` on the quiet schedule, the hero placed at `hero`.
    CPlayerNode* Start(int level = 3, eng::Vec2 hero = eng::Vec2(240, 100)) {
        StartBattle(level, "quiet");
        CPlayerNode* h = PeekPlayerNode();
        if (h) h->setPosition(hero);
        return h;
    }
    static CPlayerNode* Hero() { return PeekPlayerNode(); }
    static CNpcControl* Squad() { return PeekNpcControl(); }

    static std::vector<CItemSprite*> Pickups() {
        std::vector<CItemSprite*> out;
        for (const auto& c : All()->GetItemSpriteLayer()->getChildren())
            if (auto* item = dynamic_cast<CItemSprite*>(c.get())) out.push_back(item);
        return out;
    }
    static int CountKind(int kind) {
        int n = 0;
        for (CItemSprite* item : Pickups())
            n += item->GetKind() == kind;
        return n;
    }
    static std::vector<CItemNode*> Cages() {
        std::vector<CItemNode*> out;
        for (const auto& c : All()->GetItemLayer()->getChildren())
            if (auto* cage = dynamic_cast<CItemNode*>(c.get())) out.push_back(cage);
        return out;
    }
};
