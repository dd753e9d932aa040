/*
 * Eases both ends of an inner action along half a cosine wave.
 */
#include "engine/actions/EaseSineInOut.h"

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

#include <cmath>

namespace eng {

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
    if (!inner) {
        LogError("EaseSineInOut: no action");
        return nullptr;
    }
    return createAutoreleased<EaseSineInOut>(inner);
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseSineInOut::reverse() const {
    // The curve is its own time mirror, so the same ease wraps the reversed inner action.
    return EaseSineInOut::create(m_inner->reverse());
}
float EaseSineInOut::ease(float t) const {
    // t = 0.25 gives about 0.146 and t = 0.75 about 0.854.
    return 0.5f * (1.0f - std::cos(t * kPi));
}

} // namespace eng
