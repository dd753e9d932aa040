#pragma once
// Plays one LayoutAnimation on the widgets of one layout instance. It runs on the
// layout's root (so pausing the root pauses it) and advances with the scaled
// frame time like every action. A finished animation lands exactly on its end
// values and then calls its completion callback; a looping one wraps forever.

#include "engine/actions/Action.h"
#include "engine/ui/LayoutAnimation.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng::ui {

class Widget;

class LayoutAnimationAction : public Action {
public:
    // targets[i] is the widget of animation->tracks()[i] (nullptr: track skipped).
    // The layout's root runs the action and is not held by it (that would keep a
    // registered layout alive): a track of the root has isRoot set and no widget.
    struct Target {
        RefPtr<Widget> widget;
        bool isRoot = false;
    };
    static LayoutAnimationAction* create(std::shared_ptr<const LayoutAnimation> animation, Widget* root,
                                         std::vector<Target> targets,
                                         std::function<void()> onComplete = nullptr);
    LayoutAnimationAction(std::shared_ptr<const LayoutAnimation> animation, Widget* root,
                          std::vector<Target> targets, std::function<void()> onComplete, bool reversed);
    ~LayoutAnimationAction() override;

    Action* clone() const override;
    // Plays the same keys backwards in time.
    Action* reverse() const override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    // Progress 0..1 of one run.
    void update(float t) override;

    // Puts every keyed property of the targets at animation time `seconds`.
    void applyAt(float seconds);
    const LayoutAnimation& animation() const { return *m_animation; }
    double getElapsed() const { return m_elapsed; }

private:
    std::shared_ptr<const LayoutAnimation> m_animation;
    Widget* m_root;
    std::vector<Target> m_targets;
    std::function<void()> m_onComplete;
    bool m_reversed = false;
    double m_elapsed = 0;
    bool m_done = false;
};

} // namespace eng::ui
