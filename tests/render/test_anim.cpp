// Armatures (bone transforms at known times, looping, completion, time scale,
// pause) and particle systems (counts over time, free positions, auto-remove).

#include "TestSupport.h"
#include "RenderTestUtil.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// Plays armatures and particle emitters for known stretches of time and compares the outcome with
// values worked out by hand. The armature tests register one rig in SetUp, run a scene through the
// Director and move time on by whole frames of 1/60 s. The particle tests never run their scene:
// they call update() themselves with a chosen step, so births can be counted exactly. Director,
// caches and registries are shared by the whole process, so both fixtures reset them before and
// after a test.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        rt::resetCaches();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may take the rig
        // as registered.
        ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo(
            rt::fixture("atlas.png"), rt::fixture("atlas.plist"), rt::fixture("rig.ExportJson")));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        rt::resetCaches();
    }
    void step(int frames) { testsupport::StepFrames(frames); }
    // Expectations rather than assertions, so a wrong x does not hide a wrong y. The tolerance
    // absorbs float rounding through the bone chain.
    static void expectNear(Vec2 a, Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }
    Scene* scene = nullptr;
};

TEST_F(AnimTest, BonesComposeParentToChildAtKnownTimes) {
    Armature* a = Armature::create("rig");
    EXPECT_EQ(a->getContentSize(), Size(40, 40));
    scene->addChild(a);
    ASSERT_TRUE(a->getAnimation()->play("swing"));
    step(30);
    const float t = a->getAnimation()->getCurrentTime();
    // 30 frames are 0.5 s, but the clock may be off by about a frame depending on when it starts.
    // The values below are therefore computed from the t actually read, not from 0.5.
    ASSERT_NEAR(t, 0.5f, 1.5f / 60);
    // Keys: arm rotation 0 -> 90 over 0.5 s; body x 0 -> 20 over 1 s.
    const float rot = 90 * std::min(t, 0.5f) / 0.5f, bodyX = 20 * t;
    const float r = degToRad(rot);
    // The arm sits 10 along the body and the hand 16 along the arm. At t = 0.5 the body is at x =
    // 10 and the arm has turned 90 degrees, so the hand is at (20, -16): a clockwise turn points
    // it down, hence the minus before the sine.
    const Vec2 handOrigin(bodyX + 10 + 16 * std::cos(r), -16 * std::sin(r)); // clockwise turn
    expectNear(a->getBone("body")->world.apply({0, 0}), {bodyX, 0});
    expectNear(a->getBone("arm")->world.apply({0, 0}), {bodyX + 10, 0});
    expectNear(a->getBone("hand")->world.apply({0, 0}), handOrigin);
    // The hand's own scale (0.5) applies under its parents' rotation.
    expectNear(a->getBone("hand")->world.applyVector({2, 0}), Vec2(std::cos(r), -std::sin(r)));
    // A value only one key gives holds over the whole track.
    EXPECT_FLOAT_EQ(a->getBone("body")->opacity, 55);
    // The second picture applies from its key on, with 0.5 itself included. The expectation
    // depends on t because the clock may stand just before or after the key.
    EXPECT_EQ(a->getBone("arm")->display, t >= 0.5f ? 1 : 0);
    // The pose is worked out when read: read again after more updates, it has followed.
    step(15);
    // About 0.75 s, still inside the 1 s movement. The clock has not wrapped, so x = 20 * later
    // holds.
    const float later = a->getAnimation()->getCurrentTime();
    ASSERT_GT(later, t);
    expectNear(a->getBone("body")->world.apply({0, 0}), {20 * later, 0});
}

TEST_F(AnimTest, LoopsWrapAndSingleRunsCompleteOnce) {
    Armature* a = Armature::create("rig");
    scene->addChild(a);
    std::vector<std::pair<MovementEventType, std::string>> events;
    // The callback stays set through both plays, so one list collects the events of both.
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature*, MovementEventType type, const std::string& id) { events.emplace_back(type, id); });
    a->getAnimation()->playByIndex(0);
    // The clock wraps at 1 s and at 2 s, which leaves it near 0.5 and gives two LoopComplete
    // events.
    step(150); // 2.5 s of a 1 s loop
    EXPECT_NEAR(a->getAnimation()->getCurrentTime(), 0.5f, 2.0f / 60);
    int loops = 0;
    // Counts one type only, since other events such as Start may be in the list too.
    for (auto& e : events)
        loops += e.first == MovementEventType::LoopComplete;
    EXPECT_EQ(loops, 2);

    // Must come before the next play, or events of the loop would be counted with those of the
    // single run.
    events.clear();
    a->getAnimation()->playByIndex(1); // "once", 0.5 s, not looping
    // Twice the length of the movement, so a Complete sent again after the end would show up as a
    // third event.
    step(60);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, MovementEventType::Start);
    EXPECT_EQ(events[1].first, MovementEventType::Complete);
    EXPECT_EQ(events[1].second, "once");
    EXPECT_TRUE(a->getAnimation()->isComplete());
    expectNear(a->getBone("body")->world.apply({0, 0}), {0, 10}); // holds the last pose

    // Neither an index past the end nor an unknown name may start anything: play returns false and
    // logs one error for each.
    ScopedLogCapture log;
    EXPECT_FALSE(a->getAnimation()->playByIndex(7));
    EXPECT_FALSE(a->getAnimation()->play("nope"));
    EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(AnimTest, ClockFollowsTimeScaleSpeedAndPause) {
    Armature* fast = Armature::create("rig");
    Armature* paused = Armature::create("rig");
    Armature* half = Armature::create("rig");
    scene->addChild(fast);
    scene->addChild(paused);
    scene->addChild(half);
    for (Armature* a : {fast, paused, half})
        a->getAnimation()->playByIndex(0);
    half->getAnimation()->setSpeedScale(0.5f);
    // Taken after one frame so that t0 is a running clock's value. The clock at half speed has
    // then gained only t0 * 0.5.
    step(1); // every clock has started
    float t0 = fast->getAnimation()->getCurrentTime();
    paused->pause();
    // The scheduler's scale speeds up the whole scene and multiplies with an armature's own speed:
    // 6/60 * 2 * 0.5 = 0.1 s for the slow one.
    Director::getInstance()->getScheduler().setTimeScale(2.0f);
    step(6); // 6 frames x 2 = 0.2 s
    EXPECT_NEAR(fast->getAnimation()->getCurrentTime() - t0, 0.2f, 1e-4);
    EXPECT_NEAR(half->getAnimation()->getCurrentTime() - t0 * 0.5f, 0.1f, 1e-4);
    EXPECT_NEAR(paused->getAnimation()->getCurrentTime(), t0, 1e-6);
    // Stopping freezes the clock where it is and does not rewind it: three more frames leave it at
    // t0 + 0.2.
    fast->getAnimation()->stop();
    step(3);
    EXPECT_NEAR(fast->getAnimation()->getCurrentTime() - t0, 0.2f, 1e-4);
}

// A scene change purges the frames no live armature holds (or every frame); a file
// registered in an earlier scene must show its pictures again when registered anew.
TEST_F(AnimTest, RegisteringAgainAfterAPurgeBringsTheFramesBack) {
    // No armature is alive at the start of either pass, so removing the unused frames must clear
    // as much as removing them all.
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all frames removed" : "unused frames removed");
        if (all)
            SpriteFrameCache::instance().removeAllSpriteFrames();
        else
            SpriteFrameCache::instance().removeUnusedSpriteFrames();
        // Without this check the test could pass on frames that had never left the cache.
        ASSERT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("white.png"));
        // The rig is still known from SetUp. Registering must load the sheet again even though the
        // armature data is already there.
        ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo(
            rt::fixture("atlas.png"), rt::fixture("atlas.plist"), rt::fixture("rig.ExportJson")));
        Armature* a = Armature::create("rig");
        scene->addChild(a);
        step(1);
        ASSERT_NE(a->getBone("body")->frame.get(), nullptr);
        // Takes the armature out, so the next pass starts without one in the scene.
        a->removeFromParent(true);
        step(1);
    }
}

TEST_F(AnimTest, BadArmatureInputIsReportedNotFatal) {
    ScopedLogCapture log;
    // An unknown name yields an empty armature with no movements instead of null, so a caller can
    // go on using it.
    Armature* none = Armature::create("not_registered");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getAnimation()->getMovementCount(), 0);
    EXPECT_FALSE(ArmatureDataManager::instance().addArmatureJson("{ not json", "broken"));
    // A child before its parent, a track of an unknown bone and a display out of range.
    EXPECT_TRUE(ArmatureDataManager::instance().addArmatureJson(R"({"armatures":[{"name":"odd","bones":[
        {"name":"a","parent":"b"},{"name":"b","displays":["red.png"]}],
        "animations":[{"name":"m","duration":1,"tracks":{"zz":[{"t":0}],"b":[{"t":0,"display":5}]}}]}]})",
                                                                "odd"));
    // The capture has been open since the first create, so the unknown name and the broken JSON
    // count here along with the faults of the odd rig.
    EXPECT_GE(log.errorCount(), 4);
    Armature* odd = Armature::create("odd");
    scene->addChild(odd);
    odd->getAnimation()->playByIndex(0);
    step(5);
    // Display 5 of a bone with a single picture ends as -1, meaning none is shown, and is not used
    // as an index.
    EXPECT_EQ(odd->getBone("b")->display, -1);
    NullRenderer r;
    r.beginFrame();
    // Nothing is expected of the drawing itself. The test passes if visiting bones without a
    // picture comes back.
    scene->visit(r, Affine::identity());
    r.endFrame();
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        rt::resetCaches();
        // The same seed before each test makes the random draws independent of which tests ran
        // earlier.
        LooksRandom().seed(7);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        rt::resetCaches();
    }
};

TEST_F(ParticleTest, FiniteEmitterCountsOverTimeAndRemovesItself) {
    Scene* scene = Scene::create();
    ParticleSystem* p = ParticleSystem::create(rt::fixture("particle.plist"));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 20); // maxParticles / lifespan
    EXPECT_EQ(p->getBlendMode(), BlendMode::Additive);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    const float dt = 0.0625f; // exact in binary: 1.25 births per step
    std::vector<int> counts;
    // 24 steps of 0.0625 s are 1.5 s, and counts[i] is the number alive after i + 1 steps.
    for (int i = 0; i < 24; ++i) {
        p->update(dt);
        counts.push_back(p->getParticleCount());
    }
    // The fraction of a birth carries over: 1.25 gives 1 particle, four steps give 5 and eight
    // give 10.
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[3], 5);
    EXPECT_EQ(counts[7], 10); // 0.5 s: the emitter stops
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(counts[12], 10); // nothing born, nothing dead yet
    // After 19 steps, about 1.19 s, the earliest particles have died while later ones may live on.
    EXPECT_LT(counts[18], 10);
    EXPECT_EQ(counts[23], 0); // 1.5 s: all lives over
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, EndlessEmitterStaysAtItsCapacityAndFreeParticlesStayBehind) {
    Scene* scene = Scene::create();
    ParticleSystem* p = ParticleSystem::create(rt::fixture("particle.plist"));
    ASSERT_NE(p, nullptr);
    p->setDuration(ParticleSystem::kDurationInfinity);
    // Capacity is set before the first update, so no more than 8 ever come to life.
    p->setTotalParticles(8);
    p->setPosition(100, 100);
    scene->addChild(p);
    p->update(0.0625f);
    ASSERT_EQ(p->getParticleCount(), 1);
    // Speed 100 straight up, gravity -50: v = 96.875, moved v * dt.
    Vec2 first = p->particlePosition(0);
    EXPECT_NEAR(first.x, 100, 1e-4);
    // Gravity changes the speed before the move: 100 - 50 * 0.0625 = 96.875, so y is about
    // 106.055. Moving first would give 106.25, well outside the tolerance. A particle born in a
    // step also moves for that whole step.
    EXPECT_NEAR(first.y, 100 + 96.875f * 0.0625f, 1e-3);
    p->setPosition(300, 100);
    // A zero step lets the emitter see its new position without moving the particle.
    p->update(0);
    EXPECT_NEAR(p->particlePosition(0).x, 100, 1e-4); // free: born where the emitter was
    // 12.5 s of births. The limit is checked after every step, as a brief overshoot would not show
    // in the final count.
    for (int i = 0; i < 200; ++i) {
        p->update(0.0625f);
        EXPECT_LE(p->getParticleCount(), 8);
    }
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 8);
    NullRenderer r;
    r.beginFrame();
    scene->visit(r, Affine::identity());
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
    // Two triangles for each of the 8 particles, batched into one draw call.
    EXPECT_EQ(r.lastFrameStats().triangles, 16);
}

TEST_F(ParticleTest, MalformedFilesAreRefused) {
    ScopedLogCapture log;
    EXPECT_EQ(ParticleSystem::create(rt::fixture("missing.plist")), nullptr);
    // A well-formed plist of the wrong kind must be refused as well, not turned into an emitter
    // with default values.
    EXPECT_EQ(ParticleSystem::create(rt::fixture("atlas.plist")), nullptr); // no maxParticles
    EXPECT_GE(log.errorCount(), 2);
}

} // namespace
