/*
 * Starts an inner action slowly along a quarter cosine wave.
 */
#include "engine/actions/EaseSineIn.h"

#include "engine/actions/EaseSineOut.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

#include <cmath>

namespace eng {

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    if (!inner) {
        LogError("EaseSineIn: no action");
        return nullptr;
    }
    return createAutoreleased<EaseSineIn>(inner);
}
EaseSineIn* EaseSineIn::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseSineIn::reverse() const {
    // Backwards, the slow start comes last, so the reversed inner action gets an EaseSineOut.
    return EaseSineOut::create(m_inner->reverse());
}
float EaseSineIn::ease(float t) const {
    // At t = 0.5 this is 1 - cos(pi / 4), about 0.293.
    return 1.0f - std::cos(t * kPi * 0.5f);
}

} // namespace eng
