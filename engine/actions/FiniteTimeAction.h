#pragma once
// An action with a known duration: what Sequence, Spawn and Repeat compose.

#include "engine/actions/Action.h"

namespace eng {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    explicit FiniteTimeAction(float duration) : m_duration(duration < 0 ? 0.0f : duration) {}
    float m_duration;
};

} // namespace eng
