/*
 * Slows an inner action towards its end and mirrors itself through EaseIn.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/EaseIn.h"
#include "engine/base/Log.h"

#include <cmath>

namespace eng {

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    if (!inner) {
        LogError("EaseOut: no action");
        return nullptr;
    }
    return createAutoreleased<EaseOut>(inner, rate);
}
EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}
ActionEase* EaseOut::reverse() const {
    // Played backwards, the slow end becomes a slow start, hence EaseIn at the same rate.
    return EaseIn::create(m_inner->reverse(), m_rate);
}
float EaseOut::ease(float t) const {
    // With rate 2, t = 0.5 gives 0.75.
    return 1.0f - std::pow(1.0f - t, m_rate);
}

} // namespace eng
