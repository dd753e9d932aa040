/*
 * Each touch phase is passed to the callback set for it; an empty one is skipped, because calling
 * an empty std::function throws std::bad_function_call.
 */
#include "engine/input/TouchListener.h"

namespace eng {

TouchListener* TouchListener::create() {
    return createAutoreleased<TouchListener>();
}

bool TouchListener::onTouchBegan(const Touch& touch) {
    return began ? began(touch) : false;
}

void TouchListener::onTouchMoved(const Touch& touch) {
    if (moved) moved(touch);
}

void TouchListener::onTouchEnded(const Touch& touch) {
    if (ended) ended(touch);
}

void TouchListener::onTouchCancelled(const Touch& touch) {
    if (cancelled) cancelled(touch);
}

} // namespace eng
