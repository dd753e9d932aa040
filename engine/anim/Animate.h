#pragma once
// Plays a frame animation on a Sprite. Frame i shows from the sum of the delays
// before it; the step that ends the action shows the last frame exactly (or the
// original frame again when the animation asks to restore it). The animation's
// frames are read when the Animate is made, its loops when it starts.

#include "engine/actions/ActionInterval.h"
#include "engine/anim/Animation.h"

#include <vector>

namespace eng {

class Sprite;

class Animate : public ActionInterval {
public:
    // nullptr for a missing animation.
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);

    Animation* getAnimation() const { return m_animation.get(); }
    // Index of the frame shown last (-1 before the first update).
    int getCurrentFrameIndex() const { return m_current; }

    Animate* clone() const override;
    // The frames in reverse order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const final { return ActionInterval::isDone(); }
    void update(float t) final;
    // A looping frame animation starts its next round without the generic stop and start.
    // False (and nothing done) when the target is not a sprite.
    bool restartInPlace() override;
    // Thousands of bullets loop an animation each: their rounds go without virtual calls.
    bool stepRepeating(float dt, Node* target, int maxRounds) override;

private:
    void showFrame(int index);
    // ActionInterval::step with this class's own isDone and update.
    void stepOnce(float dt);

    RefPtr<Animation> m_animation;
    // Each frame with its start as a fraction of one loop, side by side: a frame change
    // reads one small table. The animation holds the frames.
    struct Key {
        float start;
        SpriteFrame* frame;
    };
    std::vector<Key> m_keys;
    RefPtr<SpriteFrame> m_original;
    Sprite* m_sprite = nullptr;
    int m_current = -1;
    unsigned m_executedLoops = 0;
    unsigned m_loops = 1;
    // The current frame holds while p (the fraction of the loop) stays in [m_holdFrom,
    // m_holdUntil): a looping pickup changes frame every few steps, and most steps then
    // touch nothing but this object.
    float m_holdFrom = 0;
    float m_holdUntil = 0;
};

} // namespace eng
