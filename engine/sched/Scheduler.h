#pragma once
// Timers of nodes, the per-frame update pass and the one global time scale.
//
// A timer belongs to a target (a node) and a member function (or a keyed
// std::function). Rules the game's timings rely on:
// - A timer starts counting in the frame after the one it was scheduled in,
//   wherever in the frame that was (an input handler, a timer, an action's
//   callback, the scene switch); scheduled between frames, in the next frame.
// - Each pass adds the scaled dt to its elapsed time; once elapsed reaches the
//   delay (first call) or the interval, the function runs once with the
//   accumulated elapsed time as its dt, and elapsed restarts at 0 (overshoot
//   dropped). So a function runs at most once per frame and an interval shorter
//   than a frame runs every frame.
// - repeat counts the calls after the first one (0 = call once); a one-shot
//   delay is repeat 0 with the delay.
// - Scheduling an already scheduled function only changes its interval.
// - Unscheduling anything from inside a callback is safe; the removed timer
//   gets no further call.
// - Pausing a target keeps its elapsed times; resuming continues them.
// Elapsed time is summed in double and "reaches" allows kTimeEpsilon, so six
// frames of 1/60 s count as 0.1 s whatever the float rounding of the frame.
//
// Order of one pass: per-frame updates (by priority, lower first, then in
// order of scheduling), then timers (targets in order of their first timer,
// each target's timers in order of scheduling), then the attached action
// pass with the same scaled dt.
//
// Targets are retained while they have timers, and retained around each call
// and autoreleased after it, so a callback may remove its own node.

#include "engine/base/EntryIndex.h"
#include "engine/base/Ref.h"
#include "engine/sched/SchedulerTarget.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace eng {

constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;
// Tolerance when comparing summed frame times against intervals and durations.
constexpr double kTimeEpsilon = 1e-6;

// What runs as the last part of every scheduler pass, with the pass's scaled dt: the
// action pass. Told when a frame begins, so both count frames alike.
class FramePass {
public:
    virtual void beginFrame() = 0;
    virtual void update(float scaledDt) = 0;

protected:
    ~FramePass() = default;
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Member-function timer. paused applies only when the target has no timer yet.
    void schedule(SEL_SCHEDULE selector, SchedulerTarget* target, float interval, unsigned repeat,
                  float delay, bool paused);
    template <class T>
    void schedule(void (T::*selector)(float), T* target, float interval, unsigned repeat = kRepeatForever,
                  float delay = 0.0f, bool paused = false) {
        schedule(static_cast<SEL_SCHEDULE>(selector), static_cast<SchedulerTarget*>(target), interval, repeat,
                 delay, paused);
    }
    // Keyed callback timer (the key is unique per target).
    void schedule(std::function<void(float)> callback, SchedulerTarget* target, const std::string& key,
                  float interval, unsigned repeat, float delay, bool paused);

    void unschedule(SEL_SCHEDULE selector, SchedulerTarget* target);
    template <class T> void unschedule(void (T::*selector)(float), T* target) {
        unschedule(static_cast<SEL_SCHEDULE>(selector), static_cast<SchedulerTarget*>(target));
    }
    void unschedule(const std::string& key, SchedulerTarget* target);
    bool isScheduled(SEL_SCHEDULE selector, const SchedulerTarget* target) const;
    bool isScheduled(const std::string& key, const SchedulerTarget* target) const;

    // Calls target->update(dt) every pass, before the timers.
    void scheduleUpdate(SchedulerTarget* target, int priority, bool paused);
    void unscheduleUpdate(SchedulerTarget* target);
    bool isUpdateScheduled(const SchedulerTarget* target) const;

    // Timers and the per-frame update of one target.
    void unscheduleAllForTarget(SchedulerTarget* target);
    void unscheduleAll();

    void pauseTarget(SchedulerTarget* target);
    void resumeTarget(SchedulerTarget* target);
    bool isTargetPaused(const SchedulerTarget* target) const;

    // Multiplies every timer's and every action's dt. Negative values clamp to 0.
    void setTimeScale(float scale);
    float getTimeScale() const { return m_timeScale; }

    // Its update runs as the last step of every pass.
    void setActionPass(FramePass* pass) { m_actionPass = pass; }

    // The Director calls this first thing in every frame (the attached action
    // pass is told too). A driver that never calls it gets one frame per update().
    void beginFrame();
    // One pass with the frame's unscaled dt.
    void update(float dt);

    // Passes begun so far.
    uint64_t getPassCount() const { return m_pass; }
    // Live timers over all targets (tests, benchmarks).
    size_t timerCount() const;

    // What one live timer has counted, read-only (state hashes and dumps).
    struct TimerState {
        double elapsed = 0;
        float interval = 0;
        float delay = 0;
        unsigned repeat = 0;
        unsigned timesRun = 0;
        bool inDelay = false;
        const std::string* key = nullptr; // keyed callbacks; null for member functions
    };
    // Calls `visit` for each live timer of `target`, in order of scheduling.
    void visitTimers(const SchedulerTarget* target,
                     const std::function<void(const TimerState&)>& visit) const;

private:
    struct Timer;
    struct TargetEntry;
    struct UpdateEntry;

    TargetEntry* findEntry(const SchedulerTarget* target) const;
    TargetEntry* findOrCreateEntry(SchedulerTarget* target, bool paused);
    UpdateEntry* findUpdate(const SchedulerTarget* target) const;
    void indexUpdate(SchedulerTarget* target, UpdateEntry* u);
    void unindexUpdate(SchedulerTarget* target);
    std::unique_ptr<Timer> newTimer();
    // Erases the dead timers of one target, keeping their storage for the next ones.
    void dropDeadTimers(TargetEntry* entry);
    Timer* findTimer(const TargetEntry* entry, SEL_SCHEDULE selector, const std::string* key) const;
    void addTimer(SchedulerTarget* target, std::unique_ptr<Timer> timer, bool paused);
    void removeTimer(TargetEntry* entry, Timer* timer);
    // Drops the dead timers of one target outside a pass.
    void settle(TargetEntry* entry);
    // Takes a target with no timers left out of the index (its entry is swept later).
    void detach(TargetEntry* entry);
    // Lists a target that lost a timer for the next compaction.
    void markDirty(TargetEntry* entry);
    void runTimer(TargetEntry* entry, Timer* timer, float dt);
    void compact();
    void compactUpdates();
    void dropTarget(RefPtr<SchedulerTarget>& target);

    std::vector<std::unique_ptr<TargetEntry>> m_entries; // in order of creation
    // Targets whose slot another scheduler holds; the rest are found through the target.
    EntryIndex<TargetEntry> m_index;
    std::vector<TargetEntry*> m_dirty; // targets with dead timers, for the next compaction
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;        // sorted by priority, stable
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates; // added during a pass
    EntryIndex<UpdateEntry> m_updateIndex; // as m_index
    // Swept entries and timers kept for reuse: bullets and effects schedule and drop
    // one-shot timers by the hundred every frame.
    std::vector<std::unique_ptr<TargetEntry>> m_spareEntries;
    std::vector<std::unique_ptr<Timer>> m_spareTimers;
    FramePass* m_actionPass = nullptr;
    float m_timeScale = 1.0f;
    uint64_t m_pass = 0;
    uint64_t m_frame = 0; // the frame in progress, or the last one between frames
    bool m_frameBegun = false;
    bool m_inPass = false;
    bool m_needsCompact = false;
    bool m_sweepAll = false; // every timer died at once: visit every target
    bool m_hasDead = false;  // detached entries wait in m_entries for the next sweep
    bool m_updatesDirty = false; // a dead entry waits in m_updates
};

} // namespace eng
