#pragma once
// What a Scheduler drives: a counted object with a per-frame update, carrying the
// slots where the scheduler keeps its entries (so finding them needs no hash).
// Node derives from it; the scheduler needs nothing else of the scene graph.

#include "engine/base/EntryIndex.h"
#include "engine/base/Ref.h"

namespace eng {

class SchedulerTarget : public Ref {
public:
    // Called every pass while the target's update is scheduled.
    virtual void update(float dt) = 0;

protected:
    SchedulerTarget() = default;

private:
    friend class Scheduler;
    EntrySlot m_timerSlot;
    EntrySlot m_updateSlot;
};

// A timer's member function, on the target or any class derived from it.
using SEL_SCHEDULE = void (SchedulerTarget::*)(float);

} // namespace eng
