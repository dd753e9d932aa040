// The review's measure of a busy battle frame: shown battle objects whose centre
// is on screen, and the first frame where the most were.

#include "BattleFixture.h"
#include "review/BusyFrame.h"

#include "engine/scene/Node.h"

namespace {

class BusyFrameTest : public BattleFixture {};

TEST_F(BusyFrameTest, CountsShownObjectsWhoseCentreIsOnScreen) {
    EXPECT_EQ(review::CountBattleObjectsOnScreen(), 0); // no battle yet
    StartBattle(1, "quiet");
    const int base = review::CountBattleObjectsOnScreen();
    EXPECT_GE(base, 1); // the hero at least

    struct Case {
        eng::Vec2 p;
        bool visible;
        bool counted;
    } cases[] = {
        {{240, 400}, true, true}, {{0, 0}, true, true},      {{480, 800}, true, true},
        {{-1, 400}, true, false}, {{240, 801}, true, false}, {{240, 400}, false, false},
    };
    for (eng::Node* layer : {All()->GetItemLayer(), All()->GetGoldLayer()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " visible " << c.visible);
            eng::Node* n = eng::Node::create();
            n->setPosition(c.p);
            n->setVisible(c.visible);
            layer->addChild(n);
            EXPECT_EQ(review::CountBattleObjectsOnScreen(), base + (c.counted ? 1 : 0));
            n->removeFromParent(true);
        }
    }

    // Positions are taken on the screen, not in the layer, and a hidden layer hides its objects.
    eng::Node* enemies = PeekEnemyControl()->GetEnemyLayer();
    ASSERT_EQ(enemies->getChildrenCount(), 0u); // a quiet level
    eng::Node* n = eng::Node::create();
    n->setPosition(eng::Vec2(240, 780));
    enemies->addChild(n);
    EXPECT_EQ(review::CountBattleObjectsOnScreen(), base + 1);
    eng::Vec2 was = enemies->getPosition();
    enemies->setPosition(was + eng::Vec2(0, 40));
    EXPECT_EQ(review::CountBattleObjectsOnScreen(), base);
    enemies->setPosition(was);
    enemies->setVisible(false);
    EXPECT_EQ(review::CountBattleObjectsOnScreen(), base);
    enemies->setVisible(true);

    // Frozen behind the pause, revive or results panel, the battle is not in play.
    All()->PauseGame(true);
    EXPECT_EQ(review::CountBattleObjectsOnScreen(), 0);
    All()->PauseGame(false);
    EXPECT_EQ(review::CountBattleObjectsOnScreen(), base + 1);
}

TEST(BusyFrame, KeepsTheFirstFrameOfTheLargestCount) {
    review::BusyFrame busy;
    EXPECT_EQ(busy.Frame(), -1);
    busy.Observe(1, 0);
    EXPECT_EQ(busy.Frame(), -1); // nothing on screen is no busiest frame
    for (auto [frame, count] : {std::pair{2, 3}, {3, 5}, {4, 5}, {5, 2}})
        busy.Observe(frame, count);
    EXPECT_EQ(busy.Frame(), 3);
    EXPECT_EQ(busy.Count(), 5);
}

} // namespace
