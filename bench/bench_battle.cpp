// Worst-case battle moments built from the shipped tables with the real classes: the
// sprint at time scale 4 (every pass every frame), a boss fight, and the rain (10,000
// enemy bullets falling through the squad during a sprint, beside its 1,200 pickups).
// Enemy bullets fall through the squad's columns, so hits land every frame; the squad
// is kept alive (the hero cannot fall, the partners have a vast life) so each case
// runs its length. Logic only (no renderer) and drawn (the software renderer
// off-screen, and the window's renderer where the machine has one), against raw SDL
// drawing the same pictures the fastest way and the software fill limit (DrawCompare.h).
//
// Every timing is this thread's CPU time beside wall time; goals are judged on CPU
// time. Prints, beside each goal: one collision pass (UpdataAttackAll) in us, logic
// frame p50 / p99 in ms, what the frames did (squad hits, enemies down, player bullets
// landed), the frame where 60 enemies die, the drawn frame (p50, p99, over raw SDL and
// over the fill limit), the batches per frame, and heap allocations in a steady frame.
// BENCH_LIST_BATCHES=1 also lists each drawn frame's batches (texture, blend, quads,
// pixels) in draw order.

#include "BenchClock.h"
#include "BenchSupport.h"
#include "DrawCompare.h"

#include "battle/BossNode.h"
#include "battle/EffectOnceSprite.h"
#include "battle/EnemyBulletSprite.h"
#include "battle/EnemyControl.h"
#include "battle/EnemyNode.h"
#include "battle/GameAll.h"
#include "battle/GameMap.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "record/SaveData.h"
#include "shell/GameScene.h"
#include "shell/LoadPic.h"
#include "squad/ItemSprite.h"
#include "squad/NpcControl.h"
#include "squad/NpcNode.h"
#include "squad/PlayerBulletSprite.h"
#include "squad/PlayerGunNode.h"
#include "squad/PlayerNode.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <unistd.h>
#include <vector>


namespace {
using benchclock::Percentile;
using benchclock::Samples;
using benchclock::Stopwatch;
using benchclock::Verdict;

eng::Director* Dir() {
    return eng::Director::getInstance();
}

std::string g_dataDir;

// A real battle scene of `level` on the shipped tables, loaded, with its schedule
// stopped so the figures measure what the bench puts on the field.
CGameScene* StartBattle(int level) {
    Dir()->reset();
    ClearLoadPic();
    DestroyGameData();
    eng::GameRandom().seed(11);
    eng::LooksRandom().seed(12);
    g_nMapChoose = level;
    Dir()->runWithScene(CGameScene::scene());
    CGameScene* scene = CGameScene::GetRunning();
    while (scene && scene->GetLoadingStep() < CGameScene::kLoadingSteps)
        Dir()->step();
    if (CEnemyControl* c = PeekEnemyControl()) c->unscheduleAllSelectors();
    if (CPlayerNode* hero = PeekPlayerNode()) hero->SetKeepAlive(true);
    return scene;
}

// An enemy of shipped row `monster` walking from `at` down at `speed`.
CEnemyNode* PutEnemy(int monster, eng::Vec2 at, float speed) {
    EnemyBorn row{};
    row.monster = monster;
    row.star = at;
    row.end1 = eng::Vec2(at.x, -140.0f);
    row.speed1 = speed;
    row.MoveTime1 = (at.y + 140.0f) / speed;
    const EnemyAtt* att = GetGameData()->GetEnemyAttRow(monster);
    CEnemyNode* e = CEnemyNode::EnemyNode(row, *att, eng::Vec2(), 0);
    GetEnemyControl()->GetEnemyLayer()->addChild(e);
    return e;
}

// The first shipped enemy row of a kind: armed (turretid > 0) or an obstacle.
int FindEnemyRow(bool armed) {
    CGameData* d = GetGameData();
    for (int i = 0; i < d->m_nEnemyAttCount; ++i) {
        const EnemyAtt& e = d->m_EnemyAtt[i];
        if (armed && e.resID < 1000 && e.turretid > 0) return i + 1;
        if (!armed && e.resID > 1100 && e.resID <= 1108) return i + 1;
    }
    return 1;
}

// Partners built from here on start with a life no rain of bullets empties, so a case
// runs its length with every hit still landing.
void ToughPartners() {
    CGameData* d = GetGameData();
    for (int k = 0; k < CNpcNode::kKinds; ++k) {
        d->m_LvlNpc[k].nHpBase = 1000000000;
        d->m_LvlNpc[k].nHpAdd = 0;
    }
}

void AddPartners(int kind, int partners) {
    ToughPartners();
    CNpcControl* npcs = GetNpcControl();
    for (int i = 0; i < partners; ++i)
        npcs->AddNpc(kind < 0 ? i % CNpcNode::kKinds : kind, eng::Vec2(240.0f, 100.0f));
}

void AddSquad(int partners) {
    AddPartners(-1, partners);
}

// Logic frames on both clocks.
struct Frames {
    Samples t;
    void Step() {
        Stopwatch w;
        Dir()->step();
        t.Add(w.Elapsed());
    }
    // The goal is a p99 of CPU time in ms.
    void Print(double goalP99) const {
        const double p99 = t.Cpu(0.99);
        std::printf("  logic frame    CPU  p50 %6.3f ms  p99 %6.3f ms   (goal p99 <= %.1f: %s)  over %zu frames\n",
                    t.Cpu(0.5), p99, goalP99, Verdict(p99 <= goalP99), t.Size());
        std::printf("                 wall p50 %6.3f ms  p99 %6.3f ms\n", t.Wall(0.5), t.Wall(0.99));
    }
};

Frames StepFrames(int n) {
    Frames f;
    f.t.Reserve(n);
    for (int i = 0; i < n; ++i)
        f.Step();
    return f;
}

// One collision pass (UpdataAttackAll) timed alone between frames, so each timed pass
// meets a field that moved on and lands that frame's hits.
struct Passes {
    Samples t;
    void Time(CGameAll* all) {
        Stopwatch w;
        all->UpdataAttackAll(0.03f);
        t.Add(w.Elapsed());
    }
    void Print(double goalUs) const {
        const double median = t.Cpu(0.5) * 1000.0;
        std::printf("  UpdataAttackAll CPU median %7.1f us  p99 %7.1f us   (goal <= %.0f: %s)  over %zu passes\n",
                    median, t.Cpu(0.99) * 1000.0, goalUs, Verdict(median <= goalUs), t.Size());
        std::printf("                 wall median %7.1f us  p99 %7.1f us\n", t.Wall(0.5) * 1000.0,
                    t.Wall(0.99) * 1000.0);
    }
};

// --- enemy bullets through the squad -----------------------------------------------------
// The box around the squad's members as they stand now.
struct SquadBox {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    static SquadBox Now() {
        SquadBox b;
        auto add = [&](eng::Vec2 p) {
            b.x0 = std::min(b.x0, p.x);
            b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.y1 = std::max(b.y1, p.y);
        };
        if (CPlayerNode* hero = PeekPlayerNode()) add(hero->getPosition());
        CNpcControl* npcs = PeekNpcControl();
        for (int i = 0; npcs && i < npcs->GetNpcCount(); ++i)
            if (CNpcNode* npc = npcs->GetNpc(i)) add(npc->getPosition());
        return b;
    }
};

// Enemy bullets falling straight down through the squad's columns, round and box ones
// from the shipped turret rows, born just above the screen. Births per frame are
// capped near twice the count over a flight, so the rain stays even from top to bottom
// and still makes up for what hits; what hits or flies out is put back outside the
// clock. Hits and births are counted.
struct Rain {
    int want = 0;
    MonBullet round{}, box{};
    float x0 = 0, x1 = 480;
    int perFrame = 1;
    eng::Random31 place{17};
    long hits = 0, born = 0;

    Rain(int count, const SquadBox& squad) : want(count) {
        CGameData* d = GetGameData();
        for (int i = 0; i < d->m_nMonTurretCount; ++i) {
            const MonBullet& b = d->m_MonTurret[i].Bullet;
            if (b.MoveSpeed <= 0) continue;
            if (b.Wide == 0 && round.MoveSpeed == 0) round = b;
            if (b.Wide != 0 && box.MoveSpeed == 0) box = b;
        }
        if (box.MoveSpeed == 0) box = round;
        round.damage = box.damage = 1;
        x0 = std::max(0.0f, squad.x0 - 40.0f);
        x1 = std::min(480.0f, squad.x1 + 40.0f);
        const float scale = std::max(1.0f, Dir()->getScheduler().getTimeScale());
        const float flightFrames =
            CEnemyBulletSprite::FlightTime(std::max(round.MoveSpeed, box.MoveSpeed)) * 60.0f / scale;
        perFrame = std::max(1, static_cast<int>(2.0f * static_cast<float>(want) / flightFrames) + 1);
    }
    // Counts the bullets that hit since the last call (spent ones leave on the next tick).
    void TopUp() {
        CGameAll* all = PeekGameAll();
        eng::Node* layer = all->GetEnemyBulletLayer();
        for (const auto& child : layer->getChildren())
            if (static_cast<CEnemyBulletSprite*>(child.get())->IsSpent()) ++hits;
        constexpr float kDown = 3.14159265f;
        const int width = std::max(1, static_cast<int>(x1 - x0));
        for (int n = 0; n < perFrame && static_cast<int>(layer->getChildrenCount()) < want; ++n) {
            const MonBullet& b = born % 4 == 3 ? box : round;
            const eng::Vec2 at(x0 + static_cast<float>(place.modulo(width)),
                               810.0f + static_cast<float>(place.modulo(24)));
            if (!CEnemyBulletSprite::EnemyBulletSprite(b, kDown, at, 0)) break;
            ++born;
        }
    }
    // Births until the rain stands at its count (every frame of it then carries it whole).
    void Settle(const std::function<void()>& more = {}) {
        for (int guard = 0; guard < 2000; ++guard) {
            TopUp();
            if (more) more();
            Dir()->step();
            if (born >= 2L * want) break;
        }
        hits = 0;
    }
};

// What the timed frames did, counted outside the clock.
struct Deeds {
    long frames = 0, squadHits = 0, enemiesDown = 0, landed = 0;
    void Print() const {
        const double n = static_cast<double>(std::max(1L, frames));
        std::printf("  per frame: %.1f enemy bullets hit the squad, %.1f enemies put back (killed or left), "
                    "%.1f player bullets landed\n",
                    static_cast<double>(squadHits) / n, static_cast<double>(enemiesDown) / n,
                    static_cast<double>(landed) / n);
    }
};

long PlayerBulletsLanded() {
    long n = 0;
    for (const auto& child : PeekGameAll()->GetPlayerBulletLayer()->getChildren())
        if (static_cast<CPlayerBulletSprite*>(child.get())->IsAttacked()) ++n;
    return n;
}

// `n` logic frames, each after `topUp` (untimed) has put the field back; topUp returns
// how many enemies it put back. The hits of a frame are counted before the next one.
Frames TimedFrames(int n, Deeds& deeds, const std::function<int()>& topUp) {
    Frames f;
    f.t.Reserve(n);
    for (int i = 0; i < n; ++i) {
        deeds.enemiesDown += topUp();
        deeds.landed += PlayerBulletsLanded();
        f.Step();
        ++deeds.frames;
    }
    return f;
}

// `n` collision passes, each alone after an untimed frame.
Passes TimedPasses(int n, const std::function<void()>& topUp) {
    Passes p;
    p.t.Reserve(n);
    CGameAll* all = PeekGameAll();
    for (int i = 0; i < n; ++i) {
        topUp();
        Dir()->step();
        p.Time(all);
    }
    return p;
}

// --- drawing ---------------------------------------------------------------------------
void PrintDrawn(const char* what, const char* backend, const drawcompare::Figures& f) {
    const double p50 = f.ours.Cpu(0.5), p99 = f.ours.Cpu(0.99), raw = f.raw.Cpu(0.5);
    std::printf("  drawn %-14s %-16s CPU ours p50 %6.3f ms  p99 %6.3f ms (goal <= 4: %s)  raw SDL fastest %6.3f ms "
                "(ours/raw %4.2f)  fill limit %6.3f ms (ours/limit %4.2f, goal <= 1.5: %s)  batches %3d (goal <= 40: "
                "%s)\n",
                what, backend, p50, p99, Verdict(p99 <= 4.0), raw, raw > 0 ? p50 / raw : 0.0, f.fillMs,
                f.fillMs > 0 ? p50 / f.fillMs : 0.0, Verdict(f.fillMs > 0 && p50 <= 1.5 * f.fillMs), f.batches,
                Verdict(f.batches <= 40));
    std::printf("  %-20s %-16s wall ours p50 %6.3f ms  p99 %6.3f ms  raw %6.3f ms;  %zu quads (%zu copyable), "
                "%.0f pixels\n",
                "", "", f.ours.Wall(0.5), f.ours.Wall(0.99), f.raw.Wall(0.5), f.quads, f.copies, f.pixels);
}

void Draw(const char* what) {
    eng::Scene* scene = Dir()->getRunningScene();
    if (auto soft = eng::SdlRenderer::createOffscreen(480, 800))
        PrintDrawn(what, "software", drawcompare::Compare(scene, *soft));
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
        if (w) {
            // Named with the video driver: "offscreen" is a hidden window on no display, whose
            // OpenGL is then the machine's software one.
            char name[64];
            if (auto win = eng::SdlRenderer::createForWindow(w, false)) {
                std::snprintf(name, sizeof name, "%s/%s", win->backendName(), SDL_GetCurrentVideoDriver());
                if (!win->isSoftware())
                    PrintDrawn(what, name, drawcompare::Compare(scene, *win));
                else
                    std::printf("  drawn %-14s %-16s no GPU here: the window draws in software, as above\n",
                                what, name);
            }
            SDL_DestroyWindow(w);
        }
    }
}

long AllocsOver(int frames) {
    Dir()->step();
    g_allocs = 0;
    g_countAllocs = true;
    for (int i = 0; i < frames; ++i)
        Dir()->step();
    g_countAllocs = false;
    return g_allocs.load();
}

// --- the boss fight ---------------------------------------------------------------------
constexpr int kBossRain = 1000;

void BossFight() {
    StartBattle(2);
    CGameData* data = GetGameData();
    CPlayerNode* hero = PeekPlayerNode();
    hero->setPosition(240.0f, 120.0f);
    AddSquad(10);
    // A boss with four turrets from the shipped rows.
    sBossAtt boss = *data->GetBossRow(10001);
    boss.phase[0].TurretAmount = 4;
    for (int i = 0; i < 4; ++i)
        boss.phase[0].turretId[i] = 1 + i % std::max(1, data->m_nMonTurretCount);
    boss.phase[0].life = 1000000000;
    EnemyBorn row{};
    row.monster = 10001;
    row.star = eng::Vec2(240.0f, 650.0f);
    row.end1 = row.star;
    row.end2 = row.star;
    GetEnemyControl()->GetEnemyLayer()->addChild(CBossNode::BossNode(row, boss));
    const int armed = FindEnemyRow(true);
    auto guards = [&] {
        int n = 0;
        for (const auto& child : GetEnemyControl()->GetEnemyLayer()->getChildren())
            if (!static_cast<CEnemyNode*>(child.get())->IsBoss()) ++n;
        return n;
    };
    int placed = 0;
    auto topUpGuards = [&] {
        int down = 0;
        for (int n = guards(); n < 20; ++n, ++down, ++placed)
            PutEnemy(armed, eng::Vec2(30.0f + 22.0f * static_cast<float>(placed % 20), 560.0f + 10.0f * (placed % 5)),
                     0.5f);
        return down;
    };
    topUpGuards();
    StepFrames(30);
    // 1,000 enemy bullets falling through the squad, beside what the turrets fire.
    Rain rain(kBossRain, SquadBox::Now());
    rain.Settle([&] { topUpGuards(); });
    rain.TopUp();
    CGameAll* all = PeekGameAll();
    std::printf("boss fight: boss with %d turrets, %d enemies, %zu enemy bullets (the turrets' and a rain through "
                "the squad, kept at %d), hero + %d partners\n",
                static_cast<int>(boss.phase[0].TurretAmount), guards(),
                all->GetEnemyBulletLayer()->getChildrenCount(), kBossRain, PeekNpcControl()->GetNpcCount());
    Deeds deeds;
    Frames f = TimedFrames(600, deeds, [&] {
        rain.TopUp();
        return topUpGuards();
    });
    deeds.squadHits = rain.hits;
    Passes passes = TimedPasses(300, [&] {
        rain.TopUp();
        topUpGuards();
    });
    passes.Print(50);
    f.Print(0.5);
    deeds.Print();
    Draw("boss fight");
}

// --- an ordinary busy frame -----------------------------------------------------------
void BusyFrame() {
    StartBattle(3);
    AddSquad(6);
    int armed = FindEnemyRow(true), crate = FindEnemyRow(false);
    for (int i = 0; i < 15; ++i)
        PutEnemy(i % 2 ? armed : crate, eng::Vec2(40.0f + 27.0f * i, 500.0f + 15.0f * (i % 7)), 20.0f);
    for (int i = 0; i < 40; ++i)
        CItemSprite::ItemSprite(1101 + i % 2, eng::Vec2(20.0f + 11.0f * i, 420.0f + 5.0f * (i % 9)));
    for (int i = 0; i < 20; ++i)
        CEffectOnceSprite::EffectOnceSprite(1 + i % 25, eng::Vec2(20.0f * i, 600.0f), 1.0f);
    StepFrames(60);
    std::printf("busy frame: %zu enemies, %d partners, %zu pickups, %zu effects, %zu enemy bullets\n",
                GetEnemyControl()->GetEnemyLayer()->getChildrenCount(), PeekNpcControl()->GetNpcCount(),
                PeekGameAll()->GetItemSpriteLayer()->getChildrenCount(),
                PeekGameAll()->GetEffectLayer()->getChildrenCount(),
                PeekGameAll()->GetEnemyBulletLayer()->getChildrenCount());
    Draw("busy frame");
}

// --- the sprint -----------------------------------------------------------------------
// A hero with the flamethrower (weapon 4) and ten flame partners (kind 3): eleven
// emitters, each burning its box on every pass.
constexpr int kFlameGun = 4;
constexpr int kFlamePartner = 3;

int CountFlames() {
    int n = 0;
    if (CPlayerNode* hero = PeekPlayerNode())
        for (CPlayerGunNode* gun : {hero->GetGun(), hero->GetGun2()})
            if (gun && gun->GetFire()) ++n;
    CNpcControl* npcs = PeekNpcControl();
    for (int i = 0; npcs && i < npcs->GetNpcCount(); ++i)
        if (CNpcNode* npc = npcs->GetNpc(i))
            if (npc->GetGun() && npc->GetGun()->GetFire()) ++n;
    return n;
}

// Keeps the sprint's field full between timed frames: pickups arrive, effects end,
// bullets leave and enemies die, and what went is put back outside the clock, so
// every timed frame carries the whole load and a p99 over many frames means something.
struct SprintField {
    int crate = 0;
    int enemies = 60, pickups = 1200, effects = 500, shots = 200;
    sPlayerBulletAtt shot{}, rocket{};
    int made = 0; // a running count that spreads the new ones over the field

    // Returns how many enemies it put back.
    int TopUp() {
        CGameAll* all = PeekGameAll();
        eng::Node* layer = GetEnemyControl()->GetEnemyLayer();
        int down = 0;
        while (static_cast<int>(layer->getChildrenCount()) < enemies) {
            ++made;
            ++down;
            PutEnemy(crate,
                     eng::Vec2(20.0f + static_cast<float>((made * 53) % 440), 700.0f + (made % 9) * 1.5f),
                     5.0f);
        }
        while (static_cast<int>(all->GetItemSpriteLayer()->getChildrenCount()) < pickups) {
            ++made;
            CItemSprite::ItemSprite(1101 + made % 2,
                                    eng::Vec2(static_cast<float>((made * 7) % 480),
                                              300.0f + static_cast<float>((made * 13) % 400)));
        }
        while (static_cast<int>(all->GetEffectLayer()->getChildrenCount()) < effects) {
            ++made;
            if (!CEffectOnceSprite::EffectOnceSprite(
                    5, eng::Vec2(static_cast<float>((made * 11) % 480), 500.0f), 1.0f))
                break;
        }
        // The pistol's bullets fanned over the lower field, every fourth a rocket that
        // splashes where it lands.
        while (static_cast<int>(all->GetPlayerBulletLayer()->getChildrenCount()) < shots) {
            ++made;
            const sPlayerBulletAtt& row = made % 4 == 0 ? rocket : shot;
            CPlayerBulletSprite* b = CPlayerBulletSprite::PlayerBulletSprite(row);
            if (!b) break;
            b->setPosition(static_cast<float>(12 + (made * 37) % 456),
                           130.0f + static_cast<float>((made * 13) % 160));
            b->InitAttribute(row, 0.02f * static_cast<float>(made % 11 - 5));
        }
        return down;
    }
};

// The first shipped player bullet row that splashes (type 2), else `fallback`.
sPlayerBulletAtt SplashRow(const sPlayerBulletAtt& fallback) {
    CGameData* d = GetGameData();
    for (int i = 0; i < d->m_nPlayerBulletCount; ++i)
        if (d->m_PlayerBullet[i].Type == 2) return d->m_PlayerBullet[i];
    return fallback;
}

// The hero with the flamethrower and ten flame partners, jumped into the sprint.
CGameAll* StartSprint() {
    CSaveData* save = GetSaveData();
    const uint8_t gunWas = save->cGunChoose;
    save->cGunChoose = kFlameGun;
    StartBattle(2);
    save->cGunChoose = gunWas; // the hero is built; the other cases keep their weapon
    CGameAll* all = PeekGameAll();
    PeekPlayerNode()->setPosition(240.0f, 120.0f);
    AddPartners(kFlamePartner, 10);
    all->AddBuffer(CGameAll::kBuffSprint);
    StepFrames(40); // the jump, then time scale 4
    return all;
}

// Steps `n` timed frames of the sprint, each after `topUp`: one sprint lasts 15 s of game
// time, about 220 frames at scale 4; the frames between sprints (the landing, the next
// jump) run untimed, so every timed frame is a sprint frame.
Frames SprintFrames(int n, Deeds& deeds, const std::function<int()>& topUp) {
    CGameAll* all = PeekGameAll();
    eng::Scheduler& sched = Dir()->getScheduler();
    Frames f;
    f.t.Reserve(n);
    for (int guard = 0; static_cast<int>(f.t.Size()) < n && guard < 10 * n; ++guard) {
        if (sched.getTimeScale() < 4.0f) {
            if (!all->IsSprint()) all->AddBuffer(CGameAll::kBuffSprint);
            Dir()->step();
            continue;
        }
        deeds.enemiesDown += topUp();
        deeds.landed += PlayerBulletsLanded();
        f.Step();
        ++deeds.frames;
    }
    return f;
}

constexpr int kSprintRain = 500;

void Sprint() {
    CGameAll* all = StartSprint();
    SprintField field;
    field.crate = FindEnemyRow(false);
    field.shot = GetGameData()->m_PlayerBullet[0];
    field.shot.Speed = 100; // slow, so most are still flying (and tested) frames later
    field.rocket = SplashRow(field.shot);
    field.rocket.Speed = 100;
    field.TopUp();
    Rain rain(kSprintRain, SquadBox::Now());
    rain.Settle([&] { field.TopUp(); });
    field.TopUp();
    rain.TopUp();
    std::printf("sprint (time scale %.1f): %zu enemies, %zu player bullets (a quarter splashing), %d flame "
                "emitters, %zu pickups flying to the hero, %zu effects, %zu enemy bullets falling through the "
                "squad, kept full\n",
                Dir()->getScheduler().getTimeScale(), GetEnemyControl()->GetEnemyLayer()->getChildrenCount(),
                all->GetPlayerBulletLayer()->getChildrenCount(), CountFlames(),
                all->GetItemSpriteLayer()->getChildrenCount(), all->GetEffectLayer()->getChildrenCount(),
                all->GetEnemyBulletLayer()->getChildrenCount());
    Deeds deeds;
    Frames f = SprintFrames(900, deeds, [&] {
        rain.TopUp();
        return field.TopUp();
    });
    deeds.squadHits = rain.hits;
    f.Print(0.5);
    deeds.Print();
    field.TopUp();
    all->ClearAllEnemy();
    Frames die;
    die.Step();
    std::printf("  the frame 60 enemies die  CPU %6.3f ms  wall %6.3f ms   (goal <= 2: %s)\n", die.t.cpu[0],
                die.t.wall[0], Verdict(die.t.cpu[0] <= 2.0));
}

// --- the rain -----------------------------------------------------------------------------
// 10,000 enemy bullets falling through the squad during a sprint (time scale 4), beside
// the sprint's 1,200 pickups flying to the hero.
constexpr int kRain = 10000;

void RainCase() {
    CGameAll* all = StartSprint();
    SprintField field;
    field.enemies = field.effects = field.shots = 0;
    field.TopUp();
    Rain rain(kRain, SquadBox::Now());
    rain.Settle([&] { field.TopUp(); });
    field.TopUp();
    rain.TopUp();
    const SquadBox box = SquadBox::Now();
    std::printf("rain (time scale %.1f): %zu enemy bullets falling through the squad's columns (x %.0f..%.0f; the "
                "squad stands in x %.0f..%.0f, y %.0f..%.0f), %zu pickups flying to the hero, hero + %d partners\n",
                Dir()->getScheduler().getTimeScale(), all->GetEnemyBulletLayer()->getChildrenCount(), rain.x0,
                rain.x1, box.x0, box.x1, box.y0, box.y1, all->GetItemSpriteLayer()->getChildrenCount(),
                PeekNpcControl()->GetNpcCount());
    auto topUp = [&] {
        rain.TopUp();
        return field.TopUp();
    };
    Deeds deeds;
    Frames f = SprintFrames(900, deeds, topUp);
    deeds.squadHits = rain.hits;
    Passes passes;
    passes.t.Reserve(300);
    Deeds untimed;
    for (int i = 0; i < 300; ++i) {
        SprintFrames(1, untimed, topUp);
        passes.Time(all);
    }
    passes.Print(50);
    f.Print(0.5);
    deeds.Print();
}

// --- a steady frame ---------------------------------------------------------------------
void Steady() {
    StartBattle(3);
    AddSquad(10);
    int crate = FindEnemyRow(false);
    for (int i = 0; i < 20; ++i)
        PutEnemy(crate, eng::Vec2(30.0f + 20.0f * i, 700.0f), 1.0f);
    MonBullet b{};
    b.Pic = 1;
    b.DeadTime = 100000.0f;
    for (int i = 0; i < 300; ++i)
        CEnemyBulletSprite::EnemyBulletSprite(
            b, 0.0f, eng::Vec2(static_cast<float>(i % 480), 400.0f + (i % 7) * 30.0f), 0);
    // Guns off: a shot creates a bullet and its flash, which is not a steady frame.
    CPlayerNode* hero = PeekPlayerNode();
    for (eng::Node* gun : {static_cast<eng::Node*>(hero->GetGun()), static_cast<eng::Node*>(hero->GetGun2())})
        if (gun) gun->unscheduleAllSelectors();
    CNpcControl* npcs = PeekNpcControl();
    for (int i = 0; i < npcs->GetNpcCount(); ++i)
        if (CNpcNode* npc = npcs->GetNpc(i))
            if (npc->GetGun()) npc->GetGun()->unscheduleAllSelectors();
    StepFrames(300);
    long n = AllocsOver(120);
    std::printf(
        "steady frame (20 walking enemies, 300 standing bullets, hero + 10 partners, nothing created):\n");
    std::printf("  heap allocations      %8.2f per frame   (goal 0)\n", static_cast<double>(n) / 120.0);
}
// --- an hour of endless play ------------------------------------------------------------
// The endless schedule repeated back to back (row k of loop n starts n schedule-lengths
// later), the hero kept alive and firing: over an hour of game time the live objects
// and the memory must level off, not climb.
long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t CountNodes(const eng::Node* node) {
    size_t n = 1;
    for (const auto& child : node->getChildren())
        n += CountNodes(child.get());
    return n;
}

void LoopSchedule(float length) {
    CGameData* d = GetGameData();
    const int n = d->m_nEnemyBornCount;
    if (n <= 0) return;
    const int total = CGameData::kEnemyBornMax / n * n;
    for (int i = n; i < total; ++i) {
        d->m_EnemyBorn[i] = d->m_EnemyBorn[i % n];
        d->m_EnemyBorn[i].time += static_cast<float>(i / n) * length;
    }
    d->m_nEnemyBornCount = total;
}

void EndlessHour() {
    Dir()->reset();
    ClearLoadPic();
    DestroyGameData();
    eng::GameRandom().seed(21);
    eng::LooksRandom().seed(22);
    g_nMapChoose = 0;
    Dir()->runWithScene(CGameScene::scene());
    CGameScene* scene = CGameScene::GetRunning();
    while (scene && scene->GetLoadingStep() < CGameScene::kLoadingSteps)
        Dir()->step();
    CGameData* data = GetGameData();
    const float length = data->m_EnemyBorn[data->m_nEnemyBornCount - 1].time + 5.0f;
    LoopSchedule(length);
    PeekPlayerNode()->SetKeepAlive(true);
    std::printf("endless hour: the endless schedule (%.0f s) looped, the hero kept alive\n", length);
    constexpr int kMinute = 3600;
    int firstHalfMost = 0, secondHalfMost = 0;
    long rssAt10 = 0, rssMost = 0;
    Stopwatch start;
    for (int minute = 1; minute <= 60; ++minute) {
        int most = 0;
        for (int i = 0; i < kMinute; ++i) {
            Dir()->step();
            if (i % 60 == 0) most = std::max(most, eng::Ref::liveCount());
        }
        int& half = minute <= 30 ? firstHalfMost : secondHalfMost;
        half = std::max(half, most);
        long rss = ResidentKb();
        if (minute == 10) rssAt10 = rss;
        rssMost = std::max(rssMost, rss);
        if (minute % 10 == 0)
            std::printf(
                "  minute %2d: %6d live objects (most this minute %6d), %5zu nodes in the scene, wave %d, "
                "resident %ld KB\n",
                minute, eng::Ref::liveCount(), most, CountNodes(scene), PeekEnemyControl()->GetWave(), rss);
    }
    std::printf(
        "  most live objects: minutes 1-30 %d, minutes 31-60 %d; resident: minute 10 %ld KB, most %ld KB; "
        "CPU %.1f s, wall %.1f s\n",
        firstHalfMost, secondHalfMost, rssAt10, rssMost, start.Elapsed().cpu / 1000.0, start.Elapsed().wall / 1000.0);
}

} // namespace

// With arguments, only the cases named (sprint, rain, boss, busy, steady, hour), for profiling one.
int main(int argc, char** argv) {
    auto wanted = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    g_dataDir =
        (std::filesystem::temp_directory_path() / ("bench_battle_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_dataDir);
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot(SQUADLINE_ASSETS);
    fu.setWritablePath(g_dataDir);
    eng::KeyValueStore::resetInstance();
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    std::printf("bench_battle: logic on the null renderer (Director::step), drawing off-screen\n");
    if (wanted("sprint")) Sprint();
    if (wanted("rain")) RainCase();
    if (wanted("boss")) BossFight();
    if (wanted("busy")) BusyFrame();
    if (wanted("steady")) Steady();
    if (wanted("hour")) EndlessHour();
    Dir()->reset();
    ClearLoadPic();
    DestroyGameData();
    DestroySaveData();
    std::filesystem::remove_all(g_dataDir);
    return 0;
}
