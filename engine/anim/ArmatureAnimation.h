#pragma once
// The clock of one armature: which animation plays, where it is, how fast.

#include "engine/anim/ArmatureData.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movementId)>;

    explicit ArmatureAnimation(Armature* owner) : m_owner(owner) {}

    // Start an animation from its beginning; it loops as authored. False (logged)
    // when the armature has no such animation. The extra arguments of the common
    // API (blend durations, loop override) are accepted and ignored, except
    // loop: 0 forces a single play, 1 forces looping, -1 keeps the authored flag.
    bool playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1);
    bool play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1);
    // Freezes the current pose; play starts again.
    void stop();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }

    void setSpeedScale(float scale) { m_speed = scale < 0 ? 0 : scale; }
    float getSpeedScale() const { return m_speed; }

    bool isPlaying() const { return m_index >= 0 && !m_stopped && !m_paused && !m_complete; }
    bool isComplete() const { return m_complete; }
    int getCurrentMovementIndex() const { return m_index; }
    std::string getCurrentMovementID() const;
    // Seconds into the current loop.
    float getCurrentTime() const { return m_time; }
    int getMovementCount() const;

    void setMovementEventCallFunc(MovementCallback cb) { m_callback = std::move(cb); }

    // Advances by the scheduler's scaled dt (the armature calls it every frame).
    void update(float dt);
    // The animation being played, or nullptr.
    const ArmatureAnimationData* current() const;

private:
    void fire(MovementEventType type);

    Armature* m_owner;
    int m_index = -1;
    bool m_loop = true;
    float m_time = 0;
    float m_speed = 1;
    bool m_stopped = false, m_paused = false, m_complete = false;
    MovementCallback m_callback;
};

} // namespace eng
