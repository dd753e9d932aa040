#pragma once
// The engine showcase: what the host runs until the game's shell plugs in its
// own application (and with --showcase afterwards).

#include "engine/app/Application.h"

namespace review {

class ShowcaseApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace review
