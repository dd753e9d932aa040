/*
 * Points the global accessor at the most recently constructed application, without owning it.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    if (g_application) LogError("Application: a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // A replaced object must not unregister its successor.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

} // namespace eng
