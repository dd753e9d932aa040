/*
 * Drives the battle controller through a real scene and checks its layer stack, timed buffs,
 * sprint, pause, scrolling ground, one-shot effects and teardown. Tests start a battle from a
 * fixture folder, act on the controller or the map, then read the outcome from getters, globals,
 * the scheduler's time scale or the calls kept by the recording interface. Time moves in two ways:
 * the tests that count buff passes call the buff update by hand and step no frames, so no
 * scheduled pass slips in, while the others step whole frames and so also run actions and scaled
 * time. A battle has to be torn down before the next one starts in the same test.
 */
#include "BattleFixture.h"

#include "battle/BossNode.h"
#include "battle/EffectOnceSprite.h"
#include "battle/GameMap.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/TextureCache.h"
#include "shell/BattleLayers.h"
#include "widgets/NodeZelDialog.h"

#include <cmath>

namespace {
class ControllerTest : public BattleFixture {};

// The layer checks compare pointers, so this relies on the cache handing back the same texture
// object for a name the battle has already loaded.
eng::Texture2D* Texture(const char* name) {
    return eng::TextureCache::instance().addImage(name);
}
} // namespace

TEST_F(ControllerTest, LayerStackInItsOrderAndZOrders) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->getParent(), CGameScene::GetRunning());
    EXPECT_EQ(all->getZOrder(), 1);
    const auto& c = all->getChildren();
    ASSERT_GE(c.size(), 7u);
    // Creation order is arrival order; the draw order comes from the z-orders.
    std::vector<std::pair<eng::Node*, int>> expected = {
        {GetGameMap(), 0},          {all->GetEnemyBulletLayer(), 6}, {all->GetPlayerBulletLayer(), 5},
        {all->GetEffectLayer(), 7}, {all->GetItemLayer(), 8},        {all->GetItemSpriteLayer(), 9},
        {all->GetGoldLayer(), 0},
    };
    for (auto& [node, z] : expected) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), all);
        EXPECT_EQ(node->getZOrder(), z);
    }
    // The map and the gold layer share z 0, so only their arrival order puts the gold above the
    // ground. Creating them the other way round would pass the z checks above and fail here.
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT(expected[i - 1].first->getOrderOfArrival(), expected[i].first->getOrderOfArrival());
    EXPECT_EQ(all->GetEnemyBulletLayer()->getTexture(), Texture("plist/BulletMon.pvr.ccz"));
    EXPECT_EQ(all->GetPlayerBulletLayer()->getTexture(), Texture("plist/Bullet.pvr.ccz"));
    EXPECT_EQ(all->GetEffectLayer()->getTexture(), Texture("plist/EffectOnce.pvr.ccz"));
    EXPECT_EQ(all->GetItemSpriteLayer()->getTexture(), Texture("plist/GameItem.pvr.ccz"));
    EXPECT_FALSE(all->IsPause());
    EXPECT_FALSE(all->IsHaveStar());
    // These are the resting values, a multiplier of 1 and a range of 130, that the buff tests
    // below expect to come back once a buff ends.
    EXPECT_FLOAT_EQ(all->GetAttackBei(), 1.0f);
    EXPECT_FLOAT_EQ(all->GetItemRange(), 130.0f);
}

TEST_F(ControllerTest, BuffsRefreshEndOnTheirPassAndReachTheHud) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    // Ids just outside 1104 to 1107, and a negative one, are refused. They must also leave nothing
    // in the interface's list, which is compared as a whole further down.
    EXPECT_FALSE(all->AddBuffer(1103));
    EXPECT_FALSE(all->AddBuffer(1108));
    EXPECT_FALSE(all->AddBuffer(-5));

    ASSERT_TRUE(all->AddBuffer(1104));
    EXPECT_FLOAT_EQ(all->GetAttackBei(), 2.0f);
    // Thirty passes of 0.1 s take 3 s off the 5 s, leaving 2 s. The check has a tolerance because
    // each subtraction rounds.
    for (int i = 0; i < 30; ++i)
        all->UpdataBuffer(0.1f);
    EXPECT_NEAR(all->GetBuffTime(1104), 2.0f, 1e-4);
    ASSERT_TRUE(all->AddBuffer(1104)); // a new pickup resets it to 5 s
    EXPECT_FLOAT_EQ(all->GetBuffTime(1104), 5.0f);
    // Fifty float subtractions of 0.1 leave a tiny positive remainder: it ends on the 51st.
    for (int i = 0; i < 50; ++i)
        all->UpdataBuffer(0.1f);
    EXPECT_GT(all->GetBuffTime(1104), 0.0f);
    EXPECT_FLOAT_EQ(all->GetAttackBei(), 2.0f);
    all->UpdataBuffer(0.1f);
    EXPECT_LE(all->GetBuffTime(1104), 0.0f);
    EXPECT_FLOAT_EQ(all->GetAttackBei(), 1.0f);

    ASSERT_TRUE(all->AddBuffer(1105));
    ASSERT_TRUE(all->AddBuffer(1107));
    EXPECT_FLOAT_EQ(all->GetItemRange(), 1200.0f);
    EXPECT_TRUE(all->IsPlayerGod());
    // In order: 1104 picked up, picked up again, then ended with 0 percent, all on slot 1; then
    // 1105 on slot 0 and 1107 on slot 2. The exact match also shows that the passes in between
    // report nothing to the interface.
    std::vector<std::pair<float, int>> hud = {{100, 1}, {100, 1}, {0, 1}, {100, 0}, {100, 2}};
    EXPECT_EQ(Ui().buffTimes, hud);
    // One pass more than fifty, for the same rounding remainder as above.
    for (int i = 0; i < 51; ++i)
        all->UpdataBuffer(0.1f);
    EXPECT_FALSE(all->IsPlayerGod());
    EXPECT_FLOAT_EQ(all->GetItemRange(), 130.0f);
}

TEST_F(ControllerTest, SprintIsRefusedWhileOnAndEndsOnThe150thPass) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    ASSERT_TRUE(all->AddBuffer(1106));
    EXPECT_TRUE(all->IsSprint());
    EXPECT_TRUE(all->IsPlayerGod());
    EXPECT_FLOAT_EQ(all->GetItemRange(), 1200.0f);
    EXPECT_FALSE(all->GetPlayerBulletLayer()->isVisible());

    for (int i = 0; i < 20; ++i)
        all->UpdataBuffer(0.1f);
    float left = all->GetBuffTime(1106);
    // Unlike 1104, which a second pickup sets back to its full time, a running sprint refuses the
    // pickup and keeps the time it had left.
    EXPECT_FALSE(all->AddBuffer(1106));
    EXPECT_FLOAT_EQ(all->GetBuffTime(1106), left);

    // A magnet ending during the sprint sets 130 though the sprint goes on.
    ASSERT_TRUE(all->AddBuffer(1105));
    // The sprint's clock runs along with the magnet's, so after these it has had 20 + 51 = 71
    // passes.
    for (int i = 0; i < 51; ++i)
        all->UpdataBuffer(0.1f);
    EXPECT_TRUE(all->IsSprint());
    EXPECT_FLOAT_EQ(all->GetItemRange(), 130.0f);

    // Counts on from pass 71 up to 149, where the sprint must still be on; the single pass after
    // the loop is the 150th.
    for (int i = 71; i < 149; ++i)
        all->UpdataBuffer(0.1f);
    EXPECT_TRUE(all->IsSprint());
    all->UpdataBuffer(0.1f);
    EXPECT_FALSE(all->IsSprint());
    // The check for zero leaves no room for a rounding remainder, whereas the 1104 test accepts
    // any value at or below zero.
    EXPECT_FLOAT_EQ(all->GetBuffTime(1106), 0.0f);
    EXPECT_TRUE(all->GetPlayerBulletLayer()->isVisible());
}

TEST_F(ControllerTest, SprintJumpsInSlowMotionThenRunsAtFourTimes) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    ASSERT_TRUE(all->AddBuffer(1106));
    EXPECT_FLOAT_EQ(Director()->getScheduler().getTimeScale(), 0.5f);
    // The 0.3 s jump in scaled time: 36 frames at half speed.
    Frames(35);
    // At half speed 35 frames cover 35 x 0.5 / 60 = 0.292 s, just short of the jump's end; the
    // next frame reaches 0.3 s.
    EXPECT_FLOAT_EQ(g_fMapMoveSpeed, 50.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(g_fMapMoveSpeed, 200.0f);
    EXPECT_FLOAT_EQ(Director()->getScheduler().getTimeScale(), 4.0f);
    // Ends the sprint by hand instead of waiting for its time to run out. The time scale has to be
    // back at 1 at once, before another frame is stepped.
    all->SetBuff(1106, false);
    EXPECT_FLOAT_EQ(Director()->getScheduler().getTimeScale(), 1.0f);
    // Eighteen frames are 0.3 s at normal scale, by which time the ground speed and the item range
    // must be back too.
    Frames(18);
    EXPECT_FLOAT_EQ(g_fMapMoveSpeed, 50.0f);
    EXPECT_FLOAT_EQ(Director()->getScheduler().getTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(all->GetItemRange(), 130.0f);
}

TEST_F(ControllerTest, ASprintEndingUnderAMagnetKeepsTheFarRange) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    ASSERT_TRUE(all->AddBuffer(1106));
    Frames(36);
    ASSERT_TRUE(all->AddBuffer(1105));
    // The reverse of a magnet ending during a sprint: here the magnet has most of its 5 s left, so
    // the end of the sprint must not put the range back to 130.
    all->SetBuff(1106, false);
    Frames(18);
    EXPECT_FALSE(all->IsSprint());
    EXPECT_FLOAT_EQ(all->GetItemRange(), 1200.0f);
}

TEST_F(ControllerTest, PauseFreezesTheBattleButKeepsPanelsAndToastRunning) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    CGameScene* scene = CGameScene::GetRunning();
    // A panel of the battle interface with its own timer-driven action.
    eng::Node* panel = eng::Node::create();
    eng::Node* panelChild = eng::Node::create();
    // The child is there to show that the exemption from pausing covers everything below a panel
    // and not just the panel itself.
    panel->addChild(panelChild);
    scene->addChild(panel, 2);
    // The recording interface hands this list to the battle through GetRunningPanels, which is how
    // the pause learns what to leave running.
    Ui().runningPanels = {panel};
    eng::Node* toast = nullptr;
    for (auto& c : scene->getChildren())
        if (dynamic_cast<CNodeZelDialog*>(c.get())) toast = c.get();
    ASSERT_NE(toast, nullptr);

    // The picture sits below the map, which is itself a child of the controller, so it shows
    // whether the pause reaches down the tree.
    eng::Sprite* a = GetGameMap()->GetPicA();
    all->PauseGame(true);
    EXPECT_TRUE(all->IsPause());
    EXPECT_TRUE(all->isPaused());
    EXPECT_TRUE(a->isPaused());
    EXPECT_FALSE(panel->isPaused());
    EXPECT_FALSE(panelChild->isPaused());
    EXPECT_FALSE(toast->isPaused());
    float y = a->getPositionY();
    // A buff can still be added while paused, but its time must not run until the battle resumes.
    all->AddBuffer(1104);
    float t = all->GetBuffTime(1104);
    Frames(30);
    EXPECT_FLOAT_EQ(a->getPositionY(), y);
    EXPECT_FLOAT_EQ(all->GetBuffTime(1104), t);

    all->PauseGame(false);
    EXPECT_FALSE(all->isPaused());
    EXPECT_FALSE(a->isPaused());
    Frames(30);
    EXPECT_LT(a->getPositionY(), y);
    EXPECT_LT(all->GetBuffTime(1104), t);
}

TEST_F(ControllerTest, BackgroundPausesThroughTheBattleInterface) {
    StartBattle(1, "quiet");
    // The call only reaches the interface. The battle ends up paused because the recording
    // interface's SetPauseGame itself calls PauseGame(true).
    PauseBattleForBackground();
    EXPECT_EQ(Ui().pauseRequests, 1);
    EXPECT_TRUE(All()->IsPause());
    // Without an interface installed nothing is called.
    SetBattleUi(nullptr);
    PauseBattleForBackground();
    EXPECT_EQ(Ui().pauseRequests, 1);
}

TEST_F(ControllerTest, MapKindDecorationsAndTheirStrips) {
    // The kinds in this table repeat after four levels: level 5 gives kind 1 again and level 6
    // gives kind 2.
    struct Case {
        int level;
        int kind;
        const char* decoration;
    } cases[] = {{1, 1, "yeshu"}, {5, 1, "yeshu"},    {2, 2, "yeshu"},
                 {6, 2, "yeshu"}, {3, 3, "zaozecao"}, {4, 4, "xuebing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StartBattle(c.level, "quiet");
        CGameMap* map = GetGameMap();
        EXPECT_EQ(map->GetMapKind(), c.kind);
        int found = 0;
        for (eng::Sprite* pic : {map->GetPicA(), map->GetPicB()}) {
            for (auto& child : pic->getChildren()) {
                auto* deco = dynamic_cast<eng::Armature*>(child.get());
                ASSERT_NE(deco, nullptr);
                EXPECT_EQ(deco->getArmatureName(), c.decoration);
                float x = deco->getPositionX(), y = deco->getPositionY();
                // Decorations keep to a strip 20 points wide near either side, leaving the middle
                // of the ground clear.
                EXPECT_TRUE((x >= 20 && x < 40) || (x >= 440 && x < 460)) << x;
                EXPECT_TRUE(y >= 80 && y < 680) << y;
                ++found;
            }
        }
        EXPECT_EQ(found, 4);
        // The scene goes first, then the pictures and tables its nodes use, as in the fixture's
        // own teardown. The asset root can stay as it is because the next StartBattle sets it
        // again.
        Director()->reset();
        ClearLoadPic();
        DestroyGameData();
    }
}

namespace {
// The two copies stay stacked 800 apart while they move (a gap would show the
// black behind them), and the ground keeps moving.
void ExpectGroundContinuous(CGameMap* map, int frames) {
    // Starts far above any position so that the first frame counts as movement.
    float lastLow = 1e9f;
    for (int i = 0; i < frames; ++i) {
        // Looks after every single frame, since a gap lasting one frame would not show in the end
        // positions.
        eng::Director::getInstance()->step();
        float a = map->GetPicA()->getPositionY(), b = map->GetPicB()->getPositionY();
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // step.
        ASSERT_NEAR(std::fabs(a - b), 800.0f, 0.6f) << "frame " << i << " a " << a << " b " << b;
        float low = std::fmin(a, b);
        // The lower edge either falls or, at a loop point, changes copies: one at about -400 jumps
        // above the other at about 400, so the low value rises by about 800. The 700 leaves room
        // for the movement within a frame.
        ASSERT_TRUE(low < lastLow || low > lastLow + 700.0f) << "ground stood still at frame " << i;
        lastLow = low;
    }
}
} // namespace

TEST_F(ControllerTest, GroundScrollsAtFiftyAndStaysWholeAcrossSpeedChanges) {
    StartBattle(1, "quiet");
    CGameMap* map = GetGameMap();
    eng::Sprite* a = map->GetPicA();
    // The map scrolls from its creation, two loading frames before the start.
    EXPECT_NEAR(map->GetPicB()->getPositionY() - a->getPositionY(), 800.0f, 1e-3);
    // Works out from the position how many frames the map has already scrolled. At 50 / 60 = 0.833
    // points a frame, two frames put A at about 398.33.
    int frames = static_cast<int>(std::lround((400.0f - a->getPositionY()) / (50.0f / 60.0f)));
    EXPECT_EQ(frames, 2);
    // 16 s from covering the screen to fully below it.
    Frames(959 - frames);
    EXPECT_GT(a->getPositionY(), -400.0f);
    EXPECT_NEAR(a->getPositionY(), -400.0f, 1.0f);
    ExpectGroundContinuous(map, 700);
    map->SetSpeed(200.0f);
    // 400 frames at 200 points a second cover about 1333 points, so the faster ground also passes
    // a loop point.
    ExpectGroundContinuous(map, 400);
    map->SetSpeed(50.0f);
    ExpectGroundContinuous(map, 1000);
}

TEST_F(ControllerTest, SpeedChangeRightAfterALoopPointKeepsTheGroundMoving) {
    StartBattle(1, "quiet");
    CGameMap* map = GetGameMap();
    // The loop point where A is back at the rest point and B has just jumped
    // above it: A is the lower copy though it is not below 400.
    map->GetPicA()->setPosition(map->GetUpPoint());
    map->GetPicB()->setPosition(map->GetUpPoint() + eng::Vec2(0, 800));
    // A speed change that looked for the lower copy strictly under the rest point would find
    // neither one here.
    map->SetSpeed(200.0f);
    ExpectGroundContinuous(map, 600);
}

TEST_F(ControllerTest, EffectPlaysItsFramesOnceThenLeaves) {
    StartBattle(1, "quiet");
    CGameAll* all = All();
    CEffectOnceSprite* e = CEffectOnceSprite::EffectOnceSprite(2, eng::Vec2(240, 400), 1.0f);
    ASSERT_NE(e, nullptr);
    // The id is kept because the effect removes itself, after which the pointer must not be used.
    // The lookup below therefore compares ids and never touches the effect.
    uint32_t id = e->getObjectId();
    EXPECT_EQ(e->getParent(), all->GetEffectLayer());
    EXPECT_EQ(e->getPosition(), eng::Vec2(240, 400));
    // Kinds count from 1 while the frame table counts from 0, so kind 2 shows row 1.
    EXPECT_EQ(e->getSpriteFrame(), s_pLoadPic->GetEffectFrame(1, 0));
    auto present = [&] {
        for (auto& c : all->GetEffectLayer()->getChildren())
            if (c->getObjectId() == id) return true;
        return false;
    };
    Frames(40);
    EXPECT_TRUE(present());
    // At 0.1 s a frame, 40 steps make 0.667 s, which falls in the seventh frame, index 6.
    EXPECT_EQ(e->getSpriteFrame(), s_pLoadPic->GetEffectFrame(1, 6));
    Frames(9); // 0.8 s and the frame that removes it
    EXPECT_FALSE(present());

    // A single-frame kind lasts 0.1 s.
    CEffectOnceSprite* one = CEffectOnceSprite::EffectOnceSprite(20, eng::Vec2(10, 10), 2.0f);
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getScale(), 2.0f);
    // The lookup captures the id by reference, so this assignment points it at the new effect.
    id = one->getObjectId();
    Frames(5);
    EXPECT_TRUE(present());
    Frames(2);
    EXPECT_FALSE(present());

    // A kind with no frame: skipped, one line however often it is asked for.
    eng::ScopedLogCapture log;
    EXPECT_EQ(CEffectOnceSprite::EffectOnceSprite(40, eng::Vec2(1, 1), 1.0f), nullptr);
    EXPECT_EQ(CEffectOnceSprite::EffectOnceSprite(40, eng::Vec2(1, 1), 1.0f), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ControllerTest, TeardownClearsTheHoldersAndANewBattleStartsFresh) {
    StartBattle(1, "quiet");
    CEffectOnceSprite::EffectOnceSprite(2, eng::Vec2(240, 400), 1.0f);
    // The battle is dropped in the middle of a sprint with an effect still showing, so that state
    // left behind would be seen in the next one.
    All()->AddBuffer(1106);
    Director()->reset();
    EXPECT_EQ(PeekGameAll(), nullptr);
    ClearLoadPic();
    DestroyGameData();
    // A different level from the first, so the map kind checked below also shows that the map was
    // built anew.
    StartBattle(3, "quiet");
    ASSERT_NE(All(), nullptr);
    EXPECT_FALSE(All()->IsSprint());
    EXPECT_EQ(GetGameMap()->GetMapKind(), 3);
    EXPECT_EQ(All()->GetEffectLayer()->getChildrenCount(), 0u);
}

TEST_F(ControllerTest, SprintSpeedsTheEnemiesUpAndItsEndClearsThemButNotTheBoss) {
    StartBattle(11, "arena");
    CEnemyNode* grunt = PutEnemy(2, eng::Vec2(100, 700));
    EnemyBorn row{};
    row.monster = 10001;
    // Its start and both end points are the same, so any movement seen below would have to come
    // from the sprint.
    row.star = row.end1 = row.end2 = eng::Vec2(240, 650);
    auto* boss = CBossNode::BossNode(row, *GetGameData()->GetBossRow(10001));
    GetEnemyControl()->GetEnemyLayer()->addChild(boss);
    ASSERT_TRUE(All()->AddBuffer(1106));
    // Lets the jump finish, since the higher ground speed and the time scale of 4 begin only after
    // it.
    Frames(36);
    // At the sprint speed an enemy slides 150 points a second more (4 x in real time).
    float y = grunt->getPositionY();
    // Fifteen frames are 0.25 s, or 1 s at four times speed. The extra slide is 200 - 50 = 150
    // points; the enemy's own creep of 0.01 points a second is lost in the tolerance.
    Frames(15);
    EXPECT_NEAR(y - grunt->getPositionY(), 150.0f, 2.0f);
    EXPECT_FLOAT_EQ(boss->getPositionY(), 650.0f);
    All()->SetBuff(1106, false);
    // Read before another frame is stepped, while the killed enemy is still in its layer and the
    // pointer is valid.
    EXPECT_EQ(grunt->GetHp(), 0);
    EXPECT_EQ(boss->GetHp(), boss->GetHpMax());
}
