#include "platform/desktop/AppFactory.h"

#include "platform/desktop/ShowcaseApp.h"

// The game's shell replaces this body with its own application class.
std::unique_ptr<eng::Application> CreateSquadlineApplication() {
    return CreateShowcaseApplication();
}

std::unique_ptr<eng::Application> CreateShowcaseApplication() {
    return std::make_unique<host::ShowcaseApp>();
}
