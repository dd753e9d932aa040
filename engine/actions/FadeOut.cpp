/*
 * Builds fades to opacity 0.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"

namespace eng {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
    return create(m_duration);
}
ActionInterval* FadeOut::reverse() const {
    // Fades to 255, not to the opacity this fade started from.
    return FadeIn::create(m_duration);
}

} // namespace eng
