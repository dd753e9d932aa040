// Frame cost of the scheduler and the action manager: 5,000 nodes, each with a
// repeating timer and a running back-and-forth move, stepped by the Director.
// Prints frames per CPU second and the CPU time per node per frame.

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

class Mover : public Node {
public:
    void tick(float dt) { m_sum += dt; }
    float sum() const { return m_sum; }

private:
    float m_sum = 0;
};

enum Load { kTimersAndActions = 0, kTimersOnly = 1, kActionsOnly = 2 };

void buildScene(int nodes, int load) {
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        Mover* m = createAutoreleased<Mover>();
        m->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        scene->addChild(m);
        if (load != kActionsOnly) m->schedule(&Mover::tick, 0.03f + 0.001f * static_cast<float>(i % 20));
        if (load != kTimersOnly)
            m->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
    }
    d->step(); // the pool lets go of the creation references
}

void BM_SchedulerFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    buildScene(nodes, static_cast<int>(state.range(1)));
    Director* d = Director::getInstance();
    for (auto _ : state)
        d->step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames_per_cpu_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // CPU seconds per node and frame, printed with an SI prefix (57n = 57 ns).
    state.counters["time_per_node_frame"] =
        benchmark::Counter(frames * nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["timers"] = static_cast<double>(d->getScheduler().timerCount());
    state.counters["actions"] = static_cast<double>(d->getActionManager().runningActionCount());
    d->reset();
}

} // namespace

BENCHMARK(BM_SchedulerFrame)
    ->ArgNames({"nodes", "load"})
    ->Args({5000, kTimersAndActions})
    ->Args({5000, kTimersOnly})
    ->Args({5000, kActionsOnly})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

BENCHMARK_MAIN();
