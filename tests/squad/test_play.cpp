// Every weapon with every partner kind through a shipped level: kills are made,
// their stars reach the score, and nothing complains.

#include "SquadFixture.h"

namespace {
class PlayTest : public SquadFixture {};
} // namespace

TEST_F(PlayTest, EveryWeaponWithEveryPartnerKindClearsEnemies) {
    for (int weapon = 0; weapon < 7; ++weapon) {
        SCOPED_TRACE(testing::Message() << "weapon " << weapon);
        Record()->cGunChoose = static_cast<uint8_t>(weapon);
        eng::ScopedLogCapture log;
        CPlayerNode* hero = Start(2, eng::Vec2(240, 120));
        ASSERT_NE(hero, nullptr);
        hero->SetKeepAlive(true);
        for (int kind = 0; kind < 5; ++kind)
            Squad()->AddNpc(kind, eng::Vec2(240, 80));
        const int before = Ui().score;
        for (int second = 0; second < 12; ++second) {
            All()->AddBuffer(1105); // the magnet brings every star in
            Frames(60);
        }
        EXPECT_GT(Ui().score, before);
        EXPECT_EQ(log.errorCount(), 0);
        Director()->reset();
    }
}
