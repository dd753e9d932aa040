#include "engine/scene/SceneServices.h"

#include "engine/base/Log.h"

#include <cstdlib>

namespace eng {

namespace {
SceneServices& (*s_provider)() = nullptr;
} // namespace

SceneServices* SceneServices::s_current = nullptr;

void SceneServices::setProvider(SceneServices& (*provider)()) {
    s_provider = provider;
    s_current = nullptr;
}

SceneServices& SceneServices::provided() {
    if (!s_provider) {
        // Only a program that makes nodes and never links the Director gets here.
        LogError("SceneServices: nothing provides the scene graph's services (no Director)");
        std::abort();
    }
    s_current = &s_provider();
    return *s_current;
}

} // namespace eng
