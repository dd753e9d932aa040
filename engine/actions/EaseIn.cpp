/*
 * Bends an inner action's time with a power curve and mirrors itself through EaseOut.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/EaseOut.h"
#include "engine/base/Log.h"

#include <cmath>

namespace eng {

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    if (!inner) {
        LogError("EaseIn: no action");
        return nullptr;
    }
    return createAutoreleased<EaseIn>(inner, rate);
}
EaseIn* EaseIn::clone() const {
    // Clones the inner action too, since its running state cannot be shared.
    return create(m_inner->clone(), m_rate);
}
ActionEase* EaseIn::reverse() const {
    return EaseOut::create(m_inner->reverse(), m_rate);
}
float EaseIn::ease(float t) const {
    // With rate 2, t = 0.5 gives 0.25.
    return std::pow(t, m_rate);
}

} // namespace eng
