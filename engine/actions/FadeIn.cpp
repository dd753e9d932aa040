/*
 * Builds fades to opacity 255.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"

namespace eng {

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}
FadeIn* FadeIn::clone() const {
    return create(m_duration);
}
ActionInterval* FadeIn::reverse() const {
    // Fades to 0, not to the opacity this fade started from.
    return FadeOut::create(m_duration);
}

} // namespace eng
