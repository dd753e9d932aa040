/*
 * Runs the showcase scene as the host's application, at a 480 x 800 design size and 60 steps a
 * second. Going to the background stops the animation and pauses music and effects; coming back
 * must undo all three, or the scene would return frozen or silent.
 */
#include "review/ShowcaseApp.h"

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "review/ShowcaseScene.h"

namespace review {

bool ShowcaseApp::applicationDidFinishLaunching() {
    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(480, 800);
    d->setAnimationInterval(1.0 / 60.0);
    ShowcaseScene* scene = ShowcaseScene::create();
    if (!scene) return false;
    d->runWithScene(scene);
    return true;
}

void ShowcaseApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::instance().pauseBackgroundMusic();
    eng::AudioEngine::instance().pauseAllEffects();
}

void ShowcaseApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::instance().resumeBackgroundMusic();
    eng::AudioEngine::instance().resumeAllEffects();
}

} // namespace review
