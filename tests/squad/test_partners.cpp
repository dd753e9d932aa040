// Partners: joining, the V formation and its clamps, damage and death, healing.

#include "SquadFixture.h"

#include "engine/scene/ProgressTimer.h"

namespace {
class PartnerTest : public SquadFixture {
protected:
    void Join(int n) {
        for (int i = 0; i < n; ++i)
            Squad()->AddNpc(i % 5, Hero()->getPosition());
    }
    // Every partner's next slot, after one formation pass.
    std::vector<eng::Vec2> Slots() {
        Frames(2);
        std::vector<eng::Vec2> out;
        for (int i = 0; i < Squad()->GetNpcCount(); ++i)
            out.push_back(Squad()->GetNpc(i)->GetTarget());
        return out;
    }
};
} // namespace

TEST_F(PartnerTest, FormationSlotsFollowTheWingsInListOrder) {
    Start(3, eng::Vec2(240, 400));
    Join(2);
    std::vector<eng::Vec2> slots = Slots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], eng::Vec2(200, 350));
    EXPECT_EQ(slots[1], eng::Vec2(280, 350));

    // Ten partners, each wing trailing its leader two places ahead.
    Join(8);
    ASSERT_EQ(Squad()->GetNpcCount(), 10);
    CNpcControl* squad = Squad();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const eng::Vec2 up = squad->GetUpPos(i);
        EXPECT_EQ(up, i < 2 ? Hero()->getPosition() : squad->GetNpc(i - 2)->getPosition());
        const eng::Vec2 slot = squad->GetEndPos(i, eng::Vec2(240, 700), 5);
        EXPECT_EQ(slot, eng::Vec2(i % 2 == 0 ? 200 : 280, 650));
    }
    // An eleventh is ignored.
    squad->AddNpc(0, eng::Vec2(100, 100));
    EXPECT_EQ(squad->GetNpcCount(), 10);
}

TEST_F(PartnerTest, SlotsAreClampedOnScreenRowByRow) {
    Start(3, eng::Vec2(240, 80));
    Join(4);
    CNpcControl* squad = Squad();
    const int rows = 2;
    // Row 1 keeps 15 points for the row behind it; the last row may go down to 25.
    EXPECT_EQ(squad->GetEndPos(0, eng::Vec2(240, 80), rows), eng::Vec2(200, 40));
    EXPECT_EQ(squad->GetEndPos(2, eng::Vec2(200, 40), rows), eng::Vec2(160, 25));
    EXPECT_EQ(squad->GetEndPos(1, eng::Vec2(470, 780), rows), eng::Vec2(455, 730));
    EXPECT_EQ(squad->GetEndPos(0, eng::Vec2(10, 900), rows), eng::Vec2(25, 775));
    // With ten partners (five rows) the front row keeps 4 x 15 points.
    EXPECT_EQ(squad->GetEndPos(0, eng::Vec2(240, 0), 5), eng::Vec2(200, 85));
    // The hero's own rectangle rises with every second partner.
    EXPECT_FLOAT_EQ(Hero()->GetMoveRect().origin.y, 30);
}

TEST_F(PartnerTest, WalksToItsSlotTwentyPointsAFrame) {
    Start(3, eng::Vec2(240, 200));
    Squad()->AddNpc(2, eng::Vec2(200, 250)); // 100 above its slot (200, 150)
    Frames(2);                               // the formation pass sets the slot
    CNpcNode* npc = Squad()->GetNpc(0);
    ASSERT_TRUE(npc->IsMove());
    const float y0 = npc->getPositionY();
    Frames(1);
    EXPECT_NEAR(y0 - npc->getPositionY(), 20, 1e-3);
    Frames(10);
    EXPECT_EQ(npc->getPosition(), eng::Vec2(200, 150));
    EXPECT_FALSE(npc->IsMove());
}

TEST_F(PartnerTest, StrengthDamageDeathAndHealing) {
    Record()->cNpcLevel[0] = 0;
    Record()->cNpcLevel[3] = 2;
    Start();
    Squad()->AddNpc(0, eng::Vec2(100, 300)); // level 0, no skills
    Squad()->AddNpc(3, eng::Vec2(300, 300));
    CNpcNode* rocket = Squad()->GetNpc(0);
    CNpcNode* flame = Squad()->GetNpc(1);
    const sPlayerBulletAtt* rows = GetGameData()->m_PlayerBullet;
    EXPECT_EQ(rocket->GetGunAtt().Damage, rows[7].Damage + 200);
    EXPECT_EQ(flame->GetGunAtt().Damage, rows[10].Damage + 50 + 2 * 10);
    EXPECT_EQ(rocket->GetHpMax(), 150);
    EXPECT_EQ(flame->GetHpMax(), 200 + 2 * 20);

    EXPECT_TRUE(rocket->BeAttackPer(0.3f));
    EXPECT_EQ(rocket->GetHp(), 105);
    All()->AddHp(20); // the heal pickup reaches every partner
    EXPECT_EQ(rocket->GetHp(), 135);

    // Hit for more than its life: an empty bar, gone on the next frame, never back.
    eng::RefPtr<CNpcNode> keep(rocket);
    EXPECT_TRUE(rocket->BeAttack(250));
    EXPECT_EQ(rocket->GetHp(), 0);
    EXPECT_FLOAT_EQ(rocket->GetHpBar()->getPercentage(), 0.0f);
    EXPECT_FALSE(rocket->BeAttack(10));
    rocket->AddHp(100);
    EXPECT_EQ(rocket->GetHp(), 0);
    Frames(1);
    EXPECT_EQ(rocket->getParent(), nullptr);
    ASSERT_EQ(Squad()->GetNpcCount(), 1);
    EXPECT_EQ(Squad()->GetNpc(0), flame);

    // The shield spares partners too.
    ASSERT_TRUE(All()->AddBuffer(1107));
    EXPECT_FALSE(flame->BeAttack(50));
    EXPECT_EQ(flame->GetHp(), flame->GetHpMax());
}
