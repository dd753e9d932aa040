#pragma once
// The scene driver and the fixed-step frame loop.
//
// One step():
//   1. the frame begins (timers and actions started from here on count from the
//      next frame), work other threads posted to the MainThreadQueue, then the
//      frame-start hooks;
//   2. queued input in arrival order: touches, back/menu key, text;
//   3. the scheduler pass with dt = animation interval x time scale: per-frame
//      updates, timers, then actions (the ActionManager runs as the last part
//      of the Scheduler's pass);
//   4. a pending replaceScene: the old scene leaves (onExitTransitionDidStart,
//      onExit), is cleaned up and released, the autorelease pool drains (so the
//      old scene is destroyed here unless someone else holds it), and only then
//      the new scene enters;
//   5. the draw hook with the running scene;
//   6. the autorelease pool drains.
// While animation is stopped (the app is in the background) a step runs the
// frame-start hooks and drains the pool; input stays queued, nothing is
// scheduled, switched or drawn.

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/SceneServices.h"
#include "engine/sched/Scheduler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Scene;

class Director final : public SceneServices {
public:
    static Director* getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- scenes ---------------------------------------------------------
    // With no scene running the scene enters at once; otherwise like replaceScene.
    void runWithScene(Scene* scene);
    // Takes effect in the scene stage of the current (or next) step.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    Scene* getPendingScene() const { return m_nextScene.get(); }

    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Tears the scene down (exit, cleanup; destroyed when the pool drains, so
    // never inside the handler that called end) and raises the flag the host's loop reads.
    void end();
    bool isEnded() const { return m_ended; }

    // --- frame ----------------------------------------------------------
    void step();
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_interval; }
    uint64_t getTotalFrames() const { return m_frames; }

    // Called with the running scene (possibly null) in the draw stage.
    void setDrawHook(std::function<void(Scene*)> hook) { m_drawHook = std::move(hook); }
    // Runs at the start of every step, in the order added. Returns an id for removal.
    int addFrameStartHook(std::function<void()> hook);
    void removeFrameStartHook(int id);

    // --- design area ------------------------------------------------------
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const override { return m_winSize; }
    // The whole design area is visible (letterboxed in the window: eng::Letterbox).
    Size getVisibleSize() const { return m_winSize; }
    Vec2 getVisibleOrigin() const { return {}; }

    // --- input (the host pushes, the next step delivers) -------------------------
    void injectTouchBegan(int id, Vec2 designPoint);
    void injectTouchMoved(int id, Vec2 designPoint);
    void injectTouchEnded(int id, Vec2 designPoint);
    void injectTouchCancelled(int id, Vec2 designPoint);
    void injectBackKey();
    void injectMenuKey();
    void injectText(const std::string& utf8);
    void injectDeleteBackward();
    size_t pendingInputCount() const { return m_input.size(); }
    // A pointer hovering over the picture (a desktop mouse with no button down): each
    // drawn frame finds what a touch there would land on, for buttons to light up.
    // Drawing only: nothing of the game sees it, so it is not part of a replay.
    void setHoverPoint(Vec2 designPoint);
    void clearHover();
    // What the pointer hovers over this frame (compared, never dereferenced), or nullptr.
    const Ref* getHoverTarget() const { return m_hoverTarget; }

    // --- services ---------------------------------------------------------
    Scheduler& getScheduler() override { return m_scheduler; }
    ActionManager& getActionManager() { return m_actionManager; }
    ActionRunner& getActionRunner() override { return m_actionManager; }
    TouchDispatcher& getTouchDispatcher() override { return m_touch; }
    KeyDispatcher& getKeyDispatcher() override { return m_keys; }
    TextInputDispatcher& getTextInput() { return m_text; }

    // Tests: tears everything down so the next test starts clean (scenes,
    // timers, actions, handlers, queued input, hooks, time scale, counters,
    // the pool). The design size and frame interval return to 480 x 800, 1/60 s.
    void reset();

private:
    Director();
    ~Director();

    enum class InputKind { Began, Moved, Ended, Cancelled, Back, Menu, Text, DeleteBackward };
    struct InputEvent {
        InputKind kind;
        int id = 0;
        Vec2 point;
        std::string text;
    };

    void deliverInput();
    void applyPendingScene();
    void tearDownRunningScene();

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    TouchDispatcher m_touch;
    KeyDispatcher m_keys;
    TextInputDispatcher m_text;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::vector<InputEvent> m_input;
    std::vector<InputEvent> m_delivering; // the frame's events while they are handed out
    std::function<void(Scene*)> m_drawHook;
    std::vector<std::pair<int, std::function<void()>>> m_frameStartHooks;
    int m_nextHookId = 1;
    Size m_winSize{480, 800};
    double m_interval = 1.0 / 60.0;
    uint64_t m_frames = 0;
    bool m_animating = true;
    bool m_hoverOn = false;
    Vec2 m_hoverPoint;
    const Ref* m_hoverTarget = nullptr;
    bool m_ended = false;
};

} // namespace eng
