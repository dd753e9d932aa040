/*
 * Slows an inner action towards its end along a quarter sine wave.
 */
#include "engine/actions/EaseSineOut.h"

#include "engine/actions/EaseSineIn.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

#include <cmath>

namespace eng {

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    if (!inner) {
        LogError("EaseSineOut: no action");
        return nullptr;
    }
    return createAutoreleased<EaseSineOut>(inner);
}
EaseSineOut* EaseSineOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseSineOut::reverse() const {
    // Backwards, the slow end comes first, so the reversed inner action gets an EaseSineIn.
    return EaseSineIn::create(m_inner->reverse());
}
float EaseSineOut::ease(float t) const {
    // At t = 0.5 this is sin(pi / 4), about 0.707.
    return std::sin(t * kPi * 0.5f);
}

} // namespace eng
