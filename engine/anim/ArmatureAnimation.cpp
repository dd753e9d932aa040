/*
 * Keeps the clock of an armature: which animation plays, how far it has got and whether it is
 * running. play resolves a name and hands over to playByIndex, which resets the state; update
 * advances the time and wraps or ends it. Both refresh the owner's pose before they fire an event,
 * so the callback finds a pose that matches it.
 */
#include "engine/anim/ArmatureAnimation.h"

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"

#include <cmath>

namespace eng {

const ArmatureAnimationData* ArmatureAnimation::current() const {
    const ArmatureData* d = m_owner->getArmatureData();
    // Checked on each call, since the owner's definition may be absent or have fewer animations
    // than m_index expects.
    if (!d || m_index < 0 || m_index >= static_cast<int>(d->animations.size())) return nullptr;
    return &d->animations[m_index];
}

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* d = m_owner->getArmatureData();
    return d ? static_cast<int>(d->animations.size()) : 0;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
    const ArmatureAnimationData* a = current();
    return a ? a->name : std::string();
}

bool ArmatureAnimation::playByIndex(int index, int, int, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        LogError("armature '%s': no animation %d", m_owner->getArmatureName().c_str(), index);
        return false;
    }
    m_index = index;
    // A negative loop takes the animation's own setting, 0 plays once and a positive value
    // repeats. m_index must be set already, because current() reads it.
    m_loop = loop < 0 ? current()->loop : loop > 0;
    m_time = 0;
    m_stopped = m_paused = m_complete = false;
    m_owner->updatePose();
    fire(MovementEventType::Start);
    return true;
}

bool ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop) {
    const ArmatureData* d = m_owner->getArmatureData();
    int index = d ? d->animationIndex(name) : -1;
    if (index < 0) {
        LogError("armature '%s': no animation '%s'", m_owner->getArmatureName().c_str(), name.c_str());
        return false;
    }
    return playByIndex(index, durationTo, durationTween, loop);
}

void ArmatureAnimation::stop() {
    // Time and index stay as they are, so the armature freezes in its present pose until something
    // is played.
    m_stopped = true;
}

void ArmatureAnimation::fire(MovementEventType type) {
    if (!m_callback) return;
    // The callback may play another animation or remove the armature; keep it
    // alive and read nothing of ours afterwards.
    RefPtr<Armature> hold(m_owner);
    // Calls a copy, so a callback that installs another one does not destroy the function being
    // run.
    MovementCallback cb = m_callback;
    cb(m_owner, type, getCurrentMovementID());
}

void ArmatureAnimation::update(float dt) {
    const ArmatureAnimationData* a = current();
    if (!a || m_stopped || m_paused || m_complete) return;
    m_time += dt * m_speed;
    // Handled apart to keep a zero duration out of the division below. Time stays at 0; a looping
    // animation goes on without LoopComplete events, any other completes at once.
    if (a->duration <= 0) {
        m_time = 0;
        if (!m_loop) {
            m_complete = true;
            m_owner->updatePose();
            fire(MovementEventType::Complete);
            return;
        }
    } else if (m_time >= a->duration) {
        if (m_loop) {
            // A tiny duration read from a file must not overflow the count.
            const float laps = m_time / a->duration;
            // With a duration of 0.5 and a time of 1.2, laps is 2.4: two LoopComplete events, and
            // the time wraps to 0.2.
            int wraps = laps < 1000.0f ? static_cast<int>(laps) : 1000;
            m_time = std::fmod(m_time, a->duration);
            m_owner->updatePose();
            for (int i = 0; i < wraps && m_index >= 0; ++i)
                fire(MovementEventType::LoopComplete);
            return;
        }
        // Pins the time to the end, so the final pose does not depend on the frame rate.
        // m_complete is set before the event, so a callback that plays something new can clear it.
        m_time = a->duration;
        m_complete = true;
        m_owner->updatePose();
        fire(MovementEventType::Complete);
        return;
    }
    m_owner->updatePose();
}

} // namespace eng
