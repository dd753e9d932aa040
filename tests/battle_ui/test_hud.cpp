#include "BattleUiFixture.h"

#include "battle/BossNode.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GaUiZanTing.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/BattleLayers.h"
#include "squad/PlayerItemBomb.h"
#include "squad/PlayerNode.h"

namespace {

class HudTest : public BattleUiFixture {
protected:
    void Stock(int revive, int wudi, int jiaxue, int zhadan) {
        Record()->nItem[0] = revive;
        Record()->nItem[1] = wudi;
        Record()->nItem[2] = jiaxue;
        Record()->nItem[3] = zhadan;
        Record()->cTeachOther = 1; // the first-aid tip was answered
        Record()->SaveData();
    }
};

TEST_F(HudTest, BuildsItsLayoutPanelsAndStartValues) {
    eng::ScopedLogCapture log;
    Stock(0, 1, 2, 3);
    Battle(3);
    CGameUi* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(GetBattleUi(), GetGaUiBattle());
    EXPECT_EQ(hud->getParent(), CGameScene::GetRunning());
    EXPECT_EQ(hud->getZOrder(), 2);
    EXPECT_EQ(hud->GetJieSuan()->getZOrder(), 99);
    EXPECT_EQ(hud->GetZanTing()->getZOrder(), 99);
    EXPECT_EQ(hud->GetFuHuo()->getZOrder(), 98);
    EXPECT_FALSE(hud->GetJieSuan()->isVisible());
    EXPECT_FALSE(hud->GetZanTing()->isVisible());
    EXPECT_FALSE(hud->GetFuHuo()->isVisible());
    EXPECT_EQ(Percent(hud, "bar_in"), 100);
    EXPECT_EQ(Text(hud, "fenshu_shuzi"), "0");
    // Counts in the order of the buttons: invincibility, bomb, first aid.
    EXPECT_EQ(Text(hud, "AtlasLabel_shuzi_1"), "1");
    EXPECT_EQ(Text(hud, "AtlasLabel_shuzi_2"), "3");
    EXPECT_EQ(Text(hud, "AtlasLabel_shuzi_3"), "2");
    for (const char* name : {"daoju_kuang1", "daoju_kuang2", "daoju_kuang3"})
        EXPECT_FALSE(Find(hud, name)->isVisible()) << name;
    for (const char* name : {"LoadingBar_kuang4", "LoadingBar_kuang5", "LoadingBar_kuang6"})
        EXPECT_EQ(Percent(hud, name), 0) << name;
    ASSERT_NE(hud->GetHitFlash(), nullptr);
    EXPECT_FALSE(hud->GetHitFlash()->isVisible());
    EXPECT_FALSE(Find(hud->GetFuHuo(), "AtlasLabel_daojishi")->isVisible());
    for (auto& line : log.lines()) {
        EXPECT_EQ(line.second.find("battle hud:"), std::string::npos) << line.second;
        EXPECT_EQ(line.second.find("panel:"), std::string::npos) << line.second;
    }
}

TEST_F(HudTest, LifeBarScoreBuffSlotsAndHitFlashFollowTheBattle) {
    Battle(3);
    CGameUi* hud = Hud();
    IBattleUi* ui = GetBattleUi();
    ui->SetHpPro(37.9f);
    EXPECT_EQ(Percent(hud, "bar_in"), 37);
    ui->AddScore(120);
    ui->AddScore(5);
    EXPECT_EQ(hud->GetScore(), 125);
    EXPECT_EQ(Text(hud, "fenshu_shuzi"), "125");

    // The shield fills slot 2, drains one percent per 0.05 s tick, and the battle
    // hides the slot when it ends.
    ASSERT_TRUE(All()->AddBuffer(CGameAll::kBuffShield));
    EXPECT_TRUE(Find(hud, "daoju_kuang3")->isVisible());
    EXPECT_FALSE(Find(hud, "daoju_kuang1")->isVisible());
    Frames(30);
    EXPECT_NEAR(hud->GetBuffValue(2), 90.0f, 1.01f);
    Seconds(5.2f);
    EXPECT_FALSE(Find(hud, "daoju_kuang3")->isVisible());
    EXPECT_EQ(hud->GetBuffValue(2), 0.0f);

    // Two hits within a second: the flash restarts but ends a second after the first.
    ui->ShowArm(0);
    EXPECT_TRUE(hud->GetHitFlash()->isVisible());
    Frames(30);
    ui->ShowArm(0);
    EXPECT_EQ(hud->GetHitFlash()->getAnimation()->getCurrentTime(), 0.0f);
    Frames(32);
    EXPECT_FALSE(hud->GetHitFlash()->isVisible());
    ui->ShowArm(1);
    EXPECT_FALSE(hud->GetHitFlash()->isVisible());
}

TEST_F(HudTest, ItemButtonsSpendStockCoolDownAndSave) {
    Stock(0, 2, 0, 1);
    Battle(3);
    CGameUi* hud = Hud();
    Tap(hud, "Button_wudi");
    EXPECT_EQ(Stored()->nItem[1], 1); // saved at once: quitting never gives it back
    EXPECT_EQ(Text(hud, "AtlasLabel_shuzi_1"), "1");
    EXPECT_TRUE(All()->IsShield());
    EXPECT_FALSE(hud->IsItemReady(CGameUi::kWuDi));
    Frames(3);
    EXPECT_GE(Percent(hud, "LoadingBar_kuang4"), 97);

    Tap(hud, "Button_wudi"); // cooling: nothing, though stock is left
    EXPECT_EQ(GetSaveData()->nItem[1], 1);
    // The bar drains over 100 ticks and the button is ready again after 5 s.
    Seconds(4.9f);
    EXPECT_FALSE(hud->IsItemReady(CGameUi::kWuDi));
    Seconds(0.2f);
    EXPECT_TRUE(hud->IsItemReady(CGameUi::kWuDi));
    EXPECT_EQ(Percent(hud, "LoadingBar_kuang4"), 0);
    Tap(hud, "Button_wudi");
    EXPECT_EQ(GetSaveData()->nItem[1], 0);

    Tap(hud, "Button_zhadan");
    ASSERT_NE(PeekPlayerItemBomb(), nullptr);
    EXPECT_TRUE(PeekPlayerItemBomb()->IsShowing());
    EXPECT_EQ(Stored()->nItem[3], 0);
    EXPECT_EQ(Text(hud, "AtlasLabel_shuzi_2"), "0");
    EXPECT_FALSE(hud->IsItemReady(CGameUi::kZhaDan));

    // No first aid in stock: the click and nothing else.
    int clicks = audio().countOf("playEffect");
    Tap(hud, "Button_jiaxue");
    EXPECT_EQ(audio().countOf("playEffect"), clicks + 1);
    EXPECT_TRUE(hud->IsItemReady(CGameUi::kJiaXue));
    EXPECT_EQ(Percent(hud, "LoadingBar_kuang6"), 0);
}

TEST_F(HudTest, PausedBattleRefusesShieldAndBombButNotFirstAid) {
    Stock(0, 1, 1, 1);
    Battle(3);
    CGameUi* hud = Hud();
    All()->PauseGame(true);
    Tap(hud, "Button_wudi");
    Tap(hud, "Button_zhadan");
    EXPECT_EQ(GetSaveData()->nItem[1], 1);
    EXPECT_EQ(GetSaveData()->nItem[3], 1);
    Tap(hud, "Button_jiaxue");
    EXPECT_EQ(Stored()->nItem[2], 0);
    EXPECT_FALSE(hud->IsItemReady(CGameUi::kJiaXue));
}

TEST_F(HudTest, FirstAidWaitsForTheTipAtTheFirstHit) {
    Stock(0, 0, 2, 0);
    Record()->cTeachOther = 0;
    Record()->SaveData();
    Battle(3);
    CGameUi* hud = Hud();
    Tap(hud, "Button_jiaxue"); // never hit: the tip's gate refuses
    EXPECT_EQ(GetSaveData()->nItem[2], 2);
    GetBattleUi()->StartOther(5); // the hero's first hit
    EXPECT_TRUE(All()->IsPause());
    Tap(hud, "Button_jiaxue");
    EXPECT_FALSE(All()->IsPause());
    CSaveData* stored = Stored();
    EXPECT_EQ(stored->nItem[2], 1);
    EXPECT_EQ(stored->cTeachOther, 1);
    EXPECT_EQ(stored->cTeachStep, 27);
    GetBattleUi()->StartOther(5); // answered once: never again
    EXPECT_FALSE(All()->IsPause());
}

TEST_F(HudTest, PauseButtonBackKeyAndThePausePanel) {
    Battle(3);
    CGameUi* hud = Hud();
    CGaUiZanTing* pause = hud->GetZanTing();
    Tap(hud, "Button_zanting");
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(All()->IsPause());
    EXPECT_FALSE(Find(hud, "Button_zanting")->isTouchEnabled());
    Back(); // closes the panel and resumes
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(All()->IsPause());
    EXPECT_TRUE(Find(hud, "Button_zanting")->isTouchEnabled());
    Back(); // opens it again
    EXPECT_TRUE(pause->isVisible());
    Tap(pause, "Button_jixu");
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(All()->IsPause());
    EXPECT_TRUE(Find(hud, "Button_zanting")->isTouchEnabled());

    // The sound switch starts on in every battle; two taps restore both.
    hud->SetPauseGame();
    Tap(pause, "CheckBox_shengyin");
    EXPECT_FALSE(pause->IsSoundOn());
    EXPECT_EQ(g_bgMusic[0], 0);
    EXPECT_EQ(g_bgMusic[1], 0);
    Tap(pause, "CheckBox_shengyin");
    EXPECT_TRUE(pause->IsSoundOn());
    EXPECT_EQ(g_bgMusic[0], 1);
    EXPECT_EQ(g_bgMusic[1], 1);
}

TEST_F(HudTest, TutorialKeepsPauseButtonAndBackKeyStill) {
    Battle(1, 2); // the battle part of the tutorial runs
    ASSERT_TRUE(g_bTeach);
    Tap(Hud(), "Button_zanting");
    Back();
    EXPECT_FALSE(Hud()->GetZanTing()->isVisible());
    EXPECT_FALSE(All()->IsPause());
}

TEST_F(HudTest, PauseRestartAndQuitLeaveWithoutResults) {
    Record()->nMoney = 100;
    Battle(4);
    Hud()->AddScore(5000);
    Hud()->SetPauseGame();
    Tap(Hud()->GetZanTing(), "Button_chongkai");
    EXPECT_EQ(g_nMapChoose, 4);
    Frames(2); // in the transition scene: going to the background builds nothing
    ASSERT_EQ(CGameScene::GetRunning(), nullptr);
    PauseBattleForBackground();
    EXPECT_EQ(PeekGameUi(), nullptr);
    EXPECT_EQ(PeekGameAll(), nullptr);
    Frames(10); // on into a fresh battle
    ASSERT_NE(CGameScene::GetRunning(), nullptr);
    while (CGameScene::GetRunning()->GetLoadingStep() < CGameScene::kLoadingSteps)
        Frames(1);
    ASSERT_NE(Hud(), nullptr);
    EXPECT_EQ(Hud()->GetScore(), 0);
    EXPECT_EQ(Stored()->nMoney, 100);

    Hud()->SetPauseGame();
    Tap(Hud()->GetZanTing(), "Button_tuichu");
    Frames(2);
    EXPECT_EQ(CGameScene::GetRunning(), nullptr);
    EXPECT_EQ(PeekGameUi(), nullptr);
    EXPECT_EQ(Stored()->nMoney, 100);
}

TEST_F(HudTest, BackgroundPausesOnlyAHudThatExists) {
    g_nMapChoose = 3;
    Director()->runWithScene(CGameScene::scene());
    Frames(3); // still loading: no HUD, no controller
    ASSERT_EQ(PeekGameUi(), nullptr);
    PauseBattleForBackground();
    EXPECT_EQ(PeekGameUi(), nullptr);
    EXPECT_EQ(PeekGameAll(), nullptr);
    while (CGameScene::GetRunning()->GetLoadingStep() < CGameScene::kLoadingSteps)
        Frames(1);
    PauseBattleForBackground();
    EXPECT_TRUE(Hud()->GetZanTing()->isVisible());
    EXPECT_TRUE(All()->IsPause());
}

} // namespace

namespace {

// Steps `frames` frames with the hero held at `p` (nothing else moves him in a test).
void HoldHeroAt(eng::Vec2 p, int frames) {
    for (int i = 0; i < frames; ++i) {
        PeekPlayerNode()->setPosition(p);
        eng::Director::getInstance()->step();
    }
}

class HudFadeTest : public BattleUiFixture {
protected:
    // A battle past its tutorial, its HUD.
    CGameUi* StartHud() {
        Record()->cTeachOther = 1;
        Record()->SaveData();
        Battle(3);
        return Hud();
    }
    // A bullet that barely moves, for a test to hold where it wants it.
    static MonBullet HeldBullet(int size = 0) {
        MonBullet part{};
        part.Pic = 1;
        part.MoveSpeed = 1;
        part.Wide = part.High = size;
        return part;
    }
};

TEST_F(HudFadeTest, AHudPieceOverTheHeroFadesAndStillWorks) {
    Record()->nItem[2] = 1;
    Record()->cTeachOther = 1;
    Record()->SaveData();
    Battle(3);
    CGameUi* hud = Hud();
    const char* names[] = {"Button_wudi", "Button_zhadan", "Button_jiaxue", "Button_zanting", "fenshu", "xuetiao"};
    auto centre = [&](const char* name) { return CentreOf(Find(hud, name)); };
    const eng::Vec2 aid = centre("Button_jiaxue");
    struct Case {
        eng::Vec2 hero;
        const char* faded; // nullptr: none
    } cases[] = {
        {aid, "Button_jiaxue"},
        {aid + eng::Vec2(60, 0), "Button_jiaxue"}, // his body still reaches under its edge
        {aid + eng::Vec2(0, -60), "Button_jiaxue"},
        {aid + eng::Vec2(0, -80), nullptr},
        {{240, 140}, nullptr},
        {centre("Button_wudi"), "Button_wudi"},
        {centre("Button_zanting"), "Button_zanting"},
        {centre("fenshu"), "fenshu"},
        {{240, 400}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hero.x << "," << c.hero.y);
        HoldHeroAt(c.hero, 30); // half a second: a fade is a tenth of one
        for (const char* name : names) {
            const bool faded = c.faded && std::string(c.faded) == name;
            EXPECT_EQ(Find(hud, name)->getOpacity(), faded ? CGameUi::kOverHeroOpacity : 255) << name;
        }
    }
    // Faded, the count still fades with it and a press still uses the item.
    HoldHeroAt(aid, 30);
    EXPECT_LT(Find(hud, "AtlasLabel_shuzi_3")->getDisplayedOpacity(), 255);
    Tap(hud, "Button_jiaxue");
    EXPECT_EQ(Stored()->nItem[2], 0);
}

TEST_F(HudFadeTest, AnEnemyBulletUnderTheScoreFadesItUntilItLeaves) {
    CGameUi* hud = StartHud();
    // A bullet held under the score panel, where the enemies come in at the top.
    eng::SpriteBatchNode* layer = PeekGameAll()->GetEnemyBulletLayer();
    const MonBullet part = HeldBullet(10);
    const eng::Vec2 under = layer->convertToNodeSpace(CentreOf(Find(hud, "fenshu")));
    CEnemyBulletSprite* bullet = CEnemyBulletSprite::EnemyBulletSprite(part, 0, under, 0);
    ASSERT_NE(bullet, nullptr);
    for (int i = 0; i < 30; ++i) {
        bullet->setPosition(under);
        HoldHeroAt({240, 300}, 1);
    }
    EXPECT_EQ(Find(hud, "fenshu")->getOpacity(), CGameUi::kOverHeroOpacity);
    EXPECT_EQ(Find(hud, "Button_jiaxue")->getOpacity(), 255);
    bullet->removeFromParent();
    HoldHeroAt({240, 300}, 30);
    EXPECT_EQ(Find(hud, "fenshu")->getOpacity(), 255);
}

// Under a rain of bullets the pieces look only at the bullets near them: exactly the
// pieces some bullet is under fade, bullets on a piece's very edge or off the screen too.
TEST_F(HudFadeTest, UnderARainExactlyThePiecesABulletIsUnderFade) {
    CGameUi* hud = StartHud();
    eng::SpriteBatchNode* layer = PeekGameAll()->GetEnemyBulletLayer();
    const MonBullet part = HeldBullet();
    std::vector<eng::Vec2> spots;
    eng::Random31 place(9);
    const eng::Vec2 hero(240, 400); // none of them where they would hit him
    while (spots.size() < 2000) {
        const eng::Vec2 at(static_cast<float>(place.modulo(5600)) / 10.0f - 40.0f,
                           static_cast<float>(place.modulo(9200)) / 10.0f - 60.0f);
        if (at.distance(hero) > 80.0f) spots.push_back(at);
    }
    // Half the pieces with a bullet just inside their left edge, the rest just outside it.
    const char* names[] = {"Button_wudi", "Button_zhadan", "Button_jiaxue", "Button_zanting", "fenshu", "xuetiao"};
    for (size_t n = 0; n < std::size(names); ++n) {
        eng::ui::Widget* w = Find(hud, names[n]);
        const eng::Vec2 left = w->convertToWorldSpace({0, w->getContentSize().height * 0.5f});
        spots.push_back(left + eng::Vec2(n % 2 ? -0.25f : 0.25f, 0));
    }
    std::vector<CEnemyBulletSprite*> bullets;
    for (const eng::Vec2& at : spots)
        bullets.push_back(CEnemyBulletSprite::EnemyBulletSprite(part, 0, layer->convertToNodeSpace(at), 0));
    for (int i = 0; i < 30; ++i) {
        for (size_t k = 0; k < bullets.size(); ++k)
            bullets[k]->setPosition(layer->convertToNodeSpace(spots[k]));
        HoldHeroAt(hero, 1);
    }
    int faded = 0;
    for (const char* name : names) {
        eng::ui::Widget* w = Find(hud, name);
        bool under = false;
        for (const CEnemyBulletSprite* b : bullets)
            under = under || w->hitTest(layer->convertToWorldSpace(b->getPosition()));
        EXPECT_EQ(w->getOpacity(), under ? CGameUi::kOverHeroOpacity : 255) << name;
        faded += under;
    }
    EXPECT_GE(faded, 3);
}

TEST(BossBarClear, ShiftsOnlyPastButtonsOnItsRowAndStaysOnScreen) {
    const float g = CGameUi::kBarGap;
    // One button on the left at mid height, one on the right near the top, and a
    // pair low down leaving less room than a bar.
    const eng::Rect buttons[] = {{5, 366, 88, 88}, {398, 720, 88, 88}, {5, 40, 88, 88}, {398, 40, 88, 88}};
    struct Case {
        eng::Rect bar;
        float dx;
    } cases[] = {
        {{-50, 393, 300, 14}, 93 + g + 50},              // under the left button: pushed past it
        {{110, 393, 300, 14}, 0},                        // clear already
        {{93 + g, 393, 300, 14}, 0},                     // on the gap's edge
        {{-50, 300, 300, 14}, 50},                       // below the button's row: only kept on screen
        {{-50, 454, 300, 14}, 50},                       // just above it
        {{-50, 453, 300, 14}, 93 + g + 50},              // one point into its row
        {{250, 730, 300, 14}, 398 - g - 550},            // under the right button: pushed left
        {{300, 200, 300, 14}, -120},                     // off the right edge
        {{0, 60, 300, 14}, 93 + g + (305 - 2 * g - 300) * 0.5f}, // no room: centred in the gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bar.origin.x << "," << c.bar.origin.y);
        EXPECT_FLOAT_EQ(CGameUi::ClearOfButtons(c.bar, buttons, 4, 480), c.dx);
    }
}

TEST_F(HudFadeTest, BossBarNeverSitsUnderAButton) {
    Record()->cTeachOther = 1; // no tip pauses the battle
    Record()->SaveData();
    Battle(3);
    CGameUi* hud = Hud();
    eng::ui::Widget* shield = Find(hud, "Button_wudi");
    const eng::Rect button = shield->nodeToWorldTransform().applyRect(eng::Rect({}, shield->getContentSize()));
    EnemyBorn row{};
    row.monster = 10001;
    // Its bar, 200 below it, on the shield button's row.
    const float y = button.getMidY() + 200;
    row.star = row.end1 = row.end2 = eng::Vec2(240, y);
    CBossNode* boss = CBossNode::BossNode(row, *GetGameData()->GetBossRow(10001));
    GetEnemyControl()->GetEnemyLayer()->addChild(boss);
    boss->stopAllActions();
    auto barRect = [&] {
        eng::Sprite* bar = boss->GetHpBack();
        return bar->nodeToWorldTransform().applyRect(eng::Rect({}, bar->getContentSize()));
    };
    struct Case {
        float bossX, y, barMidX;
    } cases[] = {
        {260, y, 260},                                // clear: centred under the boss
        {100, y, button.getMaxX() + CGameUi::kBarGap + 150}, // the sway's left end: past the button
        {30, y, button.getMaxX() + CGameUi::kBarGap + 150},
        {100, y + 200, 150},                          // above the buttons: only kept on screen
        {380, y, 330},                                // the sway's right end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bossX << "," << c.y);
        boss->setPosition(c.bossX, c.y);
        Frames(1);
        const eng::Rect bar = barRect();
        EXPECT_FLOAT_EQ(bar.getMidX(), c.barMidX);
        EXPECT_FALSE(bar.intersectsRect(button));
    }
}

} // namespace
