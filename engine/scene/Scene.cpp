/*
 * Creates the scene root, sized from SceneServices' window size when constructed.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneServices.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

Scene::Scene() {
    setContentSize(SceneServices::get().getWinSize());
}

} // namespace eng
