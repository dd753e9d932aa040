/*
 * Eases both ends of an inner action with two half-size power curves.
 */
#include "engine/actions/EaseInOut.h"

#include "engine/base/Log.h"

#include <cmath>

namespace eng {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    if (!inner) {
        LogError("EaseInOut: no action");
        return nullptr;
    }
    return createAutoreleased<EaseInOut>(inner, rate);
}
EaseInOut* EaseInOut::clone() const {
    return create(m_inner->clone(), m_rate);
}
ActionEase* EaseInOut::reverse() const {
    // The curve is symmetric about t = 0.5, so only the inner action is reversed.
    return EaseInOut::create(m_inner->reverse(), m_rate);
}
float EaseInOut::ease(float t) const {
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? 0.5f * std::pow(2.0f * t, m_rate) : 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, m_rate);
}

} // namespace eng
