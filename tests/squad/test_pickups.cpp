// Drops, pickups and cages: counts, scatter, collection radius, the flight, the
// drift with the ground, freeing a prisoner, and the mends on hostile input.

#include "SquadFixture.h"

#include "squad/DropGoldNode.h"

namespace {
class PickupTest : public SquadFixture {};
} // namespace

TEST_F(PickupTest, GoldTurnsIntoStars) {
    Start(1); // level 1 drops no combat pickups
    struct Case {
        int gold, fives, ones;
    };
    const Case cases[] = {{1299, 2, 2}, {1000, 2, 0},   {100, 0, 1},
                          {50, 0, 1},   {200000, 0, 1}, {100000, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        All()->GetItemSpriteLayer()->removeAllChildren(true);
        CDropGoldNode::DropGoldNode(c.gold, eng::Vec2(240, 500), 40, 1);
        EXPECT_EQ(CountKind(1102), c.fives);
        EXPECT_EQ(CountKind(1101), c.ones);
        EXPECT_EQ(static_cast<int>(Pickups().size()), c.fives + c.ones);
    }
    // The drop node does not stay behind.
    EXPECT_EQ(All()->GetGoldLayer()->getChildrenCount(), 0u);
}

TEST_F(PickupTest, CombatPickupChanceFromTheDropTable) {
    Start(3);
    CGameData* data = GetGameData();
    for (int i = 0; i < 5; ++i)
        data->m_fDropChance[1][i] = 0.0f;
    data->m_fDropChance[1][2] = 100.0f; // always the magnet
    EXPECT_EQ(CDropGoldNode::GetDropItemType(1), 1105);
    data->m_fDropChance[1][2] = 0.0f;
    EXPECT_EQ(CDropGoldNode::GetDropItemType(1), 1102);
    EXPECT_EQ(CDropGoldNode::GetDropItemType(7), 1102); // no such row
    data->m_fDropChance[0][0] = 100.0f;
    CDropGoldNode::DropGoldNode(100, eng::Vec2(240, 500), 40, 0);
    EXPECT_EQ(CountKind(1103), 1);
    EXPECT_EQ(CountKind(1101), 1);
    g_nMapChoose = 1;
    EXPECT_EQ(CDropGoldNode::GetDropItemType(0), 1102);
}

TEST_F(PickupTest, ScatterStaysOnTheFieldAndToleratesNoSpread) {
    Start(1, eng::Vec2(240, 100));
    // Spread 0: no offset and no division by zero; the pickups land where the kill was.
    CDropGoldNode::DropGoldNode(300, eng::Vec2(300, 600), 0, 1);
    Frames(40);
    for (CItemSprite* item : Pickups())
        EXPECT_NEAR(item->getPositionX(), 300, 1e-3);
    All()->GetItemSpriteLayer()->removeAllChildren(true);
    // A kill at the edge with a wide spread never throws a pickup off the field.
    CDropGoldNode::DropGoldNode(100000, eng::Vec2(470, 600), 300, 1);
    Frames(40);
    for (CItemSprite* item : Pickups()) {
        EXPECT_GE(item->getPositionX(), 0.0f);
        EXPECT_LE(item->getPositionX(), 480.0f);
    }
}

TEST_F(PickupTest, CollectionRadiusMagnetAndFlight) {
    Start(3, eng::Vec2(240, 100));
    g_fMapMoveSpeed = 0; // hold the ground still to measure the flight
    CItemSprite* near = CItemSprite::ItemSprite(1102, eng::Vec2(240, 140));
    CItemSprite* far = CItemSprite::ItemSprite(1101, eng::Vec2(240, 300));
    near->MoveMap();
    far->MoveMap();
    eng::RefPtr<CItemSprite> keepNear(near), keepFar(far);
    Frames(6); // one collection pass
    EXPECT_TRUE(near->IsFly());
    EXPECT_FALSE(far->IsFly());
    // 40 points: one step of 40 in 0.027 s, applied by the next call.
    Frames(3);
    EXPECT_TRUE(near->IsSpent());
    EXPECT_EQ(near->getParent(), nullptr);
    EXPECT_EQ(Ui().score, 500);
    EXPECT_FALSE(far->IsSpent());

    // The magnet: 1200 points of reach from the next pass on.
    ASSERT_TRUE(All()->AddBuffer(1105));
    Frames(6);
    EXPECT_TRUE(far->IsFly());
    far->GetItem(Hero()->getPosition()); // a second call changes nothing
    Frames(30);
    EXPECT_EQ(far->getParent(), nullptr);
    EXPECT_EQ(Ui().score, 600);
    EXPECT_FALSE(All()->IsHaveStar());
}

TEST_F(PickupTest, CombatPickupsTakeEffectOnArrival) {
    Start(3, eng::Vec2(240, 100));
    CItemSprite::ItemSprite(1104, eng::Vec2(240, 110))->MoveMap();
    CItemSprite::ItemSprite(1107, eng::Vec2(250, 100))->MoveMap();
    Frames(12);
    EXPECT_FLOAT_EQ(All()->GetAttackBei(), 2.0f);
    EXPECT_TRUE(All()->IsShield());
    EXPECT_FALSE(All()->IsHaveStar());

    // The heal reaches the hero.
    All()->SetBuff(1107, false);
    ASSERT_TRUE(Hero()->BeAttack(Hero()->GetHpMax() / 2));
    const int before = Hero()->GetHp();
    CItemSprite::ItemSprite(1103, eng::Vec2(240, 100))->MoveMap();
    Frames(12);
    EXPECT_EQ(Hero()->GetHp(), before + static_cast<int>(Hero()->GetHpMax() * 0.2f));
}

TEST_F(PickupTest, DriftFollowsTheGroundOnceThroughSpeedChanges) {
    Start(3, eng::Vec2(60, 100));
    CItemSprite* item = CItemSprite::ItemSprite(1101, eng::Vec2(400, 700));
    eng::RefPtr<CItemSprite> keep(item);
    item->MoveMap();
    item->MoveMap(); // a second start replaces the first
    Frames(60);
    EXPECT_NEAR(item->getPositionY(), 650, 0.5);

    // A pickup still in its jump is left alone by the speed change.
    CItemSprite* jumping = CItemSprite::ItemSprite(1101, eng::Vec2(400, 500));
    eng::RefPtr<CItemSprite> keepJumping(jumping);
    jumping->JumpTo(eng::Vec2(400, 500), 0.5f, 20);
    g_fMapMoveSpeed = 200;
    All()->ChangeItemSpeed();
    g_fMapMoveSpeed = 50;
    All()->ChangeItemSpeed();
    const float y0 = item->getPositionY();
    Frames(30); // the jump lands at 0.5 s, then drifts at 50
    Frames(60);
    EXPECT_NEAR(y0 - item->getPositionY(), 75, 0.5);
    EXPECT_NEAR(jumping->getPositionY(), 500 - 50, 1.0);

    // Below the bottom it is gone, unclaimed.
    item->setPositionY(-5);
    Frames(60);
    EXPECT_EQ(item->getParent(), nullptr);
    EXPECT_EQ(Ui().score, 0);
}

TEST_F(PickupTest, CageFreesItsPrisonerWhoJoins) {
    Start(3, eng::Vec2(60, 100));
    CItemNode* cage = CItemNode::ItemNode(1001, eng::Vec2(300, 400));
    ASSERT_NE(cage, nullptr);
    eng::RefPtr<CItemNode> keep(cage);
    const int kind = cage->GetNpcKind();
    EXPECT_GE(kind, 0);
    EXPECT_LT(kind, 5);
    CItemNode* empty = CItemNode::ItemNode(1002, eng::Vec2(100, 600));
    eng::RefPtr<CItemNode> keepEmpty(empty);
    Frames(30);
    EXPECT_EQ(Squad()->GetNpcCount(), 0);
    EXPECT_LT(cage->getPositionY(), 400); // drifting with the ground
    EXPECT_EQ(empty->getPosition(), eng::Vec2(100, 600));

    // The hero within 25 + 80 of the cage frees it at the next pass.
    Hero()->setPosition(cage->getPosition() + eng::Vec2(0, -100));
    Frames(6);
    EXPECT_EQ(cage->getParent(), nullptr);
    ASSERT_EQ(Squad()->GetNpcCount(), 1);
    EXPECT_EQ(Squad()->GetNpc(0)->GetKind(), kind);
    EXPECT_TRUE(Cages().size() == 1u && Cages()[0] == empty);
    Hero()->setPosition(empty->getPosition());
    Frames(6);
    EXPECT_EQ(Squad()->GetNpcCount(), 1);

    // A cage that drifted out of reach below the screen does not stay forever.
    CItemNode* lost = CItemNode::ItemNode(1001, eng::Vec2(300, -105));
    eng::RefPtr<CItemNode> keepLost(lost);
    Frames(60);
    EXPECT_EQ(lost->getParent(), nullptr);
}
