// The built-in player in a battle fixture: its touches through the real
// dispatcher, the battle stepped at 1/60 s.

#include "../battle_ui/BattleUiFixture.h"

#include "autoplay/AutoPlayer.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiZanTing.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyTurret.h"
#include "engine/scene/SpriteBatchNode.h"
#include "replay/Replay.h"
#include "squad/PlayerNode.h"

#include <set>

namespace {

class AutoPlayerTest : public BattleUiFixture {
protected:
    // An unarmed enemy high up carrying a turret that fires fans of five at the hero.
    static void AimedVolleys(int speed) {
        MonTurret t = *GetGameData()->GetMonTurretRow(12);
        ASSERT_EQ(t.Type, CEnemyTurret::kAimed);
        t.LineType = 1;
        t.LineAmount = 5;
        t.LineHalf = 2;
        t.LineOffset = 0.0f;
        t.AngleChange = 0.2f; // radians between the lines
        t.Bullet.damage = 10;
        t.Bullet.MoveSpeed = speed;
        t.Bullet.StartBulletInterval = 0.3f;
        CEnemyNode* owner = PutEnemy(6, {240.0f, 650.0f});
        owner->GetTurretLayer()->addChild(CEnemyTurret::EnemyTurret(t, 0.4f), 6);
    }
    // Bullets that have been on the field, by object number.
    static void Note(std::set<unsigned>& seen) {
        for (auto& c : All()->GetEnemyBulletLayer()->getChildren())
            seen.insert(c->getObjectId());
    }
};

TEST_F(AutoPlayerTest, TakesNoDamageFromAimedVolleysThatHitAStandingHero) {
    struct Case {
        const char* name;
        bool play;
        int speed;
    } cases[] = {
        {"standing", false, 300},
        {"strong, slow bullets", true, 300},
        {"strong, fast bullets", true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record()->cTeachOther = 1; // no first-aid tip at the first hit
        Battle(11, 27, "arena");   // no schedule: only the turret shoots
        CPlayerNode* hero = PeekPlayerNode();
        ASSERT_NE(hero, nullptr);
        hero->setPosition(240.0f, 150.0f);
        AimedVolleys(c.speed);
        std::vector<sReplayEvent> sent;
        CAutoPlayer player(sAutoSettings::Strong(), 1, [&](const sReplayEvent& e) {
            sent.push_back(e);
            GetReplay()->Inject(e);
        });
        std::set<unsigned> bullets;
        for (int f = 0; f < 600; ++f) {
            if (c.play) player.Update();
            Frames(1);
            Note(bullets);
        }
        EXPECT_GE(bullets.size(), 100u); // 25 volleys of five
        if (c.play) {
            EXPECT_EQ(hero->GetHp(), hero->GetHpMax());
            EXPECT_EQ(player.GetResult().nDeaths, 0);
            // It moved the hero, by touches alone.
            EXPECT_GT(sent.size(), 10u);
            for (const sReplayEvent& e : sent)
                EXPECT_TRUE(e.kind >= eReplayKind::TouchBegan && e.kind <= eReplayKind::TouchCancelled);
        } else {
            EXPECT_LT(hero->GetHp(), hero->GetHpMax());
        }
        EndBattle();
    }
}

TEST_F(AutoPlayerTest, ForeseesTheBulletsStillInATurret) {
    // A low enemy whose turret fires fast volleys down onto the firing spot under
    // it, each line a short stream: the later bullets of a line leave the muzzle
    // a few frames from the hero, so only a player who reads the turret's timers
    // stays clear of every one. An aimed fan, foreseen, is still dodged.
    struct Case {
        const char* name;
        int type, lineType;
        float y, spacing; // the enemy's height; between the lines (points, or radians in a fan)
        int half, amount;
        float interval; // between the bullets of a line
        bool unforeseenHit;
    } cases[] = {
        {"eleven parallel streams of two", CEnemyTurret::kFixed, 0, 200.0f, 24.0f, 5, 2, 0.1f, true},
        {"eleven parallel streams of three", CEnemyTurret::kFixed, 0, 220.0f, 24.0f, 5, 3, 0.1f, true},
        {"an aimed fan of nine streams", CEnemyTurret::kAimed, 1, 220.0f, 0.2f, 4, 4, 0.05f, false},
    };
    for (const Case& c : cases) {
        for (bool foresee : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (foresee ? ", foreseen" : ", unforeseen"));
            Record()->cTeachOther = 1;
            Battle(11, 27, "arena");
            CPlayerNode* hero = PeekPlayerNode();
            ASSERT_NE(hero, nullptr);
            hero->setPosition(240.0f, 150.0f);
            MonTurret t = *GetGameData()->GetMonTurretRow(12);
            t.Type = c.type;
            t.SendAngle = 3.1415927f; // straight down
            t.LineType = c.lineType;
            t.LineHalf = c.half;
            t.LineAmount = 2 * c.half + 1;
            t.LineOffset = 0.0f;
            t.LineAngle = 0.0f;
            t.AngleChange = c.spacing;
            t.Bullet.damage = 10;
            t.Bullet.MoveSpeed = 950;
            t.Bullet.RandomRange = 0;
            t.Bullet.BulletAmount = c.amount;
            t.Bullet.BulletInterval = c.interval;
            t.Bullet.BulletAngle = 0.0f;
            t.Bullet.StartBulletInterval = 0.5f;
            CEnemyNode* owner = PutEnemy(6, {240.0f, c.y});
            owner->GetTurretLayer()->addChild(CEnemyTurret::EnemyTurret(t, 0.7f), 6);
            sAutoSettings settings = sAutoSettings::Strong();
            settings.bForesee = foresee;
            CAutoPlayer player(settings, 1, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
            std::set<unsigned> bullets;
            for (int f = 0; f < 600; ++f) {
                player.Update();
                Frames(1);
                Note(bullets);
            }
            EXPECT_GE(bullets.size(), 100u);
            if (foresee || !c.unforeseenHit)
                EXPECT_EQ(hero->GetHp(), hero->GetHpMax());
            else
                EXPECT_LT(hero->GetHp(), hero->GetHpMax());
            EndBattle();
        }
    }
}

TEST_F(AutoPlayerTest, TakesNoLaserDeathInABossFight) {
    // The arena's boss fight, with an enemy beside the boss carrying the laser,
    // set to kill with one hit and to glow every 1.5 s over the firing spot.
    struct Case {
        const char* name;
        bool play;
        sAutoSettings settings;
    } cases[] = {
        {"standing", false, sAutoSettings::Strong()},
        {"strong", true, sAutoSettings::Strong()},
        {"weak", true, sAutoSettings::Weak()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record()->cTeachOther = 1;
        Record()->nItem[0] = 0; // no revive: a death ends the battle
        Battle(8, 27, "arena"); // its boss row at 2 s starts the boss fight
        CPlayerNode* hero = PeekPlayerNode();
        ASSERT_NE(hero, nullptr);
        hero->setPosition(240.0f, 150.0f);
        CAutoPlayer player(c.settings, 1, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
        CEnemyTurret* laser = nullptr;
        int beams = 0;
        bool was = false;
        for (int f = 0; f < 900 && !player.IsFinished(); ++f) {
            if (c.play) player.Update();
            Frames(1);
            if (f == 120) {
                ASSERT_TRUE(All()->IsBossFight());
                MonTurret t = *GetGameData()->GetMonTurretRow(7);
                ASSERT_EQ(t.Type, CEnemyTurret::kLaser);
                t.Bullet.damage = hero->GetHpMax();
                t.Bullet.StartBulletInterval = 1.5f;
                laser = CEnemyTurret::EnemyTurret(t, 0.0f);
                PutEnemy(6, {240.0f, 450.0f})->GetTurretLayer()->addChild(laser, 6);
            }
            if (laser) {
                if (laser->IsLaserActive() && !was) ++beams;
                was = laser->IsLaserActive();
            }
            if (!c.play && hero->IsDead()) break;
        }
        if (c.play) {
            EXPECT_GE(beams, 3);
            EXPECT_FALSE(hero->IsDead());
            EXPECT_EQ(player.GetResult().nDeaths, 0);
            EXPECT_EQ(player.GetResult().nCause[sAutoResult::kLaser], 0);
        } else {
            // Killed by the first beam that came down on it.
            ASSERT_TRUE(hero->IsDead());
            EXPECT_EQ(beams, 1);
            EXPECT_TRUE(laser->GetBeam()->isVisible());
        }
        EndBattle();
    }
}

TEST_F(AutoPlayerTest, CountsEachDeathByWhatDealtTheLastHit) {
    struct Case {
        const char* name;
        int cause;
    } cases[] = {{"a bullet fired onto the hero", sAutoResult::kBullet},
                 {"an enemy walked into", sAutoResult::kContact}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record()->cTeachOther = 1;
        Record()->nItem[0] = 1; // one revive
        Battle(11, 27, "arena");
        CPlayerNode* hero = PeekPlayerNode();
        ASSERT_NE(hero, nullptr);
        // Where it would go anyway on an empty field, so it stands still.
        hero->setPosition(240.0f, 140.0f);
        CAutoPlayer player(sAutoSettings::Strong(), 1, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
        for (int f = 0; f < 3; ++f) {
            player.Update();
            Frames(1);
        }
        // One life point left (it sees that), then a hit it gets no look at.
        ASSERT_TRUE(hero->BeAttack(hero->GetHpMax() - 1));
        player.Update();
        Frames(1);
        eng::Vec2 at = hero->getPosition();
        if (c.cause == sAutoResult::kBullet) {
            MonBullet part = GetGameData()->GetMonTurretRow(1)->Bullet;
            part.damage = 50;
            ASSERT_NE(CEnemyBulletSprite::EnemyBulletSprite(part, 3.1415927f, at, 0), nullptr);
        } else {
            PutEnemy(6, at);
        }
        Frames(3);
        ASSERT_TRUE(hero->IsDead());
        player.Update();
        const sAutoResult& r = player.GetResult();
        EXPECT_EQ(r.nDeaths, 1);
        for (int k = 0; k < sAutoResult::kCauses; ++k)
            EXPECT_EQ(r.nCause[k], k == c.cause ? 1 : 0) << k;
        // With a revive item in the record it revives, and the count stays.
        for (int f = 0; f < 60 && hero->IsDead(); ++f) {
            player.Update();
            Frames(1);
        }
        EXPECT_FALSE(hero->IsDead());
        EXPECT_EQ(hero->GetHp(), hero->GetHpMax());
        EXPECT_EQ(player.GetResult().nDeaths, 1);
        EndBattle();
    }
}

// At the revive panel it spends a revive item unless told to give up; back
// from the background it resumes the battle from the pause panel.
TEST_F(AutoPlayerTest, RevivesOrGivesUpAsSetAndResumesAfterTheBackground) {
    struct Case {
        const char* what;
        bool revive;
    } cases[] = {{"reviving", true}, {"giving up", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record()->cTeachOther = 1;
        Record()->nItem[0] = 1;
        Battle(11, 27, "arena");
        sAutoSettings settings = sAutoSettings::Strong();
        settings.bRevive = c.revive;
        CAutoPlayer player(settings, 1, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
        for (int f = 0; f < 3; ++f) {
            player.Update();
            Frames(1);
        }
        // The way back from the background leaves the battle on the pause panel.
        Hud()->SetPauseGame();
        for (int f = 0; f < 60 && All()->IsPause(); ++f) {
            player.Update();
            Frames(1);
        }
        EXPECT_FALSE(All()->IsPause());
        EXPECT_FALSE(Hud()->GetZanTing()->isVisible());
        CPlayerNode* hero = PeekPlayerNode();
        ASSERT_TRUE(hero->BeAttack(hero->GetHpMax() + 10));
        for (int f = 0; f < 60 && !Hud()->GetJieSuan()->IsSettled() && hero->IsDead(); ++f) {
            player.Update();
            Frames(1);
        }
        EXPECT_EQ(hero->IsDead(), !c.revive);
        EXPECT_EQ(Hud()->GetJieSuan()->IsSettled(), !c.revive);
        EXPECT_EQ(GetSaveData()->nItem[0], c.revive ? 0 : 1);
        EndBattle();
    }
}

} // namespace
