/*
 * Plays an animation by turning elapsed time into animation time and writing the sampled values to
 * the target widgets. Frame steps advance the action's own clock, while update maps a progress
 * value to a time and leaves that clock alone; both end in applyAt. Clones and reversed copies
 * share the animation data and start with a fresh clock.
 */
#include "engine/ui/LayoutAnimationAction.h"

#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

LayoutAnimationAction* LayoutAnimationAction::create(std::shared_ptr<const LayoutAnimation> animation,
                                                     Widget* root, std::vector<Target> targets,
                                                     std::function<void()> onComplete) {
    return createAutoreleased<LayoutAnimationAction>(std::move(animation), root, std::move(targets),
                                                     std::move(onComplete), false);
}

LayoutAnimationAction::LayoutAnimationAction(std::shared_ptr<const LayoutAnimation> animation, Widget* root,
                                             std::vector<Target> targets, std::function<void()> onComplete,
                                             bool reversed)
    : m_animation(std::move(animation)), m_root(root), m_targets(std::move(targets)),
      m_onComplete(std::move(onComplete)), m_reversed(reversed) {
    // Targets pair with tracks by index. A short list is padded with empty targets, which applyAt
    // skips, and surplus entries are dropped.
    m_targets.resize(m_animation->tracks().size());
}

LayoutAnimationAction::~LayoutAnimationAction() = default;

Action* LayoutAnimationAction::clone() const {
    return createAutoreleased<LayoutAnimationAction>(m_animation, m_root, m_targets, m_onComplete,
                                                     m_reversed);
}

Action* LayoutAnimationAction::reverse() const {
    return createAutoreleased<LayoutAnimationAction>(m_animation, m_root, m_targets, m_onComplete,
                                                     !m_reversed);
}

void LayoutAnimationAction::applyAt(float seconds) {
    float d = m_animation->duration();
    // The clock runs forward in reverse play too; only the sampled time is mirrored. With a
    // duration of 2 s, 0.5 s elapsed samples at 1.5 s.
    float t = m_reversed ? d - seconds : seconds;
    const auto& tracks = m_animation->tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        // The root is a plain pointer that this action does not keep alive, so it must still exist
        // whenever values are applied.
        Widget* w = m_targets[i].isRoot ? m_root : m_targets[i].widget.get();
        if (!w) continue;
        const auto& keys = tracks[i].keys;
        auto has = [&](AnimProperty p) { return !keys[static_cast<int>(p)].empty(); };
        auto value = [&](AnimProperty p) {
            return LayoutAnimation::sample(keys[static_cast<int>(p)], t, p == AnimProperty::Visible);
        };
        if (has(AnimProperty::X) || has(AnimProperty::Y)) {
            // Starting from the current position leaves an axis without keys where it is.
            Vec2 pos = w->getPosition();
            if (has(AnimProperty::X)) pos.x = value(AnimProperty::X);
            if (has(AnimProperty::Y)) pos.y = value(AnimProperty::Y);
            w->setPosition(pos);
        }
        if (has(AnimProperty::ScaleX)) w->setScaleX(value(AnimProperty::ScaleX));
        if (has(AnimProperty::ScaleY)) w->setScaleY(value(AnimProperty::ScaleY));
        if (has(AnimProperty::Rotation)) w->setRotation(value(AnimProperty::Rotation));
        if (has(AnimProperty::Opacity)) {
            // Tracks added in code skip the clamp done in parsing, and a value outside 0 to 255
            // would not fit the byte.
            float o = std::clamp(value(AnimProperty::Opacity), 0.0f, 255.0f);
            w->setOpacity(static_cast<uint8_t>(std::lround(o)));
        }
        if (has(AnimProperty::Visible)) w->setVisible(value(AnimProperty::Visible) >= 0.5f);
    }
}

void LayoutAnimationAction::update(float t) {
    applyAt(std::clamp(t, 0.0f, 1.0f) * m_animation->duration());
}

void LayoutAnimationAction::step(float dt) {
    if (m_done) return;
    m_elapsed += dt;
    double d = m_animation->duration();
    if (m_animation->loops() && d > 0) {
        // Carry the remainder so a loop keeps its rhythm.
        m_elapsed = std::fmod(m_elapsed, d);
        applyAt(static_cast<float>(m_elapsed));
        return;
    }
    // The tolerance lets a clock that falls just short through rounding finish now rather than a
    // frame later. An animation of zero length finishes on its first step.
    if (m_elapsed + kTimeEpsilon < d) {
        applyAt(static_cast<float>(m_elapsed));
        return;
    }
    applyAt(static_cast<float>(d));
    // Set before the callback, so a step made from inside it returns at once and completion is not
    // reported twice.
    m_done = true;
    if (m_onComplete) {
        // The callback may play another animation on the same widgets.
        RefPtr<LayoutAnimationAction> self(this);
        std::function<void()> done = m_onComplete;
        done();
    }
}

} // namespace eng::ui
