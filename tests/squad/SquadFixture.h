#pragma once
// The squad's scenario tests run inside the real battle scene of the battle tests'
// fixture, on a quiet schedule where nothing spawns for a long time.

#include "../battle/BattleFixture.h"

#include "battle/EnemyControl.h"
#include "battle/EnemyNode.h"

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "squad/ItemNode.h"
#include "squad/ItemSprite.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerBulletSprite.h"
#include "squad/PlayerGunNode.h"
#include "squad/PlayerNode.h"

#include <vector>

class SquadFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        CPlayerGunNode::SetHoldFire(false);
    }
    // A battle of `level` on the quiet schedule, the hero placed at `hero`.
    CPlayerNode* Start(int level = 3, eng::Vec2 hero = eng::Vec2(240, 100)) {
        StartBattle(level, "quiet");
        CPlayerNode* h = PeekPlayerNode();
        if (h) h->setPosition(hero);
        return h;
    }
    // A battle on the range: nothing is scheduled, the test puts its own enemies
    // (row 1 with 100000 life, 2 with 15000, 3 with 25000; radius 20).
    CPlayerNode* StartRange(eng::Vec2 hero = eng::Vec2(240, 100)) {
        StartBattle(3, "../squad/range");
        CPlayerNode* h = PeekPlayerNode();
        if (!h) return nullptr;
        h->setPosition(hero);
        // The hero's own weapon holds fire, so only the test's guns shoot.
        for (CPlayerGunNode* gun : {h->GetGun(), h->GetGun2()})
            if (gun) gun->unscheduleAllSelectors();
        return h;
    }
    // A gun of `row` standing on its own in the battle at `at`.
    static CPlayerGunNode* PutGun(const sPlayerBulletAtt& row, eng::Vec2 at) {
        CPlayerGunNode* gun = CPlayerGunNode::PlayerGunNode(row, true);
        All()->addChild(gun, 4);
        gun->setPosition(at);
        return gun;
    }
    static sPlayerBulletAtt Row(int type, int damage = 25) {
        sPlayerBulletAtt row{};
        row.id = 50;
        row.Type = type;
        row.ResId = 0;
        row.ResSend = 1;
        row.ResAttack = 5;
        row.Damage = damage;
        row.Impact = 14;
        row.Interval = 1.0f;
        row.IntervalSmall = 0.1f;
        row.Speed = 500;
        row.AmountSmall = 1;
        row.LineAmount = 1;
        return row;
    }
    static std::vector<CPlayerBulletSprite*> Bullets() {
        std::vector<CPlayerBulletSprite*> out;
        for (const auto& c : All()->GetPlayerBulletLayer()->getChildren())
            if (auto* b = dynamic_cast<CPlayerBulletSprite*>(c.get())) out.push_back(b);
        return out;
    }
    // Steps until the first bullet shows, at most `limit` frames; the frames taken.
    static int FramesUntilBullets(int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!Bullets().empty()) return i;
        }
        return -1;
    }
    static int LinesWith(const eng::ScopedLogCapture& log, const std::string& text) {
        int n = 0;
        for (const auto& line : log.lines())
            n += line.second.find(text) != std::string::npos;
        return n;
    }
    static CPlayerNode* Hero() { return PeekPlayerNode(); }
    static CNpcControl* Squad() { return PeekNpcControl(); }

    static std::vector<CItemSprite*> Pickups() {
        std::vector<CItemSprite*> out;
        for (const auto& c : All()->GetItemSpriteLayer()->getChildren())
            if (auto* item = dynamic_cast<CItemSprite*>(c.get())) out.push_back(item);
        return out;
    }
    static int CountKind(int kind) {
        int n = 0;
        for (CItemSprite* item : Pickups())
            n += item->GetKind() == kind;
        return n;
    }
    static std::vector<CItemNode*> Cages() {
        std::vector<CItemNode*> out;
        for (const auto& c : All()->GetItemLayer()->getChildren())
            if (auto* cage = dynamic_cast<CItemNode*>(c.get())) out.push_back(cage);
        return out;
    }
};
