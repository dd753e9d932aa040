// Two worst-case battle moments built from the shipped tables with the real classes:
// the sprint at time scale 4 (every pass every frame) and a boss fight. Logic only
// (no renderer) and drawn (the software renderer off-screen, and the window's
// renderer where the machine has one), against raw SDL drawing the same batches.
//
// Prints, beside each goal: one collision pass (UpdataAttackAll) in us, logic frame
// p50 / p99 in ms, the frame where 60 enemies die, the drawn frame over raw SDL, the
// batches per frame, and heap allocations in a steady frame. BENCH_LIST_BATCHES=1 also
// lists each drawn frame's batches (texture, blend, quads) in draw order.

#include "BenchSupport.h"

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
#include <unordered_map>
#include <unistd.h>
#include <vector>


namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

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

void AddSquad(int partners) {
    CNpcControl* npcs = GetNpcControl();
    for (int i = 0; i < partners; ++i)
        npcs->AddNpc(i % 5, eng::Vec2(240.0f, 100.0f));
}

struct Frames {
    std::vector<double> ms;
    void Step() {
        auto a = Clock::now();
        Dir()->step();
        ms.push_back(Ms(a, Clock::now()));
    }
    void Print(const char* goal) const {
        std::printf("  logic frame           p50 %6.3f ms  p99 %6.3f ms   (%s)  over %zu frames\n",
                    Percentile(ms, 0.5), Percentile(ms, 0.99), goal, ms.size());
    }
};

Frames StepFrames(int n) {
    Frames f;
    f.ms.reserve(n);
    for (int i = 0; i < n; ++i)
        f.Step();
    return f;
}

// --- drawing ---------------------------------------------------------------------------
// Records every batch the scene sends, so raw SDL can draw the same ones.
class RecordingRenderer : public eng::Renderer {
public:
    struct Batch {
        eng::Texture2D* texture;
        SDL_BlendMode blend;
        size_t v0, vn, i0, in;
    };
    std::vector<Batch> batches;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int outputWidth() const override { return 480; }
    int outputHeight() const override { return 800; }

protected:
    void submit(eng::Texture2D* texture, eng::BlendMode blend, const SDL_Vertex* v, int vn, const int* idx,
                int in, const SDL_Rect*) override {
        size_t v0 = vertices.size(), i0 = indices.size();
        vertices.insert(vertices.end(), v, v + vn);
        indices.insert(indices.end(), idx, idx + in);
        batches.push_back({texture,
                           blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, v0,
                           static_cast<size_t>(vn), i0, static_cast<size_t>(in)});
    }
    void doClear(eng::Color4B) override {}
};

// The median of repeated calls (at least 20, for at least 300 ms): on a shared machine
// the median is the frame's cost, the mean also counts what else ran.
double TimeRepeat(const std::function<void()>& fn) {
    fn();
    std::vector<double> ms;
    auto start = Clock::now();
    while (ms.size() < 20 || Ms(start, Clock::now()) < 300.0) {
        auto a = Clock::now();
        fn();
        ms.push_back(Ms(a, Clock::now()));
    }
    return Percentile(ms, 0.5);
}

void DrawFigures(const char* what, eng::Scene* scene, eng::SdlRenderer& r, const char* backend) {
    int calls = 0;
    double ours = TimeRepeat([&] {
        r.beginFrame();
        r.clear({0, 0, 0, 255});
        scene->visit(r, eng::Affine::identity());
        r.endFrame();
        calls = r.lastFrameStats().drawCalls;
    });
    RecordingRenderer rec;
    rec.beginFrame();
    scene->visit(rec, eng::Affine::identity());
    rec.endFrame();
    SDL_Renderer* sdl = r.sdlRenderer();
    std::unordered_map<eng::Texture2D*, SDL_Texture*> raw;
    for (auto& b : rec.batches)
        if (b.texture && !raw.count(b.texture) && b.texture->surface()) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, b.texture->surface());
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            raw[b.texture] = t;
        }
    double rawMs = TimeRepeat([&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (auto& b : rec.batches) {
            SDL_Texture* t = b.texture ? raw[b.texture] : nullptr;
            if (t) SDL_SetTextureBlendMode(t, b.blend);
            SDL_RenderGeometry(sdl, t, rec.vertices.data() + b.v0, static_cast<int>(b.vn),
                               rec.indices.data() + b.i0, static_cast<int>(b.in));
        }
        SDL_RenderFlush(sdl);
        if (!r.isSoftware()) SDL_RenderPresent(sdl);
    });
    for (auto& [tex, t] : raw)
        SDL_DestroyTexture(t);
    if (std::getenv("BENCH_LIST_BATCHES"))
        for (auto& b : rec.batches)
            std::printf("    batch %-28s %s %5zu quads\n", b.texture ? b.texture->getPath().c_str() : "(colour)",
                        b.blend == SDL_BLENDMODE_ADD ? "add  " : "alpha", b.in / 6);
    std::printf("  drawn %-14s %-16s p50 ours %7.3f ms  raw %7.3f ms  ratio %5.2f (goal <= 1.2)  batches %3d "
                "(goal <= 40)\n",
                what, backend, ours, rawMs, rawMs > 0 ? ours / rawMs : 0.0, calls);
}

void Draw(const char* what) {
    eng::Scene* scene = Dir()->getRunningScene();
    if (auto soft = eng::SdlRenderer::createOffscreen(480, 800)) DrawFigures(what, scene, *soft, "software");
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
        if (w) {
            // Named with the video driver: "offscreen" is a hidden window on no display, whose
            // OpenGL is then the machine's software one.
            char name[64];
            if (auto win = eng::SdlRenderer::createForWindow(w, false)) {
                std::snprintf(name, sizeof name, "%s/%s", win->backendName(), SDL_GetCurrentVideoDriver());
                if (!win->isSoftware())
                    DrawFigures(what, scene, *win, name);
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
    int armed = FindEnemyRow(true);
    for (int i = 0; i < 20; ++i)
        PutEnemy(armed, eng::Vec2(30.0f + 22.0f * i, 560.0f + 10.0f * (i % 5)), 0.5f);
    // 1,000 standing bullets over the upper field, each tested against all eleven.
    MonBullet b{};
    b.Pic = 1;
    b.MoveSpeed = 0;
    b.DeadTime = 100000.0f;
    b.damage = 1;
    eng::Random31 place(5);
    for (int i = 0; i < 1000; ++i)
        CEnemyBulletSprite::EnemyBulletSprite(
            b, 0.0f,
            eng::Vec2(static_cast<float>(place.modulo(480)), 300.0f + static_cast<float>(place.modulo(480))),
            0);
    StepFrames(30);
    CGameAll* all = PeekGameAll();
    std::printf("boss fight: boss with %d turrets, %zu enemies, %zu enemy bullets, hero + %d partners\n",
                static_cast<int>(boss.phase[0].TurretAmount),
                GetEnemyControl()->GetEnemyLayer()->getChildrenCount() - 1,
                all->GetEnemyBulletLayer()->getChildrenCount(), PeekNpcControl()->GetNpcCount());
    // Timed in rounds, so the best round shows the pass without the machine's other work.
    constexpr int kRounds = 20, kPasses = 100;
    std::vector<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        auto a = Clock::now();
        for (int i = 0; i < kPasses; ++i)
            all->UpdataAttackAll(0.03f);
        rounds.push_back(Ms(a, Clock::now()) * 1000.0 / kPasses);
    }
    std::printf(
        "  UpdataAttackAll       %8.1f us   (goal <= 50)  median of %d rounds of %d passes, best %.1f\n",
        Percentile(rounds, 0.5), kRounds, kPasses, Percentile(rounds, 0.0));
    StepFrames(600).Print("goal p99 <= 0.5");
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
    sPlayerBulletAtt shot{};
    int made = 0; // a running count that spreads the new ones over the field

    void TopUp() {
        CGameAll* all = PeekGameAll();
        eng::Node* enemies = GetEnemyControl()->GetEnemyLayer();
        while (enemies->getChildrenCount() < 60) {
            ++made;
            PutEnemy(crate,
                     eng::Vec2(20.0f + static_cast<float>((made * 53) % 440), 700.0f + (made % 9) * 1.5f),
                     5.0f);
        }
        while (all->GetItemSpriteLayer()->getChildrenCount() < 1200) {
            ++made;
            CItemSprite::ItemSprite(1101 + made % 2,
                                    eng::Vec2(static_cast<float>((made * 7) % 480),
                                              300.0f + static_cast<float>((made * 13) % 400)));
        }
        while (all->GetEffectLayer()->getChildrenCount() < 500) {
            ++made;
            if (!CEffectOnceSprite::EffectOnceSprite(
                    5, eng::Vec2(static_cast<float>((made * 11) % 480), 500.0f), 1.0f))
                break;
        }
        // The pistol's bullets fanned over the lower field.
        while (all->GetPlayerBulletLayer()->getChildrenCount() < 200) {
            ++made;
            CPlayerBulletSprite* b = CPlayerBulletSprite::PlayerBulletSprite(shot);
            if (!b) break;
            b->setPosition(static_cast<float>(12 + (made * 37) % 456),
                           130.0f + static_cast<float>((made * 13) % 160));
            b->InitAttribute(shot, 0.02f * static_cast<float>(made % 11 - 5));
        }
    }
};

void Sprint() {
    CSaveData* save = GetSaveData();
    const uint8_t gunWas = save->cGunChoose;
    save->cGunChoose = kFlameGun;
    StartBattle(2);
    save->cGunChoose = gunWas; // the hero is built; the other cases keep their weapon
    CGameAll* all = PeekGameAll();
    CPlayerNode* hero = PeekPlayerNode();
    hero->setPosition(240.0f, 120.0f);
    for (int i = 0; i < 10; ++i)
        GetNpcControl()->AddNpc(kFlamePartner, eng::Vec2(240.0f, 100.0f));
    all->AddBuffer(CGameAll::kBuffSprint);
    StepFrames(40); // the jump, then time scale 4
    SprintField field;
    field.crate = FindEnemyRow(false);
    field.shot = GetGameData()->m_PlayerBullet[0];
    field.shot.Speed = 100; // slow, so most are still flying (and tested) frames later
    field.TopUp();
    std::printf("sprint (time scale %.1f): %zu enemies, %zu player bullets, %d flame emitters, %zu pickups "
                "flying to the hero, %zu effects, kept full\n",
                Dir()->getScheduler().getTimeScale(), GetEnemyControl()->GetEnemyLayer()->getChildrenCount(),
                all->GetPlayerBulletLayer()->getChildrenCount(), CountFlames(),
                all->GetItemSpriteLayer()->getChildrenCount(), all->GetEffectLayer()->getChildrenCount());
    // One sprint lasts 15 s of game time, about 220 frames at scale 4; the frames between
    // sprints (the landing, the next jump) run untimed, so every timed frame is a sprint frame.
    constexpr int kFrames = 900;
    Frames f;
    f.ms.reserve(kFrames);
    eng::Scheduler& sched = Dir()->getScheduler();
    for (int guard = 0; static_cast<int>(f.ms.size()) < kFrames && guard < 10 * kFrames; ++guard) {
        if (sched.getTimeScale() < 4.0f) {
            if (!all->IsSprint()) all->AddBuffer(CGameAll::kBuffSprint);
            Dir()->step();
            continue;
        }
        field.TopUp();
        f.Step();
    }
    f.Print("goal p99 <= 0.5");
    field.TopUp();
    all->ClearAllEnemy();
    Frames die;
    die.Step();
    std::printf("  the frame 60 enemies die  %6.3f ms   (goal <= 2)\n", die.ms[0]);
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
    auto start = Clock::now();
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
        "%.1f s\n",
        firstHalfMost, secondHalfMost, rssAt10, rssMost, Ms(start, Clock::now()) / 1000.0);
}

} // namespace

// With arguments, only the cases named (sprint, boss, busy, steady, hour), for profiling one.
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
