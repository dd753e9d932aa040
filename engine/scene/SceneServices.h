#pragma once
// What the scene graph needs of the app that runs it: the scheduler, the action
// runner, the touch and key dispatchers and the size of the design area. The
// Director provides them; the scene graph never names it, nor the actions.

#include "engine/base/Geometry.h"

#include <cstddef>

namespace eng {

class Action;
class KeyDispatcher;
class Node;
class Scheduler;
class TouchDispatcher;

// Runs the actions of nodes (the ActionManager, whose header tells the rules).
class ActionRunner {
public:
    // Starts the action on the target. paused applies when the target has no running action yet.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    // The first running action of the target with this tag.
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;

protected:
    ~ActionRunner() = default;
};

class SceneServices {
public:
    // The services of the app, asked of the provider on first use.
    static SceneServices& get() { return s_current ? *s_current : provided(); }
    // Names what gives the services (the Director does, before main).
    static void setProvider(SceneServices& (*provider)());

    virtual Scheduler& getScheduler() = 0;
    virtual ActionRunner& getActionRunner() = 0;
    virtual TouchDispatcher& getTouchDispatcher() = 0;
    virtual KeyDispatcher& getKeyDispatcher() = 0;
    virtual Size getWinSize() const = 0;

protected:
    SceneServices() = default;
    ~SceneServices() = default;

private:
    static SceneServices& provided();

    static SceneServices* s_current;
};

} // namespace eng
