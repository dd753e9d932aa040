#include "squad/DropGoldNode.h"

#include "battle/GameAll.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/base/Random31.h"
#include "squad/ItemSprite.h"

CDropGoldNode* CDropGoldNode::DropGoldNode(int gold, eng::Vec2 position, float spread, int row) {
    CGameAll* game = PeekGameAll();
    eng::Node* layer = game ? game->GetGoldLayer() : nullptr;
    auto* node = new CDropGoldNode();
    node->autorelease();
    node->setPosition(position);
    if (layer) layer->addChild(node);
    node->InitAttribute(gold, spread, row);
    // Nothing is left to do for it; kept, thousands of kills would pile up empty nodes.
    node->removeFromParent(true);
    return node;
}

void CDropGoldNode::InitAttribute(int gold, float spread, int row) {
    if (gold < 100 || gold > 100000) gold = 100;
    const eng::Vec2 p = convertToWorldSpace(eng::Vec2());
    const int kind = GetDropItemType(row);
    if (kind > 1102) BornGold(kind, spread, p);
    for (int i = 0; i < gold / 500; ++i)
        BornGold(1102, spread, p);
    for (int i = 0; i < (gold % 500) / 100; ++i)
        BornGold(1101, spread, p);
}

void CDropGoldNode::BornGold(int kind, float spread, eng::Vec2 position) {
    CItemSprite* item = CItemSprite::ItemSprite(kind, position);
    if (!item) return;
    eng::Random31& random = eng::GameRandom();
    // Truncated; below 1 (or not a number) there is nothing to scatter over, and a
    // huge one is bounded so 2r stays an int.
    const int r = spread >= 1.0f ? (spread < 1.0e6f ? static_cast<int>(spread) : 1000000) : 0;
    const float jump = static_cast<float>(r);
    eng::Vec2 target = position;
    if (r >= 1) {
        target.x = position.x + static_cast<float>(random.next() % (2 * r) - r);
        target.y = position.y + static_cast<float>(random.next() % (2 * r) - r);
    }
    // Kept on the field, where the hero can reach it.
    if (target.x < 0.0f)
        target.x = 0.0f;
    else if (target.x > 480.0f)
        target.x = 480.0f;
    const float duration = 0.2f + 0.3f * random.uniformf();
    const float height = 0.5f * jump + 0.5f * jump * random.uniformf();
    item->JumpTo(target, duration, height);
}

int CDropGoldNode::GetDropItemType(int row) {
    if (g_nMapChoose == 1) return 1102;
    if (row < 0 || row > 2) return 1102;
    const float x = static_cast<float>(eng::GameRandom().uniform() * 100.0);
    const CGameData* data = GetGameData();
    float sum = 0.0f;
    for (int i = 0; i < 5; ++i) {
        sum += data->m_fDropChance[row][i];
        if (sum >= x) return 1103 + i;
    }
    return 1102;
}
