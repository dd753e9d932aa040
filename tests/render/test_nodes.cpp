// Drawable nodes through the scene graph: sprites and batches, frame animation,
// labels, progress timers, clipping, screenshots of a known scene.

#include "TestSupport.h"
#include "RenderTestUtil.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/anim/Animate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace eng;

namespace {

// Builds small scenes from fixture images and checks them on two levels: geometry and draw counts
// through NullRenderer, and real pixels through an off-screen SdlRenderer. The fixture resets the
// Director and the caches around a test, loads the atlas and runs an empty scene to which the
// tests add nodes. Drawing and time are separate: drawWith and screenshot visit the scene without
// advancing actions, while step advances frames and leaves the pixels alone. Nodes that run
// actions have to be in the running scene before step is called.
class NodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the caches are emptied first, then the default font and the atlas are
        // put in, because a later reset would take the atlas frames away from sprites created by
        // "#name".
        Director::getInstance()->reset();
        rt::resetCaches();
        FontCache::instance().setDefaultFont(rt::kSystemFont);
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(rt::fixture("atlas.plist")));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        rt::resetCaches();
    }
    // Draws the scene on a fresh frame and returns the renderer's figures.
    RenderStats drawWith(Renderer& r) {
        r.beginFrame();
        r.clear({0, 0, 0, 255});
        scene->visit(r, Affine::identity());
        r.endFrame();
        return r.lastFrameStats();
    }
    // The caller owns the returned surface and frees it with SDL_FreeSurface. Rows run downwards
    // in it, so the tests turn a design y into 800 - y.
    SDL_Surface* screenshot(SdlRenderer& r) {
        drawWith(r);
        return r.readPixels();
    }
    // A frame is 1/60 s, so step(6) is 0.1 s.
    void step(int frames) { testsupport::StepFrames(frames); }
    Scene* scene = nullptr;
};

TEST_F(NodesTest, SpriteSizesComeFromTheUntrimmedFrame) {
    Sprite* trim = Sprite::create("#trim.png");
    EXPECT_EQ(trim->getContentSize(), Size(32, 32));
    EXPECT_EQ(trim->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Drawn at its offset: the 8x8 square sits at (20,20)..(28,28) inside the 32x32.
    trim->setPosition(100, 100);
    Vertex q[4];
    ASSERT_TRUE(trim->buildQuad(trim->nodeToWorldTransform(), q));
    // The 32x32 box centred on (100,100) starts at 84, and 84 + 20 = 104 for the near corner, 84 +
    // 28 = 112 for the far one. The quad holds only the trimmed square, not the whole content box.
    EXPECT_EQ(q[0].pos, Vec2(104, 104));
    EXPECT_EQ(q[2].pos, Vec2(112, 112));
    trim->setFlipX(true); // mirrored inside the content box
    ASSERT_TRUE(trim->buildQuad(trim->nodeToWorldTransform(), q));
    // Mirroring turns the span 20..28 into 32 - 28 = 4 to 32 - 20 = 12, so the left edge is 84 + 4
    // = 88. A flip around the square's own centre would have left it at 104.
    EXPECT_EQ(q[0].pos.x, 88);

    Sprite* fromFile = Sprite::create(rt::fixture("particle.png"));
    EXPECT_EQ(fromFile->getContentSize(), Size(8, 8));
    ScopedLogCapture log;
    // An unknown frame name still gives a usable sprite, only without a frame, and logs one error.
    // The count is read before the failing setSpriteFrame below, so that call has no part in it.
    Sprite* missing = Sprite::create("#nope.png");
    EXPECT_EQ(missing->getSpriteFrame(), nullptr);
    EXPECT_EQ(log.errorCount(), 1);
    // A failed change must leave the old frame's size in place.
    EXPECT_FALSE(trim->setSpriteFrame("nope.png"));
    EXPECT_EQ(trim->getContentSize(), Size(32, 32));
}

TEST_F(NodesTest, ManySpritesOfOneAtlasDrawAsOneBatch) {
    SpriteBatchNode* batch = SpriteBatchNode::create(rt::fixture("atlas.pvr.ccz"));
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    const char* names[] = {"red.png", "white.png", "trim.png", "green_rot.png"};
    for (int i = 0; i < 2000; ++i) {
        // All four names live in the one atlas texture the batch was created with, which is what
        // addSprite demands.
        Sprite* s = Sprite::create(std::string("#") + names[i % 4]);
        s->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        s->setRotation(static_cast<float>(i));
        ASSERT_TRUE(batch->addSprite(s));
    }
    NullRenderer r;
    RenderStats st = drawWith(r);
    // Rotation and position differ for each sprite, yet they share a texture and blend mode, so
    // one call must be enough.
    EXPECT_EQ(st.drawCalls, 1);
    // Every sprite is drawn, or left out for lying wholly off the screen.
    EXPECT_EQ(st.triangles / 2 + st.culled, 2000);

    // A foreign sprite is refused, whether added through the batch or behind its back.
    Sprite* foreign = Sprite::create(rt::fixture("particle.png"));
    ScopedLogCapture log;
    EXPECT_FALSE(batch->addSprite(foreign));
    batch->addChild(Sprite::create(rt::fixture("particle.png")));
    // Calling through the base pointer, with z-order and tag, shows that the refusal also holds
    // for code that knows only Node. The sprite must end up without a parent, not half attached.
    Node* asNode = batch;
    Sprite* foreign2 = Sprite::create(rt::fixture("particle.png"));
    asNode->addChild(foreign2, 0, 7);
    EXPECT_EQ(foreign2->getParent(), nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 2000u);
    st = drawWith(r);
    EXPECT_EQ(st.drawCalls, 1);
    // One error for each of the three refused sprites: by addSprite, by addChild on the batch and
    // by addChild on the base pointer.
    EXPECT_EQ(log.errorCount(), 3);
    // A batch sprite that switches to another texture is kept out of the draw, logged once.
    auto* turncoat = static_cast<Sprite*>(batch->getChildren()[0].get());
    ASSERT_TRUE(turncoat->initWithFile(rt::fixture("particle.png")));
    st = drawWith(r);
    EXPECT_EQ(st.drawCalls, 1);
    // The turncoat counts neither as drawn nor as culled, so the sum falls from 2000 to 1999. It
    // remains a child, which is why the child count below goes from 2000 to 2001.
    EXPECT_EQ(st.triangles / 2 + st.culled, 1999);
    drawWith(r); // logged once per child, not every frame
    EXPECT_EQ(log.errorCount(), 4);
    asNode->addChild(Sprite::create("#red.png"));
    EXPECT_EQ(batch->getChildrenCount(), 2001u);

    // Plain sprites of one texture merge too; a different texture in between splits.
    Scene* plain = Scene::create();
    for (int i = 0; i < 10; ++i)
        plain->addChild(Sprite::create("#red.png"));
    plain->addChild(Sprite::create(rt::fixture("particle.png")));
    plain->addChild(Sprite::create("#white.png"));
    r.beginFrame();
    plain->visit(r, Affine::identity());
    r.endFrame();
    // Ten reds make the first call, the particle the second and the white sprite the third. White
    // shares red's atlas but cannot join the first batch, because that would draw it beneath the
    // particle.
    EXPECT_EQ(r.lastFrameStats().drawCalls, 3);
}

TEST_F(NodesTest, ScreenshotOfAKnownScene) {
    auto r = SdlRenderer::createOffscreen(480, 800);
    ASSERT_TRUE(r);
    Sprite* red = Sprite::create("#red.png");
    red->setPosition(50, 50); // covers 42..58
    red->setScale(2);         // now 34..66
    scene->addChild(red);
    Sprite* rot = Sprite::create("#green_rot.png"); // 8 wide, 16 tall: green top, blue bottom
    rot->setPosition(200, 200);
    rot->setScale(4); // 32 x 64, 184..216 x 168..232
    scene->addChild(rot);
    Sprite* tinted = Sprite::create("#white.png");
    tinted->setPosition(300, 600);
    tinted->setColor({255, 0, 255});
    tinted->setScale(3);
    scene->addChild(tinted);
    Sprite* faded = Sprite::create("#white.png");
    faded->setPosition(400, 400);
    faded->setScale(3);
    faded->setOpacity(128);
    scene->addChild(faded);

    SDL_Surface* s = screenshot(*r);
    ASSERT_NE(s, nullptr);
    auto at = [&](int x, int y) { return rt::pixel(s, x, 800 - y); }; // design coordinates
    EXPECT_EQ(at(36, 36), (Color4B{255, 0, 0, 255}));
    // The scaled sprite ends at x = 66, so 70 is just outside and shows the clear colour.
    EXPECT_EQ(at(70, 50), (Color4B{0, 0, 0, 255}));
    // The frame is stored turned in the atlas, and the two samples lie on either side of the
    // centre at y = 200. Green above and blue below prove it was turned back the right way up.
    EXPECT_EQ(at(200, 225), (Color4B{0, 255, 0, 255})); // top of the rotated frame
    EXPECT_EQ(at(200, 175), (Color4B{0, 0, 255, 255})); // bottom
    EXPECT_EQ(at(300, 600), (Color4B{255, 0, 255, 255}));
    Color4B half = at(400, 400);
    // White at opacity 128 over black gives about 255 * 128 / 255 = 128. The tolerance of 2 allows
    // for rounding, while the target itself stays opaque.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.a, 255);
    SDL_FreeSurface(s);
}

TEST_F(NodesTest, AnimateLandsOnTheLastFrameOrRestores) {
    std::vector<SpriteFrame*> frames;
    for (const char* n : {"red.png", "white.png", "trim.png"})
        frames.push_back(SpriteFrameCache::instance().getSpriteFrameByName(n));
    Sprite* s = Sprite::create("#arm.png");
    scene->addChild(s);
    // 3 frames x 0.1 s: frame 1 from 0.1 s, frame 2 from 0.2 s, done at 0.3 s.
    s->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    std::vector<std::string> seen;
    // Names the frame on show by trying the known ones, and gives "?" for any other, which would
    // fail the comparisons below.
    auto name = [&] {
        for (const char* n : {"red.png", "white.png", "trim.png", "arm.png"})
            if (s->isFrameDisplayed(SpriteFrameCache::instance().getSpriteFrameByName(n)))
                return std::string(n);
        return std::string("?");
    };
    for (int i = 0; i < 20; ++i) {
        step(1);
        seen.push_back(name());
    }
    // seen[i] is taken after i + 1 steps. seen[12] is therefore 13 / 60 = 0.217 s, in the third
    // frame, and seen[19] is 0.333 s, past the end at 0.3 s.
    EXPECT_EQ(seen[0], "red.png");
    EXPECT_EQ(seen[6], "white.png"); // 7 frames = 0.1167 s
    EXPECT_EQ(seen[12], "trim.png");
    EXPECT_EQ(seen[19], "trim.png"); // held after the end
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // The last frame is trimmed, and the sprite takes over its untrimmed 32x32 size.
    EXPECT_EQ(s->getContentSize(), Size(32, 32));

    Animation* restoring = Animation::createWithSpriteFrames(frames, 0.05f, 2);
    restoring->setRestoreOriginalFrame(true);
    Sprite* r = Sprite::create("#arm.png");
    scene->addChild(r);
    Animate* a = Animate::create(restoring);
    // Two loops of three frames at 0.05 s make 0.3 s. The 30 steps below last 0.5 s, so the
    // animation has ended and the frame from before it must be back.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
    r->runAction(a);
    step(30);
    EXPECT_TRUE(r->isFrameDisplayed(SpriteFrameCache::instance().getSpriteFrameByName("arm.png")));
}

namespace {
// Takes the generic way through RepeatForever: its own rounds, each a stop, then a start.
class PlainAnimate : public Animate {
public:
    using Animate::Animate;
    bool restartInPlace() override { return false; }
    bool stepRepeating(float, Node*, int) override { return false; }
};
} // namespace

// A looping frame animation starts its rounds by a shortcut; it must show what the
// generic stop-and-start shows, frame for frame, whatever happens to it meanwhile.
TEST_F(NodesTest, LoopingAnimationsShowWhatTheGenericRoundsShow) {
    auto frame = [](const char* n) { return SpriteFrameCache::instance().getSpriteFrameByName(n); };
    // The four names begin with different letters, so one character for each step is enough and a
    // whole run can be compared as a string.
    auto letter = [&](Sprite* s) {
        for (const char* n : {"red.png", "white.png", "trim.png", "arm.png"})
            if (s->isFrameDisplayed(frame(n))) return n[0];
        return '?';
    };
    auto animation = [&](bool restore, bool reversed) {
        std::vector<SpriteFrame*> fs{frame("red.png"), frame("white.png"), frame("trim.png")};
        if (reversed) std::reverse(fs.begin(), fs.end());
        Animation* a = Animation::createWithSpriteFrames(fs, 0.1f);
        a->setRestoreOriginalFrame(restore);
        return a;
    };
    // Wraps the same animation either in Animate or in the subclass PlainAnimate, so that the two
    // runs differ only in how RepeatForever begins a new round.
    auto loop = [&](bool generic, bool restore, bool reversed) -> Action* {
        Animation* a = animation(restore, reversed);
        return RepeatForever::create(generic ? createAutoreleased<PlainAnimate>(a) : Animate::create(a));
    };
    // Step n is stored at index n - 1, so from = 19 means the result of step 20. A case with no
    // at20 simply loops; shown is compared from that index for its own length.
    struct Case {
        const char* name;
        bool restore;
        std::function<void(Sprite*, Node*, bool generic)> at20; // what happens on step 20
        size_t from;                                                // then shown from that step on
        std::string shown;
    };
    const std::string round = "rrrrrrwwwwwwtttttt";
    const Case cases[] = {
        {"loops", false, nullptr, 17, round + round},
        {"loops restoring", true, nullptr, 17, round + round},
        {"paused a while", false, [](Sprite* s, Node*, bool) { s->pause(); }, 18, std::string(25, 'r') + "ww"},
        {"stopped", false, [](Sprite* s, Node*, bool) { s->stopAllActions(); }, 18, std::string(42, 'r')},
        {"stopped restoring", true, [](Sprite* s, Node*, bool) { s->stopAllActions(); }, 19, std::string(41, 'a')},
        {"replaced", false,
         [&](Sprite* s, Node*, bool generic) {
             // Without restoring, the stop leaves "r" on show. The reversed loop then starts at
             // once, so step 20 already shows "t", and its first round has five of them, like the
             // first round of the original loop.
             s->stopAllActions();
             s->runAction(loop(generic, false, true));
         },
         19, "tttttwwwwwwrrrrrr"},
        // Removed by an earlier target's action in the same action pass.
        {"removed mid-pass", false,
         [](Sprite* s, Node* killer, bool) {
             // The killer was added before the sprite and already has an action, so it is handled
             // earlier in the pass. Its delay is one step long, so the sprite is removed during
             // step 20, before its own action gets its turn.
             killer->runAction(Sequence::create(DelayTime::create(1.0f / 60),
                                                CallFunc::create([s] { s->removeFromParent(true); })));
         },
         19, std::string(41, 'r')},
    };
    for (const Case& c : cases) {
        std::string seen[2];
        // Run 0 takes the shortcut and run 1 the generic way. Each builds its own nodes, so
        // nothing carries over from one to the other.
        for (int generic = 0; generic < 2; ++generic) {
            Node* killer = Node::create();
            scene->addChild(killer);
            killer->runAction(RepeatForever::create(DelayTime::create(1.0f))); // first in the pass
            Sprite* s = Sprite::create("#arm.png");
            // Held by the test because one case removes the sprite from the scene halfway through,
            // and letter still reads it on the remaining steps.
            s->retain();
            scene->addChild(s);
            s->runAction(loop(generic != 0, c.restore, false));
            for (int i = 1; i <= 60; ++i) {
                // The event happens before step 20 is taken. At that point the second round has
                // shown "r" twice, on steps 18 and 19.
                if (i == 20 && c.at20) c.at20(s, killer, generic != 0);
                // Only the paused case gets here paused. Steps 20 to 39 stand still, steps 40 to
                // 43 finish the six steps of "r", and "w" follows at step 44. From index 18 that
                // makes 25 times "r" and then "ww".
                if (i == 40 && s->isPaused()) s->resume();
                step(1);
                seen[generic] += letter(s);
            }
            // In the mid-pass case the sprite has already left its parent, and this second removal
            // must do no harm. The release comes last because it gives up the test's own hold.
            s->removeFromParent(true);
            killer->removeFromParent(true);
            s->release();
        }
        SCOPED_TRACE(c.name);
        // The two runs must agree on all 60 steps; the checks below then tie them to the expected
        // sequence, so that both being wrong in the same way is noticed too.
        EXPECT_EQ(seen[0], seen[1]);
        const std::string& f = seen[0];
        // 0.3 s rounds of three 0.1 s frames, six steps each; the first round shows its
        // first frame from the first step.
        EXPECT_EQ(f.substr(0, 17), round.substr(1));
        EXPECT_EQ(f.substr(c.from, c.shown.size()), c.shown);
    }
}

// A still picture looping (a bullet's one frame) takes a shorter way through its rounds:
// at time scale 4 a round ends within most frames, and when something else shows another
// frame or sizes the sprite meanwhile, the next round must show the picture again just
// as the generic rounds do, with the same time summed.
TEST_F(NodesTest, AStillPictureLoopingKeepsTheGenericRounds) {
    SpriteFrame* still = SpriteFrameCache::instance().getSpriteFrameByName("red.png");
    SpriteFrame* other = SpriteFrameCache::instance().getSpriteFrameByName("trim.png");
    ASSERT_NE(still, nullptr);
    ASSERT_NE(other, nullptr);
    Director::getInstance()->getScheduler().setTimeScale(4.0f);
    Sprite* sprites[2];
    ActionInterval* inner[2];
    for (int generic = 0; generic < 2; ++generic) {
        Animation* a = Animation::createWithSpriteFrames({still}, 0.1f);
        inner[generic] = generic ? createAutoreleased<PlainAnimate>(a) : Animate::create(a);
        sprites[generic] = Sprite::create("#arm.png");
        scene->addChild(sprites[generic]);
        sprites[generic]->runAction(RepeatForever::create(inner[generic]));
    }
    for (int i = 1; i <= 60; ++i) {
        for (Sprite* s : sprites) {
            if (i == 20) s->setSpriteFrame(other);
            if (i == 33) s->setContentSize(Size(3, 5));
            if (i == 41) s->setSpriteFrame(other);
        }
        step(1);
        SCOPED_TRACE(i);
        EXPECT_EQ(sprites[0]->getSpriteFrame(), sprites[1]->getSpriteFrame());
        EXPECT_EQ(sprites[0]->getContentSize(), sprites[1]->getContentSize());
        EXPECT_EQ(inner[0]->getElapsed(), inner[1]->getElapsed());
    }
    EXPECT_EQ(sprites[0]->getSpriteFrame(), still);
    EXPECT_EQ(sprites[0]->getContentSize(), still->getOriginalSize());
}

TEST_F(NodesTest, LabelsMeasureWithoutAWindowAndRenderOnlyOnChange) {
    Label* l = Label::create("\xE5\xBC\x80\xE5\xA7\x8B", "Arial", 24); // "开始"
    scene->addChild(l);
    Size one = l->getContentSize();
    // The size is asked for before anything has been drawn, so measuring may not depend on a
    // rendered texture.
    EXPECT_GT(one.width, 30);
    EXPECT_GT(one.height, 20);
    NullRenderer r;
    drawWith(r);
    drawWith(r);
    EXPECT_EQ(l->getRenderCount(), 1);
    l->setColor({255, 0, 0}); // tint only
    // Setting the same text again must not mark the label as changed, and a colour is applied when
    // drawing, so the count stays at 1.
    l->setString("\xE5\xBC\x80\xE5\xA7\x8B");
    drawWith(r);
    EXPECT_EQ(l->getRenderCount(), 1);
    l->setString("\xE5\xBC\x80\xE5\xA7\x8B\xE5\xBC\x80\xE5\xA7\x8B");
    // The doubled text is measured at once, before the next draw. The factor 1.8 instead of 2
    // leaves room for spacing at the edges.
    EXPECT_GT(l->getContentSize().width, one.width * 1.8f);
    l->setFontSize(30);
    drawWith(r);
    EXPECT_EQ(l->getRenderCount(), 2); // two changes, one render

    // A width of 60 with height 0 fixes the width and lets the text wrap to as many lines as it
    // needs. The content width is then the box, not the longest line.
    Label* boxed =
        Label::create("a b c d e f g h i j k l m n o p", "Arial", 20, {60, 0}, TextHAlignment::Center);
    EXPECT_EQ(boxed->getContentSize().width, 60);
    EXPECT_GT(boxed->getLineCount(), 2u);

    LabelAtlas* digits = LabelAtlas::create("0907", rt::fixture("digits.png"), 4, 8, '0');
    ASSERT_NE(digits, nullptr);
    // Four characters in cells of 4x8 give 16x8; the five set below give 20x8.
    EXPECT_EQ(digits->getContentSize(), Size(16, 8));
    digits->setString("12345");
    EXPECT_EQ(digits->getContentSize(), Size(20, 8));
}

TEST_F(NodesTest, LabelAtlasPicksTheCellOfEachCharacter) {
    auto r = SdlRenderer::createOffscreen(480, 800);
    ASSERT_TRUE(r);
    LabelAtlas* digits = LabelAtlas::create("093", rt::fixture("digits.png"), 4, 8, '0');
    ASSERT_NE(digits, nullptr);
    digits->setScale(4); // cells of 16 x 32
    scene->addChild(digits);
    SDL_Surface* s = screenshot(*r);
    // Digit d has grey 20 * (d + 1).
    EXPECT_NEAR(rt::pixel(s, 8, 800 - 16).r, 20, 1);
    // The cell index is the character minus the start character '0'. '9' is cell 9, grey 20 * 10 =
    // 200, and '3' is grey 80. The samples at x = 8, 24 and 40 are the centres of three cells 16
    // wide.
    EXPECT_NEAR(rt::pixel(s, 24, 800 - 16).r, 200, 1);
    EXPECT_NEAR(rt::pixel(s, 40, 800 - 16).r, 80, 1);
    SDL_FreeSurface(s);
}

TEST_F(NodesTest, ProgressBarGeometryFollowsMidpointAndRate) {
    ProgressTimer* p = ProgressTimer::create(Sprite::create("#white.png"));
    p->setType(ProgressTimer::Type::Bar);
    // The expected rectangles are fractions of the sprite and follow size = share on axes with
    // rate 1, full size on axes with rate 0, and origin = midpoint * (1 - size). For midpoint 1
    // and 30 % that is 1 * (1 - 0.3) = 0.7; for the centre and 50 % it is 0.5 * 0.5 = 0.25.
    struct Case {
        Vec2 mid, rate;
        float pct;
        Rect expect;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {0, 0, 0.3f, 1}},        // grows from the left
        {{1, 0.5f}, {1, 0}, 30, {0.7f, 0, 0.3f, 1}},     // from the right
        {{0.5f, 0}, {0, 1}, 50, {0, 0, 1, 0.5f}},        // from the bottom
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}}, // from the centre
        {{0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},          // clamped to 100
    };
    for (const Case& c : cases) {
        p->setMidpoint(c.mid);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.pct);
        Rect f = p->barFraction();
        EXPECT_NEAR(f.origin.x, c.expect.origin.x, 1e-5);
        EXPECT_NEAR(f.origin.y, c.expect.origin.y, 1e-5);
        EXPECT_NEAR(f.size.width, c.expect.size.width, 1e-5);
        EXPECT_NEAR(f.size.height, c.expect.size.height, 1e-5);
    }
    // Below zero the value is clamped as well, and an empty bar gives no triangles at all rather
    // than flat ones.
    p->setPercentage(-5);
    EXPECT_EQ(p->getPercentage(), 0);
    EXPECT_TRUE(p->visibleTriangles().empty());

    // Radial around the centre: at every eighth of a turn the covered area is
    // that share of the square.
    p->setType(ProgressTimer::Type::Radial);
    p->setMidpoint({0.5f, 0.5f});
    for (float pct : {12.5f, 25.0f, 62.5f, 100.0f}) {
        p->setPercentage(pct);
        auto tris = p->visibleTriangles();
        // Three points make a triangle, and the cross product of two of its edges is twice its
        // area. The absolute value makes the winding irrelevant. For the 16x16 sprite the full
        // area is 256, so 25 % must add up to 64.
        float area = 0;
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            area += std::fabs((tris[i + 1] - tris[i]).cross(tris[i + 2] - tris[i])) / 2;
        EXPECT_NEAR(area, 256 * pct / 100, 0.5f) << pct;
    }
    // 25 % clockwise from 12 o'clock is the top-right quarter.
    p->setPercentage(25);
    for (Vec2 v : p->visibleTriangles()) {
        // The centre of the 16x16 sprite is (8, 8) and y grows upwards, so both coordinates must
        // be at least 8. The small margin covers rounding in the computed rim points.
        EXPECT_GE(v.x, 8 - 1e-3);
        EXPECT_GE(v.y, 8 - 1e-3);
    }
}

TEST_F(NodesTest, ProgressBarShowsOnlyItsShareOnScreen) {
    auto r = SdlRenderer::createOffscreen(480, 800);
    ProgressTimer* p = ProgressTimer::create(Sprite::create("#white.png"));
    p->setType(ProgressTimer::Type::Bar);
    p->setMidpoint({0, 0.5f});
    p->setBarChangeRate({1, 0});
    p->setPercentage(25);
    p->setScale(10); // 160 x 160 centred on (240, 400): x 160..320
    p->setPosition(240, 400);
    scene->addChild(p);
    SDL_Surface* s = screenshot(*r);
    // 25 % of 160 is 40, so the bar ends at x = 200 and the samples lie 10 to either side of that
    // edge. Row 400 is the middle row in design and window alike, so no flip is needed.
    EXPECT_EQ(rt::pixel(s, 170, 400).r, 255); // inside the first quarter (160..200)
    EXPECT_EQ(rt::pixel(s, 210, 400).r, 0);
    SDL_FreeSurface(s);
}

TEST_F(NodesTest, ClippingNodeCutsChildrenToTheStencilBox) {
    auto r = SdlRenderer::createOffscreen(240, 400); // half size: the scissor is in window pixels
    DrawNode* stencil = DrawNode::create();
    Vec2 box[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    // The stencil serves only through its box: no border is asked for, and its own position adds
    // to that of the clipping node, giving 50 + 50 = 100 in the world.
    stencil->drawPolygon(box, 4, {1, 1, 1, 1}, 0, {});
    stencil->setPosition(50, 50); // clip (100..200, 100..150) in design points
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(50, 50);
    scene->addChild(clip);
    Sprite* big = Sprite::create("#white.png");
    big->setScale(30); // covers everything around
    big->setPosition(100, 75);
    clip->addChild(big);
    EXPECT_EQ(clip->clipRectInWorld(clip->nodeToWorldTransform()), Rect(100, 100, 100, 50));

    SDL_Surface* s = screenshot(*r);
    // Takes design points: halves them for the half-size window and flips y. (150, 125) becomes
    // pixel (75, 337).
    auto at = [&](float x, float y) {
        return rt::pixel(s, static_cast<int>(x / 2), static_cast<int>((800 - y) / 2));
    };
    // The first sample is inside the clip; the others are 10 points past its left, top and right
    // edges. The sprite would cover all four, so black there can only come from the clipping.
    EXPECT_EQ(at(150, 125).r, 255);
    EXPECT_EQ(at(90, 125).r, 0);
    EXPECT_EQ(at(150, 160).r, 0);
    EXPECT_EQ(at(210, 125).r, 0);
    SDL_FreeSurface(s);
    // Each push must have been popped by the end of the visit, or whatever is drawn next would
    // still be cut.
    EXPECT_EQ(r->scissorDepth(), 0);
}

TEST_F(NodesTest, DrawNodeFillsPolygonsWithBorders) {
    auto r = SdlRenderer::createOffscreen(480, 800);
    DrawNode* d = DrawNode::create();
    Vec2 sq[4] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    d->drawPolygon(sq, 4, {0, 0, 1, 1}, 10, {1, 0, 0, 1});
    d->drawSegment({300, 300}, {400, 300}, 5, {0, 1, 0, 1});
    d->drawDot({100, 500}, 20, {1, 1, 0, 1});
    scene->addChild(d);
    // The border of 10 is centred on the outline, so the square reaches from 95 to 205. The
    // segment ends at x = 400 + 5 = 405, and the dot spans x from 80 and y up to 520. Together
    // that is x 80..405 and y 95..520, a size of 325 x 425.
    EXPECT_EQ(d->getDrawnBounds(), Rect(80, 95, 325, 425));
    SDL_Surface* s = screenshot(*r);
    auto at = [&](int x, int y) { return rt::pixel(s, x, 800 - y); };
    EXPECT_EQ(at(150, 150), (Color4B{0, 0, 255, 255}));
    // y = 102 is inside the square but within 5 of its edge, so the border has to be drawn over
    // the fill.
    EXPECT_EQ(at(150, 102), (Color4B{255, 0, 0, 255})); // border
    EXPECT_EQ(at(350, 302), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(100, 510), (Color4B{255, 255, 0, 255}));
    // The segment has radius 5 and ends at y = 305, so 320 must be untouched.
    EXPECT_EQ(at(350, 320), (Color4B{0, 0, 0, 255}));
    SDL_FreeSurface(s);
}

} // namespace
