/*
 * Ties a layer's touch and key handlers to its time in a running scene. The setters record what is
 * wanted; the register and unregister helpers act on it, each guarded by a flag so that repeated
 * calls do nothing. A setter reaches the dispatchers at once only while the layer runs or is
 * registered; otherwise onEnter picks the settings up, and onExit takes the handlers off again.
 */
#include "engine/scene/Layer.h"

#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/SceneServices.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

Layer::Layer() {
    setContentSize(SceneServices::get().getWinSize());
}

// While registered the dispatchers keep the layer alive, so it is never destroyed registered.
Layer::~Layer() = default;

void Layer::registerTouch() {
    if (m_touchRegistered) return;
    TouchDispatcher& dispatcher = SceneServices::get().getTouchDispatcher();
    // Keeps the dispatcher's answer: after a refusal the layer counts as unregistered, so
    // unregisterTouch does nothing and a later call may try again.
    m_touchRegistered = m_watchesTouches
                            ? dispatcher.addWatchingHandler(this)
                            : dispatcher.addTargetedHandler(this, m_touchPriority, m_swallowsTouches);
}

void Layer::unregisterTouch() {
    if (!m_touchRegistered) return;
    m_touchRegistered = false;
    SceneServices::get().getTouchDispatcher().removeHandler(this);
    onTouchUnregistered();
}

void Layer::registerKeys() {
    if (m_keysRegistered) return;
    m_keysRegistered = SceneServices::get().getKeyDispatcher().addHandler(this);
}

void Layer::unregisterKeys() {
    if (!m_keysRegistered) return;
    m_keysRegistered = false;
    SceneServices::get().getKeyDispatcher().removeHandler(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    if (m_touchRegistered) SceneServices::get().getTouchDispatcher().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    if (m_touchRegistered) {
        // The flag is part of the registration: register again.
        unregisterTouch();
        registerTouch();
    }
}

// As with swallowing, a change made while registered goes through unregisterTouch, so
// onTouchUnregistered runs and a touch claimed earlier is dropped.
void Layer::setWatchesAllTouches(bool watches) {
    if (m_watchesTouches == watches) return;
    m_watchesTouches = watches;
    if (m_touchRegistered) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerKeys();
    else
        unregisterKeys();
}

void Layer::onEnter() {
    // Node::onEnter enters the children, so registering before it puts a parent layer on the
    // dispatchers ahead of its child layers.
    if (m_touchEnabled) registerTouch();
    if (m_keypadEnabled) registerKeys();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouch();
    unregisterKeys();
    Node::onExit();
}

// Claims nothing by default; a subclass has to override this to receive the rest of a touch.
bool Layer::onTouchBegan(const Touch&) {
    return false;
}

} // namespace eng
