/*
 * Creates scenes that take the Director's window size once, at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

Scene::Scene() {
    setContentSize(Director::getInstance()->getWinSize());
}

} // namespace eng
