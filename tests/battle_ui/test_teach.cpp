#include "../shell/ShellFixture.h"

#include "battle_ui/GaUiTeach.h"
#include "data/Globals.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "record/SaveData.h"

#include <string>
#include <vector>

namespace {

// Counts the touches that reach the screens under the tutorial.
class CountingLayer : public eng::Layer {
public:
    bool onTouchBegan(const eng::Touch&) override {
        ++m_nTouches;
        return true;
    }
    int m_nTouches = 0;
};

class TeachTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (!IsSkipped()) eng::SpriteFrameCache::instance().addSpriteFramesWithFile("plist/Public.plist");
    }
    void TearDown() override {
        g_bInGame = false;
        g_bTeach = false;
        g_nMapChoose = 1;
        ShellFixture::TearDown();
    }
    // A record stored with this step, then a scene holding a new tutorial layer
    // over a layer that counts the touches passing it.
    CGaUiTeach* Build(int storedStep, bool inGame, int level = 1, bool tipDone = false) {
        CSaveData* save = GetSaveData();
        save->cTeachStep = static_cast<uint8_t>(storedStep);
        save->cTeachOther = tipDone ? 1 : 0;
        save->SaveData();
        g_bInGame = inGame;
        g_nMapChoose = level;
        eng::Scene* scene = eng::Scene::create();
        m_pBelow = new CountingLayer();
        m_pBelow->autorelease();
        m_pBelow->setTouchEnabled(true);
        m_pBelow->setTouchPriority(0);
        scene->addChild(m_pBelow, 0);
        scene->addChild(GetGaUiTeach(), inGame ? 4 : 8);
        director()->runWithScene(scene);
        frames(1);
        return GetGaUiTeach();
    }
    static void Touch() {
        director()->injectTouchBegan(1, {240.0f, 400.0f});
        frames(1);
        director()->injectTouchEnded(1, {240.0f, 400.0f});
        frames(1);
    }
    // What the record holds after a reload from the store.
    static int StoredStep() {
        DestroySaveData();
        return GetSaveData()->cTeachStep;
    }
    static bool Shown(CGaUiTeach* t) { return t->isVisible() && t->getPosition().x == 0.0f; }
    // Starts a step and lets its 0.1 s delay pass.
    void Start(CGaUiTeach* t, int step) {
        ASSERT_TRUE(t->IsTeach(static_cast<char>(step))) << step;
        frames(8);
        ASSERT_TRUE(Shown(t)) << step;
    }
    // Every gate of the game but `step` refuses now.
    static void OnlyGateIs(CGaUiTeach* t, int step) {
        for (int s : {0, 1, 3, 4, 6, 7, 15, 16, 17, 18, 20, 21, 22, 23, 24, 26}) {
            if (s == step) continue;
            EXPECT_FALSE(t->EndOnce(static_cast<char>(s), 0)) << "gate " << s;
        }
    }

    CountingLayer* m_pBelow = nullptr;
};

TEST_F(TeachTest, EachSceneDerivesItsStepAndFlagFromTheStoredStep) {
    struct Case {
        int stored;
        bool inGame;
        bool teach;
        int now;
    };
    const Case cases[] = {
        {0, false, true, 0},   {2, false, true, 0},   {3, false, true, 6},    {17, false, true, 6},
        {18, false, true, 18}, {26, false, true, 18}, {27, false, false, 27}, {255, false, false, -1},
        {0, true, true, 2},    {2, true, true, 2},    {3, true, false, 3},    {6, true, false, 6},
        {27, true, false, 27},
    };
    for (const Case& c : cases) {
        CGaUiTeach* t = Build(c.stored, c.inGame);
        EXPECT_EQ(g_bTeach, c.teach) << c.stored << " in game " << c.inGame;
        EXPECT_EQ(t->GetNowStep(), static_cast<char>(c.now)) << c.stored << " in game " << c.inGame;
        EXPECT_TRUE(!t->isVisible() && t->getPosition().x == 480.0f);
        director()->reset();
        DestroySaveData();
    }
}

TEST_F(TeachTest, FreshRecordRunsTheMenusBattleAndMenusToTheEnd) {
    CGaUiTeach* t = Build(0, false);
    OnlyGateIs(t, 0);
    EXPECT_FALSE(t->IsTeach(6));
    Start(t, 0);
    EXPECT_EQ(t->GetHintLabel()->getString(), "快来这里进行挑战吧。");
    EXPECT_TRUE(t->EndOnce(0, 0)); // the level-map button
    EXPECT_EQ(t->GetNowStep(), 1);
    EXPECT_TRUE(Shown(t)); // step 1 follows at once
    OnlyGateIs(t, 1);
    EXPECT_TRUE(t->EndOnce(1, 0)); // level 1 starts the battle
    EXPECT_EQ(StoredStep(), 2);

    // The battle of level 1.
    director()->reset();
    t = Build(2, true, 1);
    EXPECT_TRUE(g_bTeach);
    Touch(); // nothing waits for a touch yet: it reaches the battle
    EXPECT_EQ(m_pBelow->m_nTouches, 1);
    t->SetNowArrow({100.0f, 200.0f});
    Start(t, 2);
    EXPECT_EQ(t->getChildren().size() > 0, true);
    EXPECT_EQ(t->GetArrow()->getPosition(), (eng::Vec2{100.0f, 200.0f}));
    Touch(); // the cage step ends on any touch, which the tutorial keeps
    EXPECT_EQ(m_pBelow->m_nTouches, 1);
    EXPECT_EQ(t->GetNowStep(), 3);
    EXPECT_FALSE(Shown(t));
    Start(t, 3);
    EXPECT_FALSE(t->EndOnce(4, 0));
    EXPECT_TRUE(t->EndOnce(3, 0)); // invincibility
    Start(t, 4);
    EXPECT_TRUE(t->EndOnce(4, 0)); // the bomb ends the battle part
    EXPECT_FALSE(g_bTeach);
    EXPECT_TRUE(t->EndOnce(3, 0)); // every gate allows for the rest of the battle
    EXPECT_EQ(StoredStep(), 6);

    // Back in the menus: the shop, the hero, weapons, partners, back, level 2.
    director()->reset();
    t = Build(StoredStep(), false);
    EXPECT_EQ(t->GetNowStep(), 6);
    Start(t, 6);
    EXPECT_TRUE(t->EndOnce(6, 0));
    EXPECT_EQ(t->GetNowStep(), 7);
    EXPECT_TRUE(Shown(t)); // the hero's upgrade button is pointed at, not left to guess
    EXPECT_TRUE(t->EndOnce(7, 0));
    EXPECT_EQ(t->GetNowStep(), 9);
    EXPECT_TRUE(Shown(t));
    Touch();
    EXPECT_EQ(t->GetNowStep(), 12);
    Touch();
    EXPECT_EQ(t->GetNowStep(), 15);
    EXPECT_EQ(m_pBelow->m_nTouches, 0);
    OnlyGateIs(t, 15);
    EXPECT_TRUE(t->EndOnce(15, 0));
    EXPECT_TRUE(t->EndOnce(16, 0));
    EXPECT_TRUE(t->EndOnce(17, 0));
    EXPECT_FALSE(Shown(t)); // 18 waits for the hangar
    EXPECT_EQ(StoredStep(), 18);

    // After level 2: skills, then the leaderboard.
    director()->reset();
    t = Build(18, false);
    Start(t, 18);
    EXPECT_TRUE(t->EndOnce(18, 0));
    Touch(); // 19 on any touch
    EXPECT_EQ(t->GetNowStep(), 20);
    for (int s = 20; s <= 23; ++s) {
        OnlyGateIs(t, s);
        EXPECT_TRUE(t->EndOnce(static_cast<char>(s), 0));
    }
    EXPECT_TRUE(t->EndOnce(24, 0));
    EXPECT_EQ(t->GetNowStep(), 26);
    EXPECT_FALSE(Shown(t));
    Start(t, 26);
    EXPECT_TRUE(t->EndOnce(26, 0));
    EXPECT_FALSE(g_bTeach);
    EXPECT_EQ(StoredStep(), 27);
    EXPECT_EQ(m_pBelow->m_nTouches, 0);

    director()->reset();
    t = Build(27, false);
    for (int s = 0; s <= 26; ++s)
        EXPECT_TRUE(t->EndOnce(static_cast<char>(s), 0)) << s;
    EXPECT_FALSE(t->IsTeach(0));
}

TEST_F(TeachTest, InterruptedPartsRestartAtTheirBeginning) {
    // Stored mid-part, each scene starts its part again at its first step.
    const int menuCases[][2] = {{1, 0},  {2, 0},   {7, 6},   {9, 6},   {12, 6},  {15, 6}, {16, 6},
                                {17, 6}, {19, 18}, {20, 18}, {22, 18}, {24, 18}, {26, 18}};
    for (const auto& c : menuCases) {
        CGaUiTeach* t = Build(c[0], false);
        OnlyGateIs(t, c[1]);
        EXPECT_TRUE(t->IsTeach(static_cast<char>(c[1]))) << c[0];
        director()->reset();
        DestroySaveData();
    }
    // Leaving the battle before the cage keeps step 2; the menus restart at 0.
    CGaUiTeach* t = Build(2, true, 1);
    EXPECT_EQ(t->GetNowStep(), 2);
    director()->reset();
    EXPECT_EQ(StoredStep(), 2);
}

// Each answer in the first battle is stored at once, so leaving it before the bomb
// step keeps what was answered: after the cage or the shield the menus go on at
// the shop, and the battle part is not played again.
TEST_F(TeachTest, LeavingTheFirstBattleKeepsTheStepsItAnswered) {
    struct Case {
        const char* what;
        std::vector<int> answered;
        bool firstAid;
        int stored;
        int menuStep;
        bool battleAgain;
    } cases[] = {
        {"nothing answered", {}, false, 0, 0, true},
        {"the first-aid tip at the cage step", {}, true, 2, 0, true},
        {"the cage", {2}, false, 3, 6, false},
        {"the cage and the shield", {2, 3}, false, 4, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGaUiTeach* t = Build(0, true, 1);
        for (int step : c.answered)
            EXPECT_TRUE(t->EndOnce(static_cast<char>(step), 0));
        if (c.firstAid) {
            t->StartOther(5);
            EXPECT_TRUE(t->EndOtherOnce(5));
        }
        director()->reset();
        EXPECT_EQ(StoredStep(), c.stored);

        t = Build(c.stored, false);
        EXPECT_TRUE(g_bTeach);
        EXPECT_EQ(t->GetNowStep(), c.menuStep);
        director()->reset();
        DestroySaveData();

        t = Build(c.stored, true, 1);
        EXPECT_EQ(g_bTeach, c.battleAgain);
        EXPECT_EQ(t->IsTeach(2), c.battleAgain);
        director()->reset();
        DestroySaveData();
    }
}

TEST_F(TeachTest, OtherBattlesShowNoStepButGatesHoldWhileTheTutorialRuns) {
    CGaUiTeach* t = Build(0, true, 3);
    EXPECT_TRUE(g_bTeach);
    EXPECT_FALSE(t->IsTeach(2));
    frames(8);
    EXPECT_FALSE(Shown(t));
    EXPECT_FALSE(t->EndOnce(3, 0));
    Touch();
    EXPECT_EQ(m_pBelow->m_nTouches, 1);
}

TEST_F(TeachTest, FirstAidTipShowsUntilAnsweredOnce) {
    CGaUiTeach* t = Build(27, true, 5);
    EXPECT_FALSE(t->EndOtherOnce(5)); // never hit yet: the first-aid button does nothing
    t->StartOther(5);
    EXPECT_TRUE(Shown(t));
    EXPECT_EQ(t->GetHintLabel()->getString(),
              "注意你的血量哟 如果掉血了就试试这个急救包吧 千万别让自己挂掉了");
    EXPECT_EQ(t->GetArrow()->getPosition(), (eng::Vec2{49.0f, 150.0f}));
    Touch(); // the tip does not take touches: the button under it gets them
    EXPECT_EQ(m_pBelow->m_nTouches, 1);
    EXPECT_TRUE(t->EndOtherOnce(5));
    EXPECT_FALSE(Shown(t));
    DestroySaveData();
    EXPECT_EQ(GetSaveData()->cTeachOther, 1);
    EXPECT_EQ(GetSaveData()->cTeachStep, 27);
    t->StartOther(5);
    EXPECT_FALSE(Shown(t));
    EXPECT_TRUE(t->EndOtherOnce(5));
}

TEST_F(TeachTest, SelectionWithoutALearnableSkillSkipsItsUpgradeStep) {
    // Resumed at 18 after step 21 had learned the first skill.
    CGaUiTeach* t = Build(22, false);
    Start(t, 18);
    EXPECT_TRUE(t->EndOnce(18, 0));
    Touch();
    EXPECT_TRUE(t->EndSelect(20, false));
    EXPECT_EQ(t->GetNowStep(), 22);
    EXPECT_TRUE(Shown(t));
    EXPECT_TRUE(t->EndSelect(22, true));
    EXPECT_EQ(t->GetNowStep(), 23);
    EXPECT_FALSE(t->EndSelect(20, false)); // not the current step
    EXPECT_EQ(t->GetNowStep(), 23);
    EXPECT_EQ(StoredStep(), 23);
}

TEST_F(TeachTest, HintBoxAvoidsTheTargetAndTheInstructorFacesTheText) {
    CGaUiTeach* t = Build(0, false);
    eng::Label* hint = t->GetHintLabel();
    EXPECT_EQ(hint->getFontName(), "Arial");
    EXPECT_EQ(hint->getFontSize(), 24.0f);
    EXPECT_EQ(hint->getDimensions(), eng::Size(237.0f, 200.0f));
    EXPECT_EQ(t->GetSpotlight()->getScale(), 10.0f);
    EXPECT_EQ(t->GetSpotlight()->getOpacity(), 188);
    struct Case {
        int step;
        float boxY;
        bool mirrored;
        float roleX, labelX;
    };
    // 0 (240, 98), 18 (412, 618), 26 (72, 617), 6 (97, 78), 21 (240, 35), 12 (334, 696).
    const Case cases[] = {{0, 450, false, 310, 141},
                          {18, 150, true, 141, 310},
                          {26, 150, false, 310, 141},
                          {12, 150, true, 141, 310},
                          {21, 450, false, 310, 141}};
    for (const Case& c : cases) {
        t->SetShow(static_cast<char>(c.step));
        EXPECT_EQ(t->GetHintBox()->getPosition().y, c.boxY) << c.step;
        EXPECT_EQ(t->GetRole()->isFlipX(), c.mirrored) << c.step;
        EXPECT_EQ(t->GetRole()->getPosition(), eng::Vec2(c.roleX, 188.0f)) << c.step;
        EXPECT_EQ(hint->getPosition(), eng::Vec2(c.labelX, 100.0f)) << c.step;
        EXPECT_EQ(t->GetArrow()->getPosition(), t->GetTarget(static_cast<char>(c.step))) << c.step;
    }
}

// Drawn as a player sees it: every hint's text inside the box's rim and never
// under the instructor, whichever side he stands on.
TEST_F(TeachTest, EveryHintWrapsInsideTheBoxClearOfTheInstructor) {
    CGaUiTeach* t = Build(0, false);
    t->OpenOn();
    eng::Sprite* box = t->GetHintBox();
    eng::Sprite* role = t->GetRole();
    eng::Label* hint = t->GetHintLabel();
    const float rim = 16.0f;
    int shown = 0;
    for (int step = 0; step < CGaUiTeach::kStepCount; ++step) {
        t->SetShow(static_cast<char>(step));
        if (hint->getString().empty()) continue;
        ++shown;
        SCOPED_TRACE(step);
        const eng::Vec2 corner =
            box->getPosition() - eng::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2);
        const eng::Rect inner(corner.x + rim, corner.y + rim, box->getContentSize().width - 2 * rim,
                              box->getContentSize().height - 2 * rim);
        role->setVisible(false); // nothing of the text hides behind him
        testsupport::Drawn text = testsupport::DrawnBy(hint);
        role->setVisible(true);
        testsupport::Drawn him = testsupport::DrawnBy(role);
        ASSERT_GT(text.pixels, 100);
        ASSERT_GT(him.pixels, 1000);
        EXPECT_GE(text.box.getMinX(), inner.getMinX());
        EXPECT_LE(text.box.getMaxX(), inner.getMaxX());
        EXPECT_GE(text.box.getMinY(), inner.getMinY());
        EXPECT_LE(text.box.getMaxY(), inner.getMaxY());
        EXPECT_FALSE(text.box.intersectsRect(him.box))
            << "text " << text.box.getMinX() << ".." << text.box.getMaxX() << ", instructor "
            << him.box.getMinX() << ".." << him.box.getMaxX();
        EXPECT_LE(static_cast<float>(hint->getLineCount()) * hint->getFontSize() * 1.3f,
                  hint->getDimensions().height);
    }
    EXPECT_EQ(shown, 21); // the twenty steps of the main sequence and the first-aid tip
}

// The spotlight is a tenth of its size on screen: a clear hole round the target
// as wide as the outer circle, and every other point of the screen darkened.
TEST_F(TeachTest, SpotlightClearsTheTargetAndDarkensTheRestOfTheScreen) {
    CGaUiTeach* t = Build(0, false);
    eng::DrawNode* white = eng::DrawNode::create();
    const eng::Vec2 screen[4] = {{0, 0}, {480, 0}, {480, 800}, {0, 800}};
    white->drawPolygon(screen, 4, {1, 1, 1, 1}, 0, {1, 1, 1, 1});
    t->getParent()->addChild(white, -1);
    t->OpenOn();
    for (auto& c : t->getChildren())
        if (c.get() != t->GetSpotlight()) c->setVisible(false);
    for (int step : {21, 15, 18, 1}) { // (240, 35), (41, 763), (412, 618), (170, 90)
        SCOPED_TRACE(step);
        t->SetShow(static_cast<char>(step));
        const eng::Vec2 target = t->GetTarget(static_cast<char>(step));
        testsupport::Pixels px = testsupport::ReadRunningScene();
        ASSERT_TRUE(px);
        int clearWrong = 0, darkWrong = 0, dark = 0;
        for (int y = 0; y < px->h; y += 4) {
            const auto* row = static_cast<const uint8_t*>(px->pixels) + y * px->pitch;
            for (int x = 0; x < px->w; x += 4) {
                const float d = (eng::Vec2(x + 0.5f, px->h - y - 0.5f) - target).length();
                const int red = row[x * 4];
                if (d < 65.0f) clearWrong += red < 235;
                if (d > 105.0f) {
                    ++dark;
                    darkWrong += red > 90; // 188 of 255 black over white leaves about 67
                }
            }
        }
        EXPECT_EQ(clearWrong, 0);
        EXPECT_GT(dark, 20000);
        EXPECT_EQ(darkWrong, 0);
    }
}

} // namespace
