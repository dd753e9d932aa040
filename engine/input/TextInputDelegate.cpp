/*
 * Detaches a dying delegate from its dispatcher, which would otherwise keep a dangling pointer.
 */
#include "engine/input/TextInputDelegate.h"

#include "engine/input/TextInputDispatcher.h"

namespace eng {

TextInputDelegate::~TextInputDelegate() {
    if (m_dispatcher) m_dispatcher->detachAll();
}

} // namespace eng
