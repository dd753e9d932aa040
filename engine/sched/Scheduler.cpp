/*
 * Drives the per-frame updates and interval timers of targets. One pass calls the update entries
 * by rising priority, then the timers that are due, then compacts, then runs the action pass.
 * During a pass removals only mark things dead and new update entries are queued, so pointers held
 * by the loops stay valid; compact clears up afterwards. An entry holds a reference to its target,
 * and slots inside the target lead back to the entry, so index and entry must change together.
 */
#include "engine/sched/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace eng {

// One scheduled function of a target. A set callback makes it a keyed timer, otherwise selector is
// called on the target; findTimer, runTimer and visitTimers tell the two kinds apart by callback.
struct Scheduler::Timer {
    // What every pass reads first, in one cache line: ten thousand bullets each wait on a
    // timer that fires once.
    double elapsed = 0;
    uint64_t firstFrame = 0; // the first frame that may count this timer
    float interval = 0;
    float delay = 0;
    // While true, elapsed counts towards delay instead of interval. The first call comes when the
    // delay ends, not an interval later.
    bool inDelay = false;
    bool dead = false;
    // Calls after the first: 0 fires once, 2 fires three times.
    unsigned repeat = kRepeatForever;
    unsigned timesRun = 0;
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> callback;
    std::string key;
};

// The timers of one target, with the reference that keeps the target alive meanwhile. Timers sit
// behind unique_ptr, so a Timer* stays valid when a callback adds timers and the vector grows. A
// dead entry has left the index and waits for the sweep in compact.
struct Scheduler::TargetEntry {
    RefPtr<SchedulerTarget> target;
    std::vector<std::unique_ptr<Timer>> timers;
    bool paused = false;
    bool dead = false;
    bool dirty = false; // listed in m_dirty
};

// The update call of one target. At most one entry per target is alive and indexed; a dead one may
// still sit in a list beside its replacement.
struct Scheduler::UpdateEntry {
    RefPtr<SchedulerTarget> target;
    int priority = 0;
    bool paused = false;
    bool dead = false;
    uint64_t firstFrame = 0;
};

namespace {
constexpr size_t kMaxSpare = 4096;
} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Targets may outlive the scheduler: leave no slot pointing at it.
    for (auto& e : m_entries)
        if (!e->dead && e->target) m_index.remove(this, e->target->m_timerSlot, e->target.get());
    // Dead entries left the index when they were marked, and the target's slot may now belong to a
    // living replacement, so they are skipped.
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& u : *list)
            if (!u->dead && u->target) unindexUpdate(u->target.get());
}

void Scheduler::setTimeScale(float scale) {
    m_timeScale = scale < 0 ? 0.0f : scale;
}

Scheduler::TargetEntry* Scheduler::findEntry(const SchedulerTarget* target) const {
    return target ? m_index.find(this, target->m_timerSlot, target) : nullptr;
}

Scheduler::TargetEntry* Scheduler::findOrCreateEntry(SchedulerTarget* target, bool paused) {
    if (TargetEntry* e = findEntry(target)) return e;
    std::unique_ptr<TargetEntry> entry;
    if (m_spareEntries.empty()) {
        entry = std::make_unique<TargetEntry>();
    } else {
        entry = std::move(m_spareEntries.back());
        m_spareEntries.pop_back();
        // The flags are left from the last use. The timer list is empty already, since detach is
        // called only on entries without timers.
        entry->dead = false;
        entry->dirty = false;
    }
    entry->target = target;
    entry->paused = paused;
    TargetEntry* raw = entry.get();
    m_entries.push_back(std::move(entry));
    m_index.add(this, target->m_timerSlot, target, raw);
    return raw;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const SchedulerTarget* target) const {
    return target ? m_updateIndex.find(this, target->m_updateSlot, target) : nullptr;
}

void Scheduler::indexUpdate(SchedulerTarget* target, UpdateEntry* u) {
    m_updateIndex.add(this, target->m_updateSlot, target, u);
}

void Scheduler::unindexUpdate(SchedulerTarget* target) {
    m_updateIndex.remove(this, target->m_updateSlot, target);
}

std::unique_ptr<Scheduler::Timer> Scheduler::newTimer() {
    if (m_spareTimers.empty()) return std::make_unique<Timer>();
    std::unique_ptr<Timer> t = std::move(m_spareTimers.back());
    m_spareTimers.pop_back();
    return t;
}

// Moves the living timers to the front in their old order ([A, dead, C] becomes [A, C, dead]),
// then recycles the rest. Must not run during a pass, when update and runTimer may still hold
// pointers to dead timers.
void Scheduler::dropDeadTimers(TargetEntry* entry) {
    auto& ts = entry->timers;
    size_t kept = 0;
    for (size_t i = 0; i < ts.size(); ++i) {
        if (!ts[i]->dead) {
            if (kept != i) std::swap(ts[kept], ts[i]);
            ++kept;
        }
    }
    for (size_t i = kept; i < ts.size(); ++i) {
        std::unique_ptr<Timer>& t = ts[i];
        // The callback's captures go now, as they did when a timer was freed here.
        t->callback = nullptr;
        // With the spare list full, the timer stays in ts and the resize below frees it.
        if (m_spareTimers.size() >= kMaxSpare) continue;
        std::string key = std::move(t->key); // keeps its buffer for the next key
        key.clear();
        *t = Timer();
        t->key = std::move(key);
        m_spareTimers.push_back(std::move(t));
    }
    ts.resize(kept);
}

// A key selects among callback timers, a null key among selector timers. Dead timers are passed
// over, so a function whose timer just ended can be scheduled anew.
Scheduler::Timer* Scheduler::findTimer(const TargetEntry* entry, SEL_SCHEDULE selector,
                                       const std::string* key) const {
    if (!entry) return nullptr;
    for (const auto& t : entry->timers) {
        if (t->dead) continue;
        if (key ? (t->callback && t->key == *key) : (!t->callback && t->selector == selector)) return t.get();
    }
    return nullptr;
}

void Scheduler::addTimer(SchedulerTarget* target, std::unique_ptr<Timer> timer, bool paused) {
    TargetEntry* entry = findOrCreateEntry(target, paused);
    // A timer added in frame 10 first counts in frame 11, wherever in the pass it was added.
    timer->firstFrame = m_frame + 1;
    timer->inDelay = timer->delay > 0;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, SchedulerTarget* target, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!target || !selector) {
        LogError("Scheduler: schedule without a target or function");
        return;
    }
    // An existing timer takes only the new interval; its elapsed time, repeat, delay and pause
    // state stay.
    if (Timer* existing = findTimer(findEntry(target), selector, nullptr)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto timer = newTimer();
    timer->selector = selector;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    addTimer(target, std::move(timer), paused);
}

void Scheduler::schedule(std::function<void(float)> callback, SchedulerTarget* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!target || !callback) {
        LogError("Scheduler: schedule '%s' without a target or callback", key.c_str());
        return;
    }
    if (Timer* existing = findTimer(findEntry(target), nullptr, &key)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto timer = newTimer();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    addTimer(target, std::move(timer), paused);
}

// During a pass the timer is only marked, so runTimer can go on using it. Outside a pass settle
// may recycle it at once, so timer must not be used after this call.
void Scheduler::removeTimer(TargetEntry* entry, Timer* timer) {
    timer->dead = true;
    m_needsCompact = true;
    markDirty(entry);
    settle(entry);
}

void Scheduler::markDirty(TargetEntry* entry) {
    if (entry->dirty) return;
    entry->dirty = true;
    m_dirty.push_back(entry);
}

void Scheduler::settle(TargetEntry* entry) {
    if (m_inPass || entry->dead) return;
    // Outside a pass only this target is tidied; the target list is swept once, at the end
    // of the next pass, so a thousand nodes removed by actions cost a thousand, not a
    // million. The entry leaves the index now, exactly as if the list had been compacted.
    dropDeadTimers(entry);
    if (entry->timers.empty()) detach(entry);
}

void Scheduler::detach(TargetEntry* entry) {
    entry->dead = true;
    m_needsCompact = true;
    m_hasDead = true;
    SchedulerTarget* target = entry->target.get();
    // The index needs the target's slot, so this comes before the target is let go. From here on,
    // scheduling the target creates a new entry.
    m_index.remove(this, target->m_timerSlot, target);
    dropTarget(entry->target);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, SchedulerTarget* target) {
    TargetEntry* entry = findEntry(target);
    if (Timer* t = findTimer(entry, selector, nullptr)) removeTimer(entry, t);
}

void Scheduler::unschedule(const std::string& key, SchedulerTarget* target) {
    TargetEntry* entry = findEntry(target);
    if (Timer* t = findTimer(entry, nullptr, &key)) removeTimer(entry, t);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const SchedulerTarget* target) const {
    return findTimer(findEntry(target), selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const SchedulerTarget* target) const {
    return findTimer(findEntry(target), nullptr, &key) != nullptr;
}

void Scheduler::scheduleUpdate(SchedulerTarget* target, int priority, bool paused) {
    if (!target) return;
    if (UpdateEntry* old = findUpdate(target)) {
        // The same priority changes nothing, not even the pause state.
        if (old->priority == priority) return;
        // A new priority re-sorts it: drop the old slot and add a fresh one.
        old->dead = true;
        m_updatesDirty = true;
        unindexUpdate(target);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    // The pause state of the target's timers wins over the argument, so the update of a paused
    // target starts paused too.
    if (TargetEntry* e = findEntry(target)) entry->paused = e->paused;
    entry->firstFrame = m_frame + 1;
    indexUpdate(target, entry.get());
    // Queued, because inserting into m_updates would shift the entries under a running pass.
    m_pendingUpdates.push_back(std::move(entry));
    if (!m_inPass) compactUpdates();
}

void Scheduler::unscheduleUpdate(SchedulerTarget* target) {
    UpdateEntry* u = findUpdate(target);
    if (!u) return;
    u->dead = true;
    unindexUpdate(target);
    m_updatesDirty = true;
    if (!m_inPass) compactUpdates();
}

bool Scheduler::isUpdateScheduled(const SchedulerTarget* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(SchedulerTarget* target) {
    if (TargetEntry* entry = findEntry(target)) {
        for (auto& t : entry->timers)
            t->dead = true;
        m_needsCompact = true;
        markDirty(entry);
        settle(entry);
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    for (auto& e : m_entries)
        for (auto& t : e->timers)
            t->dead = true;
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& u : *list) {
            if (!u->dead) unindexUpdate(u->target.get());
            u->dead = true;
        }
    m_updateIndex.clear();
    m_needsCompact = true;
    // The timers were marked without markDirty, so compact has to visit every entry.
    m_sweepAll = true;
    m_updatesDirty = true;
    if (!m_inPass) compact();
}

// Timers and update both stop, and timers keep their elapsed time. A target with nothing scheduled
// has no entry, so the pause is not remembered for it.
void Scheduler::pauseTarget(SchedulerTarget* target) {
    if (TargetEntry* e = findEntry(target)) e->paused = true;
    if (UpdateEntry* u = findUpdate(target)) u->paused = true;
}

void Scheduler::resumeTarget(SchedulerTarget* target) {
    if (TargetEntry* e = findEntry(target)) e->paused = false;
    if (UpdateEntry* u = findUpdate(target)) u->paused = false;
}

bool Scheduler::isTargetPaused(const SchedulerTarget* target) const {
    if (TargetEntry* e = findEntry(target)) return e->paused;
    UpdateEntry* u = findUpdate(target);
    return u && u->paused;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        for (const auto& t : e->timers)
            n += t->dead ? 0 : 1;
    return n;
}

// visit must not schedule or unschedule on this target, which could change the list being walked.
// The key pointer refers to the timer's own string and lasts no longer than that.
void Scheduler::visitTimers(const SchedulerTarget* target,
                            const std::function<void(const TimerState&)>& visit) const {
    const TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (const auto& t : entry->timers) {
        if (t->dead) continue;
        TimerState state;
        state.elapsed = t->elapsed;
        state.interval = t->interval;
        state.delay = t->delay;
        state.repeat = t->repeat;
        state.timesRun = t->timesRun;
        state.inDelay = t->inDelay;
        state.key = t->callback ? &t->key : nullptr;
        visit(state);
    }
}

void Scheduler::dropTarget(RefPtr<SchedulerTarget>& target) {
    // Released at the end of the frame, never inside whatever unscheduled it.
    if (SchedulerTarget* n = target.get()) {
        // With a count of 1, retain makes 2, the reset below 1, and the pool's later release 0, so
        // the destructor runs there.
        n->retain();
        n->autorelease();
    }
    target.reset();
}

void Scheduler::compact() {
    if (m_needsCompact) {
        m_needsCompact = false;
        auto sweep = [this](TargetEntry* e) {
            e->dirty = false;
            if (e->dead) return;
            dropDeadTimers(e);
            if (e->timers.empty()) detach(e);
        };
        // Only the targets that lost a timer since the last compaction, unless all did.
        if (m_sweepAll) {
            for (auto& e : m_entries)
                sweep(e.get());
        } else {
            // By index, because freeing a callback's captures can run destructors that unschedule
            // timers and so append to m_dirty.
            for (size_t i = 0; i < m_dirty.size(); ++i)
                sweep(m_dirty[i]);
        }
        m_dirty.clear();
        m_sweepAll = false;
        m_needsCompact = false;
        if (m_hasDead) {
            m_hasDead = false;
            // m_dirty is cleared before this, so it keeps no pointer to an entry that is freed or
            // reused here.
            SweepDeadEntries(m_entries, m_spareEntries, kMaxSpare);
        }
    }
    compactUpdates();
}

void Scheduler::compactUpdates() {
    if (!m_updatesDirty && m_pendingUpdates.empty()) return;
    m_updatesDirty = false;
    for (auto it = m_updates.begin(); it != m_updates.end();) {
        if ((*it)->dead) {
            dropTarget((*it)->target);
            it = m_updates.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : m_pendingUpdates) {
        if (p->dead) {
            dropTarget(p->target);
            continue;
        }
        // Lower priorities run first, and a new entry goes behind its equals: with 0, 0, 5 in the
        // list, another 0 is inserted at index 2.
        auto pos = std::upper_bound(
            m_updates.begin(), m_updates.end(), p->priority,
            [](int prio, const std::unique_ptr<UpdateEntry>& u) { return prio < u->priority; });
        m_updates.insert(pos, std::move(p));
    }
    m_pendingUpdates.clear();
}

void Scheduler::runTimer(TargetEntry* entry, Timer* timer, float dt) {
    timer->elapsed += dt;
    double due = timer->inDelay ? timer->delay : timer->interval;
    if (timer->elapsed + kTimeEpsilon < due) return;
    // The call gets the whole time since the last one, and the excess is not carried over: with
    // interval 0.5, elapsed 0.48 and dt 0.05 it gets 0.53, and counting starts again from 0.
    float callDt = static_cast<float>(timer->elapsed);
    timer->elapsed = 0;
    timer->inDelay = false;
    ++timer->timesRun;
    bool last = timer->repeat != kRepeatForever && timer->timesRun > timer->repeat;
    if (last) removeTimer(entry, timer); // before the call, so the callback may schedule it anew
    // The entry holds its target through the pass: entries are dropped only after it.
    SchedulerTarget* target = entry->target.get();
    if (timer->callback) {
        // Copy: the callback may unschedule (and so free the capture of) its own timer later in the pass.
        auto fn = timer->callback;
        fn(callDt);
    } else {
        (target->*(timer->selector))(callDt);
    }
}

// May be called ahead of update to open the frame early; m_frameBegun then keeps update from
// counting it twice. A timer scheduled in between waits for the next frame.
void Scheduler::beginFrame() {
    ++m_frame;
    m_frameBegun = true;
    if (m_actionPass) m_actionPass->beginFrame();
}

void Scheduler::update(float dt) {
    if (!m_frameBegun) beginFrame();
    m_frameBegun = false;
    ++m_pass;
    m_inPass = true;
    float scaled = dt * m_timeScale;

    // Additions go to m_pendingUpdates, so this list keeps its length and order. dead and paused
    // are read at each turn, so one update can stop a later one in the same pass.
    size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = m_updates[i].get();
        if (u->dead || u->paused || u->firstFrame > m_frame) continue;
        u->target->update(scaled); // held by its entry through the pass
    }

    // Callbacks may append entries, but their timers cannot count before the next frame, so the
    // length is taken once. m_entries is indexed afresh each round because growth can move its
    // storage.
    size_t entryCount = m_entries.size();
    for (size_t i = 0; i < entryCount; ++i) {
        // As in the action pass: fetch the coming targets' entries, timers and nodes ahead.
        // Most timers only count this frame, so the target waits until one fires.
        if (i + 12 < entryCount) __builtin_prefetch(m_entries[i + 12].get());
        if (i + 8 < entryCount) __builtin_prefetch(m_entries[i + 8]->timers.data());
        if (i + 4 < entryCount)
            for (const auto& t : m_entries[i + 4]->timers)
                __builtin_prefetch(t.get());
        TargetEntry* entry = m_entries[i].get();
        if (entry->dead) continue;
        size_t timerCount = entry->timers.size();
        for (size_t j = 0; j < timerCount; ++j) {
            // Checked before each timer, since the one just called may have paused its own target.
            if (entry->paused) break;
            Timer* t = entry->timers[j].get();
            if (t->dead || t->firstFrame > m_frame) continue;
            // Most timers only count this frame (runTimer's first steps, here without the call).
            const double elapsed = t->elapsed + scaled;
            // The sum is stored only when nothing fires: runTimer adds scaled itself, so storing
            // it first would count the frame twice.
            if (elapsed + kTimeEpsilon < (t->inDelay ? t->delay : t->interval)) {
                t->elapsed = elapsed;
                continue;
            }
            runTimer(entry, t, scaled);
        }
    }
    m_inPass = false;
    compact();

    // Runs with m_inPass off, so what an action unschedules is settled at once for its target,
    // while the dead timer entries wait in the list for the next compact.
    if (m_actionPass) m_actionPass->update(scaled);
}

} // namespace eng
