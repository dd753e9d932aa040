/*
 * Runs the bullet preview used by the shop pages on its own over the menu scene and watches its
 * sprites frame by frame. Hand-made bullet rows fix the timing, so the tests can say at which
 * frame a volley, a sight line or a bullet must appear. Frames count as sixtieths of a second, so
 * 30 frames match the half-second Interval.
 */
#include "MenusFixture.h"

#include "engine/scene/SpriteBatchNode.h"
#include "squad/MenuShowBullet.h"

#include <algorithm>
#include <vector>

namespace {

class ShowcaseTest : public MenusTest {
protected:
    // Value initialisation zeroes the fields not set here. The timing is shared by the tests: with
    // Interval 0.5 and IntervalSmall 0.1, the first bullet comes after 0.6 seconds, or 36 frames.
    static sPlayerBulletAtt Row(int type, int lines, float range) {
        sPlayerBulletAtt r{};
        r.Type = type;
        r.ResId = 0;
        r.Interval = 0.5f;
        r.IntervalSmall = 0.1f;
        r.AmountSmall = 1;
        r.Speed = 500.0f;
        r.LineAmount = lines;
        r.LineRange = range;
        return r;
    }
    // A preview standing on the running menu scene at a point.
    CMenuShowBullet* Place(const sPlayerBulletAtt& row, eng::Vec2 at) {
        ReachHangar();
        CMenuShowBullet* show = CMenuShowBullet::MenuShowBullet(3, row, false);
        director()->getRunningScene()->addChild(show, 50);
        show->SetPos(at);
        return show;
    }
    // Lists the batch's current children. The pointers are good for a short look only, since the
    // preview reuses its sprites and a later bullet may be the same node.
    static std::vector<eng::Node*> Bullets(CMenuShowBullet* show) {
        std::vector<eng::Node*> out;
        for (auto& c : show->GetBulletBatch()->getChildren())
            out.push_back(c.get());
        return out;
    }
    static eng::Vec2 World(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
};

TEST_F(ShowcaseTest, AFanRowFiresTheSameThreeWayFanAsInBattle) {
    CMenuShowBullet* show = Place(Row(1, 3, 15), {100, 200});
    // Volley after one Interval, the first bullet one IntervalSmall later.
    frames(30);
    EXPECT_TRUE(Bullets(show).empty());
    frames(7);
    std::vector<eng::Node*> bullets = Bullets(show);
    ASSERT_EQ(bullets.size(), 3u);
    std::vector<float> turns;
    for (eng::Node* b : bullets)
        turns.push_back(b->getRotation());
    // The order of children in the batch is not part of the check, so the angles are sorted first.
    // A range of 15 is the step between neighbouring lines, not the width of the fan: three lines
    // give -15, 0 and 15.
    std::sort(turns.begin(), turns.end());
    EXPECT_NEAR(turns[0], -15.0f, 0.01f);
    EXPECT_NEAR(turns[1], 0.0f, 0.01f);
    EXPECT_NEAR(turns[2], 15.0f, 0.01f);
    // Fired from the preview; the middle one goes straight up.
    frames(5);
    for (eng::Node* b : Bullets(show)) {
        const eng::Vec2 p = World(b);
        EXPECT_GT(p.y, 200.0f);
        if (b->getRotation() == 0.0f) {
            EXPECT_NEAR(p.x, 100.0f, 0.01f);
        }
    }
}

TEST_F(ShowcaseTest, MovingThePreviewMovesNewBulletsNotThoseInFlight) {
    CMenuShowBullet* show = Place(Row(0, 1, 0), {100, 200});
    // Frame 37 is just past the first bullet at 36 and well before the next volley, so exactly one
    // is in flight.
    frames(37);
    ASSERT_EQ(Bullets(show).size(), 1u);
    eng::Node* old = Bullets(show)[0];
    const eng::Vec2 before = World(old);
    show->SetPos({300, 200});
    frames(1);
    const eng::Vec2 after = World(old);
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_GT(after.y, before.y);
    // Now 68 frames in, past the second volley's bullet at about 66, which must start from the new
    // position.
    frames(30);
    bool seenNew = false;
    for (eng::Node* b : Bullets(show))
        if (b != old) {
            seenNew = true;
            EXPECT_NEAR(World(b).x, 300.0f, 0.01f);
        }
    EXPECT_TRUE(seenNew);
    // A bullet lives 1000 / Speed seconds; its sprite may fly again, but from the new muzzle.
    frames(120);
    for (eng::Node* b : Bullets(show))
        EXPECT_NEAR(World(b).x, 300.0f, 0.01f);
}

// Three lines of three bullets make 9 per volley. At 500 points a second a bullet flies for two
// seconds, which spans four volleys, so about 36 sprites are needed at once.
TEST_F(ShowcaseTest, ThePreviewKeepsShootingWithTheSameFewSprites) {
    sPlayerBulletAtt row = Row(1, 3, 15);
    row.AmountSmall = 3;
    CMenuShowBullet* show = Place(row, {240, 100});
    frames(240);
    // After four seconds the pools have reached their working size. The loop below runs two
    // seconds more, and the sizes must not grow.
    const size_t bullets = show->GetBulletPoolSize(), bursts = show->GetBurstPoolSize();
    // Two seconds of flight, a volley of three lines of three every half second.
    EXPECT_GE(bullets, 30u);
    EXPECT_LE(bullets, 40u);
    EXPECT_GE(bursts, 3u);
    EXPECT_LE(bursts, 6u);
    for (int cycle = 0; cycle < 4; ++cycle) {
        frames(30);
        const std::vector<eng::Node*> flying = Bullets(show);
        EXPECT_GE(flying.size(), 27u);
        for (eng::Node* b : flying) {
            const eng::Vec2 p = World(b);
            EXPECT_GE(p.y, 100.0f);
            EXPECT_LT(p.y, 100.0f + 1000.0f);
        }
    }
    EXPECT_EQ(show->GetBulletPoolSize(), bullets);
    EXPECT_EQ(show->GetBurstPoolSize(), bursts);
}

// The sight line is on at frame 31, still on at 56 and gone by 68, when the single bullet is out.
// An aim angle of 0 is straight up.
TEST_F(ShowcaseTest, TheSniperAimsStraightUpShowsItsLineHalfASecondThenFires) {
    CMenuShowBullet* show = Place(Row(7, 1, 0), {240, 100});
    ASSERT_NE(show->GetSightLine(), nullptr);
    EXPECT_FALSE(show->GetSightLine()->isVisible());
    frames(31);
    EXPECT_TRUE(show->GetSightLine()->isVisible());
    EXPECT_FLOAT_EQ(show->GetAimAngle(), 0.0f);
    frames(25);
    EXPECT_TRUE(show->GetSightLine()->isVisible());
    EXPECT_TRUE(Bullets(show).empty());
    frames(12);
    EXPECT_FALSE(show->GetSightLine()->isVisible());
    ASSERT_EQ(Bullets(show).size(), 1u);
    EXPECT_FLOAT_EQ(Bullets(show)[0]->getRotation(), 0.0f);
}

TEST_F(ShowcaseTest, AnUnknownTypeShowsNothing) {
    CMenuShowBullet* show = Place(Row(8, 3, 15), {240, 100});
    // Two seconds would hold several volleys of a known type, so an empty batch means nothing was
    // fired at all.
    frames(120);
    EXPECT_TRUE(Bullets(show).empty());
    EXPECT_EQ(show->GetSightLine(), nullptr);
    EXPECT_EQ(show->GetFire(), nullptr);
    EXPECT_EQ(show->getChildrenCount(), 2u); // the two batches
}

} // namespace
