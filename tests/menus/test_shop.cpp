/*
 * Drives the shop's hero, weapon and partner pages in the real menu scene and compares what they
 * show with what the save record holds. A test first prepares the record, enters through the
 * hangar, then taps or drags and reads labels, buttons and the record back. Some tests change the
 * record directly while a page is open; they call the page's GetNeedMoney before reading its
 * widgets, because that call also brings the price and buttons up to date. The record, the
 * tutorial flag and the asset root are global, so tests that set the last two by hand put them
 * back.
 */
#include "MenusFixture.h"

#include "data/GameData.h"
#include "data/GameText.h"
#include "data/Globals.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/CheckBox.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/LoadingBar.h"
#include "menus/MenuHuoBan.h"
#include "menus/MenuMain.h"
#include "menus/MenuShangDian.h"
#include "menus/MenuWuQi.h"
#include "menus/MenuZhuJue.h"
#include "squad/MenuShowBullet.h"
#include "widgets/NodeZelDialog.h"

#include <algorithm>

namespace {

// Adds the way into the shop and lookups by widget name to the menu fixture.
class ShopTest : public MenusTest {
protected:
    // The hangar, then the shop hub on the page.
    void OpenShop(int page, const std::function<void(CSaveData&)>& change = nullptr) {
        // The change is applied to the record before the menu scene loads, so the pages are built
        // from the changed values.
        ReachHangar(change);
        Tap(GetMenuMain(), "Button_shop");
        // The hub opens on page 0, so only the other pages need a tap on their tab.
        if (page != 0) TapWidget(GetMenuShangDian()->GetTab(page));
        ASSERT_EQ(GetMenuShangDian()->GetPage(), page);
    }
    // The search stays inside one page's layout, because names such as Button_you and
    // Button_shengji occur on more than one page.
    static eng::ui::Widget* On(CMenuShopPage* page, const char* name) {
        return eng::ui::Helper::seekWidgetByName(page->GetLayout(), name);
    }
    static void TapOn(CMenuShopPage* page, const char* name) { TapWidget(On(page, name)); }
    // The widget must exist: a null pointer is not checked for here, unlike in TapWidget.
    static bool Usable(eng::ui::Widget* w) { return w->isVisible() && w->isEnabled(); }
    // Counts the calls recorded by the sink that begin with "use 1 1 "; rfind with position 0
    // matches only at the start of the string. A refused purchase must leave the count unchanged.
    int Spent() {
        return static_cast<int>(
            std::count_if(m_sink->calls.begin(), m_sink->calls.end(),
                          [](const std::string& c) { return c.rfind("use 1 1 ", 0) == 0; }));
    }
    // The swipe zone's middle row.
    static constexpr float kSwipeY = 400.0f;
};

TEST_F(ShopTest, HeroCostsFollowTheLevelAndTheTopLevelShowsNoPrice) {
    OpenShop(0, [](CSaveData& s) { s.cRoleLevel[0] = 1; });
    CMenuZhuJue* hero = GetMenuZhuJue();
    struct Case {
        uint8_t level;
        int cost;
    };
    // The level is written straight into the record, so GetNeedMoney has to run before the label
    // is compared. Level 39 is the last one with a price.
    for (const Case& c : {Case{1, 500}, Case{2, 520}, Case{3, 540}, Case{39, 8100}}) {
        GetSaveData()->cRoleLevel[0] = c.level;
        EXPECT_EQ(hero->GetNeedMoney(), c.cost) << int(c.level);
        EXPECT_EQ(LabelOf(On(hero, "jinbi")), std::to_string(c.cost));
        EXPECT_TRUE(Usable(On(hero, "Button_shengji")));
        EXPECT_FALSE(On(hero, "Button_goumai")->isVisible());
    }
    // At level 40 the cost 0 means that nothing is for sale, not that the upgrade is free: LevelUp
    // must refuse and leave the level alone.
    GetSaveData()->cRoleLevel[0] = 40;
    EXPECT_EQ(hero->GetNeedMoney(), 0);
    EXPECT_FALSE(On(hero, "jinbi")->isVisible());
    EXPECT_FALSE(On(hero, "Button_shengji")->isEnabled());
    EXPECT_FALSE(hero->LevelUp());
    EXPECT_EQ(GetSaveData()->cRoleLevel[0], 40);
}

TEST_F(ShopTest, BuyingAHeroNeedsItsFullPrice) {
    // One coin short of the 30000 that hero 1 costs, to test the edge of the price check.
    OpenShop(0, [](CSaveData& s) {
        s.cRoleLevel[0] = 1;
        s.nMoney = 29999;
    });
    CMenuZhuJue* hero = GetMenuZhuJue();
    TapOn(hero, "Button_you");
    ASSERT_EQ(hero->GetChoose(), 1);
    EXPECT_EQ(LabelOf(On(hero, "jinbi")), "30000");
    EXPECT_TRUE(hero->GetLock(1)->isVisible());
    // Not owned: flipping there leaves the hero in use where it was.
    EXPECT_EQ(GetSaveData()->cRoleChoose, 0);

    // The refused purchase must leave no trace: same level, same money, no dialog and no recorded
    // spending.
    TapOn(hero, "Button_goumai");
    EXPECT_EQ(GetSaveData()->cRoleLevel[1], 0);
    EXPECT_EQ(GetSaveData()->nMoney, 29999);
    EXPECT_FALSE(GetNodeZelDialog()->IsShown());
    EXPECT_EQ(Spent(), 0);

    // Exactly the price is enough, and the money ends at 0. Buying also makes the hero the one in
    // use.
    GetSaveData()->nMoney = 30000;
    TapOn(hero, "Button_goumai");
    frames(1);
    EXPECT_EQ(GetSaveData()->cRoleLevel[1], 1);
    EXPECT_EQ(GetSaveData()->cRoleChoose, 1);
    EXPECT_EQ(GetSaveData()->nMoney, 0);
    EXPECT_TRUE(GetNodeZelDialog()->IsShown());
    EXPECT_EQ(GetNodeZelDialog()->GetLabel()->getString(), "购买成功");
    EXPECT_EQ(Spent(), 1);
    EXPECT_EQ(LabelOf(Find(GetMenuTitle(), "jinbi_shuzi_0_0")), "0");
    EXPECT_FALSE(hero->GetLock(1)->isVisible());
    EXPECT_TRUE(Usable(On(hero, "Button_shengji")));
    // Saved at once.
    DestroySaveData();
    // With the copy in memory dropped, GetSaveData has to load the record again, so level 1 here
    // proves that the purchase was stored.
    EXPECT_EQ(GetSaveData()->cRoleLevel[1], 1);
}

TEST_F(ShopTest, SwipesFlipOncePerTouchAndOnlyPastFiftyPoints) {
    // All heroes are owned, so each flip also moves the hero in use and cRoleChoose can be checked
    // at the end.
    OpenShop(0, [](CSaveData& s) {
        for (auto& level : s.cRoleLevel)
            level = 1;
    });
    CMenuZhuJue* hero = GetMenuZhuJue();
    // A move of exactly 50 points is too short; the next drag, 300 to 249, is 51 and flips.
    Drag({300, kSwipeY}, {250, kSwipeY});
    EXPECT_EQ(hero->GetChoose(), 0);
    Drag({300, kSwipeY}, {249, kSwipeY});
    EXPECT_EQ(hero->GetChoose(), 1);
    // One long drag, many moves: one flip.
    Drag({450, kSwipeY}, {30, kSwipeY}, 10);
    // The drag covers 420 points in ten moves of 42, enough to pass the threshold several times,
    // yet the choice goes only from 1 to 2.
    EXPECT_EQ(hero->GetChoose(), 2);
    // Right goes back; back from hero 0 wraps to hero 4.
    Drag({100, kSwipeY}, {200, kSwipeY});
    // The three drags to the right go from 2 to 1, to 0 and then round to 4.
    Drag({100, kSwipeY}, {200, kSwipeY});
    Drag({100, kSwipeY}, {200, kSwipeY});
    EXPECT_EQ(hero->GetChoose(), 4);
    EXPECT_EQ(GetSaveData()->cRoleChoose, 4);
    // Above the swipe zone (view y < 250) nothing flips.
    Drag({300, 600}, {100, 600});
    // Design y 600 on the 800 high picture is view y 200, outside the zone.
    EXPECT_EQ(hero->GetChoose(), 4);
    // The slide lands the new portrait at the batch's origin.
    frames(20);
    EXPECT_EQ(hero->GetPortrait(4)->getPosition(), eng::Vec2(0, 0));
}

TEST_F(ShopTest, TheOpenTabStaysAndPageTwoRaisesItsTab) {
    OpenShop(0);
    CMenuShangDian* hub = GetMenuShangDian();
    // Tapping a tab that is already open must not untick it, as a plain check box would.
    TapWidget(hub->GetTab(0));
    EXPECT_TRUE(hub->GetTab(0)->isSelected());
    EXPECT_EQ(hub->GetPage(), 0);
    EXPECT_TRUE(GetMenuZhuJue()->IsShow());

    hub->OpenOn(2);
    EXPECT_TRUE(GetMenuHuoBan()->IsShow());
    EXPECT_FALSE(GetMenuZhuJue()->IsShow());
    EXPECT_FALSE(GetMenuWuQi()->IsShow());
    // The open tab is drawn above its neighbours, so its order must rise and that of the tab left
    // behind must not.
    EXPECT_EQ(hub->GetTab(2)->getZOrder(), 3);
    EXPECT_EQ(hub->GetTab(0)->getZOrder(), 2);
    EXPECT_FALSE(hub->GetTab(0)->isSelected());

    // During the tutorial another tab clicks and changes nothing.
    g_bTeach = true;
    const int clicks = Clicks();
    TapWidget(hub->GetTab(1));
    // The flag is global and is cleared right after the tap, before anything is checked.
    g_bTeach = false;
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(hub->GetPage(), 2);
    EXPECT_TRUE(hub->GetTab(2)->isSelected());
    EXPECT_FALSE(hub->GetTab(1)->isSelected());
}

TEST_F(ShopTest, WeaponPricesTopLevelAndTheChoiceOutlivesThePage) {
    OpenShop(1, [](CSaveData& s) {
        s.cGunLevel[0] = 1;
        s.cGunLevel[1] = 0;
        s.cGunLevel[2] = 3;
        s.nMoney = 100000;
    });
    CMenuWuQi* gun = GetMenuWuQi();
    EXPECT_EQ(gun->GetChoose(), 0);
    // Every flip rebuilds the showcase: the hero in use firing the new weapon.
    ASSERT_NE(gun->GetShowBullet(), nullptr);
    // The object's id is kept and not its address, since a rebuilt showcase could be placed where
    // the old one was freed.
    const auto shown = gun->GetShowBullet()->getObjectId();
    TapOn(gun, "Button_you");
    ASSERT_NE(gun->GetShowBullet()->getObjectId(), shown);
    EXPECT_EQ(gun->GetShowBullet()->GetRow().id, GetGameData()->m_PlayerBullet[1].id);
    EXPECT_NE(gun->GetShowBullet()->GetHero(), nullptr);
    EXPECT_EQ(gun->GetShowBullet()->getParent(), gun->GetClip());
    EXPECT_EQ(LabelOf(On(gun, "jinbi_0")), "9000");
    EXPECT_TRUE(Usable(On(gun, "Button_goumai")));
    // Weapon 1 is at level 0, not owned, so looking at it leaves weapon 0 in use. Weapon 2 is
    // owned, and flipping to it takes it into use at once.
    EXPECT_EQ(GetSaveData()->cGunChoose, 0);
    TapOn(gun, "Button_you");
    EXPECT_EQ(gun->GetChoose(), 2);
    EXPECT_EQ(GetSaveData()->cGunChoose, 2);

    // Upgrading to the top: the button and the price go away.
    const int top = gun->GetTopLevel(2);
    // The top level comes from the table. It must lie above the 3 set at the start for the step
    // from top - 1 to be a real upgrade.
    ASSERT_GT(top, 3);
    GetSaveData()->cGunLevel[2] = static_cast<uint8_t>(top - 1);
    // Called for its refresh of the page after the direct change of level; the returned price is
    // not needed.
    gun->GetNeedMoney();
    const int before = GetSaveData()->nMoney;
    TapOn(gun, "Button_shengji");
    EXPECT_EQ(GetSaveData()->cGunLevel[2], top);
    // The price is that of the level before the upgrade, by the same cost function as for heroes.
    EXPECT_EQ(GetSaveData()->nMoney, before - CMenuZhuJue::UpgradeCost(top - 1));
    EXPECT_FALSE(On(gun, "Button_shengji")->isVisible());
    EXPECT_FALSE(On(gun, "jinbi_0")->isVisible());
    EXPECT_FALSE(gun->LevelUp());
    EXPECT_EQ(GetSaveData()->cGunLevel[2], top);

    // Leaving the page keeps the weapon chosen on it, even across a restart.
    GetSaveData()->cGunChoose = 2;
    TapWidget(GetMenuShangDian()->GetTab(0));
    DestroySaveData();
    EXPECT_EQ(GetSaveData()->cGunChoose, 2);
}

TEST_F(ShopTest, PartnersStartAtLevelOneAndTurnOnTheCarousel) {
    // 400 is below the first upgrade's 500, so the tap on the buy button further down must change
    // nothing.
    OpenShop(2, [](CSaveData& s) { s.nMoney = 400; });
    CMenuHuoBan* npc = GetMenuHuoBan();
    for (int p = 0; p < 5; ++p) {
        // The partners' weapons follow the hero's in the table: partner 0 uses row 7 and partner 4
        // row 11. Their showcases have no hero in them.
        EXPECT_EQ(npc->GetShowBullet(p)->GetRow().id, GetGameData()->m_PlayerBullet[p + 7].id);
        EXPECT_EQ(npc->GetShowBullet(p)->GetHero(), nullptr);
    }
    EXPECT_EQ(LabelOf(On(npc, "jinbi_1")), "500");
    EXPECT_EQ(LabelOf(On(npc, "LV_shangxian_1")), "80");
    TapOn(npc, "Button_goumai");
    EXPECT_EQ(GetSaveData()->cNpcLevel[0], 1);
    EXPECT_EQ(GetSaveData()->nMoney, 400);

    // Five turns bring 1, 2, 3, 4 and then 0 to the front, a full round that ends where it began.
    for (int turn = 1; turn <= 5; ++turn) {
        TapOn(npc, "Button_zuo");
        EXPECT_EQ(npc->GetChoose(), turn % 5);
        // Only the front partner animates and shows its showcase.
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(npc->GetClip(p)->isVisible(), p == turn % 5) << turn << " " << p;
            EXPECT_EQ(npc->GetModel(p)->getAnimation()->isPlaying(), p == turn % 5) << turn << " " << p;
        }
    }
    // Lets the turning movement finish. After the full round each partner checked must be back in
    // the slot of its own number.
    frames(15);
    EXPECT_EQ(npc->GetHolder(0)->getPosition(), npc->GetSlotPos(0));
    EXPECT_EQ(npc->GetHolder(1)->getPosition(), npc->GetSlotPos(1));
    EXPECT_FLOAT_EQ(npc->GetHolder(4)->getScaleX(), npc->GetSlotScale(4));

    GetSaveData()->cNpcLevel[0] = 80;
    npc->GetNeedMoney();
    EXPECT_FALSE(On(npc, "Button_goumai")->isEnabled());
    EXPECT_FALSE(On(npc, "jinbi_1")->isVisible());
    // Money is made plentiful so that the refusal can only come from the top level, 80.
    GetSaveData()->nMoney = 1000000;
    EXPECT_FALSE(npc->LevelUp());
    EXPECT_EQ(GetSaveData()->cNpcLevel[0], 80);
}

TEST_F(ShopTest, TheHangarsPartnerButtonsBringThatPartnerToTheFront) {
    ReachHangar();
    struct Case {
        const char* button;
        int front;
    };
    // The number in the button's name is two above the partner's index. The first button comes
    // twice to show that a partner already in front stays there.
    for (const Case& c : {Case{"Button_shengji_5", 3}, Case{"Button_shengji_5", 3},
                          Case{"Button_shengji_4", 2}, Case{"Button_shengji_2", 0}}) {
        Tap(GetMenuMain(), c.button);
        EXPECT_EQ(GetMenuShangDian()->GetPage(), 2) << c.button;
        EXPECT_EQ(GetMenuHuoBan()->GetChoose(), c.front) << c.button;
        // Each case has to end in the hangar, where the next one looks for its button.
        Back();
        EXPECT_TRUE(IsOpen(GetMenuMain()));
    }
}

TEST_F(ShopTest, AHostileRecordShowsTheWrappedChoicesAndTheTopBadge) {
    // Choices, rank and levels lie outside their ranges. Hero 7 wraps over five heroes to 2, and
    // weapon 9 also comes out as 2, which is why the levels are set at index 2. Picture names
    // count from 1, so index 2 shows number 3.
    ReachHangar([](CSaveData& s) {
        s.cRoleChoose = 7;
        s.cGunChoose = 9;
        s.nRank = 200;
        s.cRoleLevel[2] = 250;
        s.cGunLevel[2] = 255;
        s.nMoney = 5;
    });
    CMenuMain* main = GetMenuMain();
    auto frame = [](const char* name) {
        return eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    };
    EXPECT_EQ(main->GetPortrait()->getSpriteFrame(), frame("MU_Cha_3.png"));
    EXPECT_EQ(main->GetWeapon()->getSpriteFrame(), frame("MU_Gun_3.png"));
    EXPECT_EQ(main->GetRankBadge()->getSpriteFrame(), frame("MU_JunXian_13.png"));
    EXPECT_EQ(LabelOf(Find(main, "Label_name")), g_szRoleName[2]);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(Find(main, "loading_bar_in"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 100);

    // Levels past the top buy nothing and never wrap.
    Tap(main, "Button_shop");
    EXPECT_EQ(GetMenuZhuJue()->GetChoose(), 2);
    EXPECT_FALSE(GetMenuZhuJue()->LevelUp());
    EXPECT_EQ(GetSaveData()->cRoleLevel[2], 250);
    TapWidget(GetMenuShangDian()->GetTab(1));
    EXPECT_EQ(GetMenuWuQi()->GetChoose(), 2);
    EXPECT_FALSE(GetMenuWuQi()->LevelUp());
    // 255 is the most a byte holds; one more would turn it into 0.
    EXPECT_EQ(GetSaveData()->cGunLevel[2], 255);
    EXPECT_EQ(GetSaveData()->nMoney, 5);
}

// Weapon damage of 2^31 - 1 in the table (the battle tests' "huge" fixture):
// the weapon screen's figure and bar and the hangar's squad attack saturate
// instead of overflowing.
TEST_F(ShopTest, TopValuedWeaponTablesShowSaturatedFigures) {
    auto& files = eng::FileUtils::instance();
    // Set before the menu is opened, so that the fixture's table is the one found; the search path
    // supplies the ordinary assets besides.
    files.setAssetRoot(std::string(SQUADLINE_FIXTURES) + "/battle/huge");
    files.addSearchPath(SQUADLINE_ASSETS);
    OpenShop(1, [](CSaveData& s) {
        s.cGunLevel[0] = 5;
        s.cRoleLevel[0] = 3;
    });
    ASSERT_EQ(GetGameData()->m_PlayerBullet[0].Damage, INT32_MAX) << "the fixture table is the one loaded";
    CMenuWuQi* gun = GetMenuWuQi();
    // The figure is 2^31 - 1, the largest int; a sum that overflowed would typically show as
    // negative.
    EXPECT_EQ(LabelOf(On(gun, "shuzhi_gongjili")), "2147483647");
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(On(gun, "wuqi_LoadingBar_gongji_1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(CMenuMain::SquadAttack(), INT32_MAX);
    files.setAssetRoot(SQUADLINE_ASSETS);
}

} // namespace

namespace {

TEST_F(ShopTest, TheTutorialsUpgradeStepHoldsUntilTheHeroReachesLevelFive) {
    // These changes run after Record has marked the tutorial as done with step 27, so step 6 takes
    // its place and the scene starts inside the tutorial.
    ReachHangar([](CSaveData& s) {
        s.cTeachStep = 6;
        s.cRoleLevel[0] = 1;
        s.nMoney = 100000;
    });
    ASSERT_TRUE(g_bTeach);
    Tap(GetMenuMain(), "Button_shop");
    ASSERT_TRUE(IsOpen(GetMenuShangDian()));
    CMenuZhuJue* hero = GetMenuZhuJue();
    // Flipping and swiping wait for later steps.
    TapOn(hero, "Button_zuo");
    Drag({300, kSwipeY}, {100, kSwipeY});
    EXPECT_EQ(hero->GetChoose(), 0);
    // Three upgrades reach level 4 while the step stays at 7; only the fourth, to level 5, moves
    // it on to 9.
    for (int level = 2; level <= 4; ++level) {
        TapOn(hero, "Button_shengji");
        EXPECT_EQ(GetSaveData()->cRoleLevel[0], level);
        EXPECT_EQ(GetSaveData()->cTeachStep, 7);
    }
    frames(1);
    // During the tutorial the toast is the picture one with the gains.
    EXPECT_TRUE(GetNodeZelDialog()->IsShown());
    EXPECT_EQ(GetNodeZelDialog()->GetKind(), CNodeZelDialog::kPicture);
    TapOn(hero, "Button_shengji");
    EXPECT_EQ(GetSaveData()->cRoleLevel[0], 5);
    EXPECT_EQ(GetSaveData()->cTeachStep, 9);
    // Each upgrade is charged at the level it starts from: 2140 in all, leaving 97860.
    EXPECT_EQ(GetSaveData()->nMoney, 100000 - 500 - 520 - 540 - 580);
}

} // namespace
