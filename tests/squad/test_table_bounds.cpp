// Tables whose figures reach 2^31 - 1 (tests/fixtures/battle/huge: every
// weapon's damage and per-level damage, every enemy's attack, life and score):
// what the battle forms from them saturates at the int range. A signed
// overflow is undefined and stops the sanitizer build; a float out of range
// converted to int is undefined too and came out as -2^31 here.

#include "SquadFixture.h"

#include <climits>

namespace {

class TableBoundsTest : public SquadFixture {};

TEST_F(TableBoundsTest, FiguresFromTopValuedTablesSaturateInBattle) {
    Record()->cGunLevel[0] = 5;
    Record()->cRoleLevel[0] = 3;
    StartBattle(2, "huge");
    CPlayerGunNode::SetHoldFire(true);
    CPlayerNode* hero = PeekPlayerNode();
    ASSERT_NE(hero, nullptr);
    // Damage + level x per level + the hero's attack, then the skills' share.
    EXPECT_EQ(hero->GetGunAtt().Damage, INT_MAX);
    Squad()->AddNpc(0, eng::Vec2(200, 150));
    ASSERT_NE(Squad()->GetNpc(0), nullptr);
    EXPECT_EQ(Squad()->GetNpc(0)->GetGunAtt().Damage, INT_MAX);

    // The schedule's enemies: the level's factor scales life and attack.
    for (int i = 0; i < 60 * 60 && Enemies().empty(); ++i)
        Frames(1);
    ASSERT_FALSE(Enemies().empty());
    for (CEnemyNode* e : Enemies()) {
        EXPECT_EQ(e->GetHpMax(), INT_MAX);
        EXPECT_EQ(e->GetEnemyAtt().attack, INT_MAX);
    }
    // A hit as large as the table allows ends a life and no more.
    CEnemyNode* enemy = Enemies().front();
    enemy->BeAttack(INT_MAX);
    EXPECT_EQ(enemy->GetHp(), 0);
    EXPECT_TRUE(hero->BeAttack(INT_MAX));
    EXPECT_EQ(hero->GetHp(), 0);
    EXPECT_TRUE(Squad()->GetNpc(0)->BeAttack(INT_MIN)) << "a negative table value stays in range";
    EXPECT_EQ(Squad()->GetNpc(0)->GetHp(), INT_MAX);
    Frames(10);
}

} // namespace
