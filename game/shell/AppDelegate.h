#pragma once
// The game's application object: launch, background and foreground.

#include "engine/app/Application.h"

class AppDelegate : public eng::Application {
public:
    // startLevel < 0: the menus first; 0 to 32: straight into that battle
    // (development and the autoplayer).
    explicit AppDelegate(int startLevel = -1) : m_nStartLevel(startLevel) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    int m_nStartLevel;
};
