#include "engine/app/Director.h"

#include "engine/base/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

namespace {
// The scene graph reaches the Director through its services, from the first node on.
[[maybe_unused]] const bool s_providesSceneServices =
    (SceneServices::setProvider([]() -> SceneServices& { return *Director::getInstance(); }), true);
} // namespace

Director* Director::getInstance() {
    // Never destroyed: tearing scenes down during static destruction would run
    // node destructors against caches that may already be gone. Hosts call
    // end() and reset() before they exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director() {
    m_scheduler.setActionPass(&m_actionManager);
}

Director::~Director() {
    reset();
}

// --- scenes -------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        LogError("Director: runWithScene(nullptr)");
        return;
    }
    if (m_runningScene || m_nextScene) {
        replaceScene(scene);
        return;
    }
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        LogError("Director: replaceScene(nullptr)");
        return;
    }
    if (!m_runningScene && !m_nextScene) {
        runWithScene(scene);
        return;
    }
    // A later request in the same frame wins; the earlier one is simply dropped.
    m_nextScene = scene;
}

void Director::tearDownRunningScene() {
    RefPtr<Scene> old = std::move(m_runningScene);
    m_runningScene.reset();
    if (!old) return;
    if (old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    old->cleanup();
    // end() may run inside a handler of this very scene: the scene goes when the
    // pool drains (the scene switch drains it at once, a frame at its end).
    old->retain();
    old->autorelease();
}

void Director::applyPendingScene() {
    if (!m_nextScene) return;
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene.reset();
    tearDownRunningScene();
    // Timers and actions of the old scene handed their last references to the
    // pool; drain it so the old scene (and every singleton it owns) is gone
    // before the new scene enters. No callback is running at this point.
    AutoreleasePool::instance().drain();
    m_runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::end() {
    m_ended = true;
    m_nextScene.reset();
    tearDownRunningScene();
}

// --- frame ----------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        LogError("Director: animation interval %f refused", seconds);
        return;
    }
    m_interval = seconds;
}

int Director::addFrameStartHook(std::function<void()> hook) {
    int id = m_nextHookId++;
    m_frameStartHooks.emplace_back(id, std::move(hook));
    return id;
}

void Director::removeFrameStartHook(int id) {
    auto& h = m_frameStartHooks;
    h.erase(std::remove_if(h.begin(), h.end(), [id](const auto& p) { return p.first == id; }), h.end());
}

void Director::deliverInput() {
    // Events queued while delivering (a handler injecting input) wait for the next frame.
    // The two buffers trade places and keep their room: steady input allocates nothing.
    m_delivering.clear();
    m_delivering.swap(m_input);
    for (const InputEvent& ev : m_delivering) {
        switch (ev.kind) {
        case InputKind::Began:
            m_touch.touchBegan(ev.id, ev.point);
            break;
        case InputKind::Moved:
            m_touch.touchMoved(ev.id, ev.point);
            break;
        case InputKind::Ended:
            m_touch.touchEnded(ev.id, ev.point);
            break;
        case InputKind::Cancelled:
            m_touch.touchCancelled(ev.id, ev.point);
            break;
        case InputKind::Back:
            m_keys.dispatchBackKey();
            break;
        case InputKind::Menu:
            m_keys.dispatchMenuKey();
            break;
        case InputKind::Text:
            m_text.dispatchInsertText(ev.text);
            break;
        case InputKind::DeleteBackward:
            m_text.dispatchDeleteBackward();
            break;
        }
    }
}

void Director::step() {
    ++m_frames;
    // Timers and actions started anywhere in this frame count from the next one.
    m_scheduler.beginFrame();
    // Work other threads handed over runs before anything else of the frame.
    MainThreadQueue::instance().drain();
    // Copy: a hook may add or remove hooks.
    auto hooks = m_frameStartHooks;
    for (auto& [id, hook] : hooks)
        if (hook) hook();

    if (m_animating && !m_ended) {
        deliverInput();
        m_scheduler.update(static_cast<float>(m_interval));
        applyPendingScene();
        // Kept until the next step, for frames drawn between steps (screenshots).
        m_hoverTarget = m_hoverOn ? m_touch.hoverTarget(m_hoverPoint) : nullptr;
        if (m_drawHook) m_drawHook(m_runningScene.get());
    }
    AutoreleasePool::instance().drain();
}

void Director::setHoverPoint(Vec2 designPoint) {
    m_hoverOn = true;
    m_hoverPoint = designPoint;
}

void Director::clearHover() {
    m_hoverOn = false;
    m_hoverTarget = nullptr;
}

// --- design area ------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height) {
    if (!(width > 0) || !(height > 0)) {
        LogError("Director: design size %gx%g refused", width, height);
        return;
    }
    m_winSize = {width, height};
}

// --- input ----------------------------------------------------------------------

void Director::injectTouchBegan(int id, Vec2 p) {
    m_input.push_back({InputKind::Began, id, p, {}});
}
void Director::injectTouchMoved(int id, Vec2 p) {
    m_input.push_back({InputKind::Moved, id, p, {}});
}
void Director::injectTouchEnded(int id, Vec2 p) {
    m_input.push_back({InputKind::Ended, id, p, {}});
}
void Director::injectTouchCancelled(int id, Vec2 p) {
    m_input.push_back({InputKind::Cancelled, id, p, {}});
}
void Director::injectBackKey() {
    m_input.push_back({InputKind::Back, 0, {}, {}});
}
void Director::injectMenuKey() {
    m_input.push_back({InputKind::Menu, 0, {}, {}});
}
void Director::injectText(const std::string& utf8) {
    m_input.push_back({InputKind::Text, 0, {}, utf8});
}
void Director::injectDeleteBackward() {
    m_input.push_back({InputKind::DeleteBackward, 0, {}, {}});
}

// --- tests ----------------------------------------------------------------------

void Director::reset() {
    m_nextScene.reset();
    tearDownRunningScene();
    // No cancel calls: handlers left behind by a test may already be gone.
    m_touch.removeAllHandlers();
    m_keys.removeAllHandlers();
    m_text.detachAll();
    m_text.setService(nullptr);
    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    m_scheduler.setTimeScale(1.0f);
    m_input.clear();
    m_drawHook = nullptr;
    m_hoverOn = false;
    m_hoverTarget = nullptr;
    m_frameStartHooks.clear();
    m_winSize = {480, 800};
    m_interval = 1.0 / 60.0;
    m_frames = 0;
    m_animating = true;
    m_ended = false;
    AutoreleasePool::instance().drain();
}

} // namespace eng
