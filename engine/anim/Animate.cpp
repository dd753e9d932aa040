/*
 * Shows the frames of an Animation on a Sprite by mapping progress to a frame index. The
 * constructor turns the delays into sorted start fractions, startWithTarget resets the playback
 * state, and update searches the fractions and hands the index to showFrame. A looping action
 * enters through stepRepeating, which sums the time and restarts rounds itself. Setting m_current
 * to -1 forces the next showFrame to touch the sprite.
 */
#include "engine/anim/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        LogError("Animate without an animation");
        return nullptr;
    }
    return createAutoreleased<Animate>(animation);
}

// Needs a non-null animation, which create checks. A loop count of 0 plays as 1.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops()))),
      m_animation(animation) {
    float total = animation->getTotalDelayUnits();
    float acc = 0;
    m_keys.reserve(animation->getFrames().size());
    for (const Animation::Frame& f : animation->getFrames()) {
        // Delays of 1, 2 and 1 units give starts of 0, 0.25 and 0.75. With a zero total every
        // start is 0, which avoids the division.
        m_keys.push_back({total > 0 ? acc / total : 0, f.frame.get()});
        acc += f.delayUnits;
    }
}

Animate* Animate::clone() const {
    return create(m_animation->clone());
}

Animate* Animate::reverse() const {
    // Supplies only the settings; the frames are read from m_animation, back to front.
    Animation* rev = m_animation->clone();
    std::vector<SpriteFrame*> frames;
    std::vector<float> units;
    for (auto it = m_animation->getFrames().rbegin(); it != m_animation->getFrames().rend(); ++it) {
        frames.push_back(it->frame.get());
        units.push_back(it->delayUnits);
    }
    Animation* a = Animation::create();
    for (size_t i = 0; i < frames.size(); ++i)
        a->addSpriteFrame(frames[i], units[i]);
    a->setDelayPerUnit(rev->getDelayPerUnit());
    a->setLoops(rev->getLoops());
    a->setRestoreOriginalFrame(rev->getRestoreOriginalFrame());
    return create(a);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    if (!m_sprite) LogError("Animate runs on a node that is not a sprite: nothing will show");
    m_original = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
    m_current = -1;
    m_executedLoops = 0;
    // Read again at each start, while the duration keeps the count from construction: a changed
    // count fits more or fewer loops into the same time.
    m_loops = std::max(1u, m_animation->getLoops());
}

bool Animate::restartInPlace() {
    Sprite* sprite = m_sprite;
    if (!sprite || !m_target) return false;
    // Must come before m_original is refreshed below, so that the restored frame, not the last
    // animation frame, is remembered for the next round.
    if (m_animation->getRestoreOriginalFrame() && m_original) sprite->setSpriteFrame(m_original.get());
    m_elapsed = 0;
    // Most rounds end on the frame they began with: leave the frame's count alone then.
    if (m_original.get() != sprite->getSpriteFrame()) m_original = sprite->getSpriteFrame();
    m_current = -1;
    m_executedLoops = 0;
    m_loops = std::max(1u, m_animation->getLoops());
    return true;
}

void Animate::stepOnce(float dt) {
    m_elapsed += dt;
    float t = 1.0f;
    // A finished step keeps t at exactly 1, so update takes its last-frame branch rather than
    // relying on a rounded ratio.
    if (!Animate::isDone()) t = std::clamp(static_cast<float>(m_elapsed / m_duration), 0.0f, 1.0f);
    Animate::update(t);
}

bool Animate::stepRepeating(float dt, Node* target, int maxRounds) {
    // Nothing in a frame animation's step can stop it, so its own target stands for the
    // RepeatForever's.
    if (m_keys.size() == 1 && m_loops == 1 && m_sprite) {
        // A still picture looping (most bullets): whatever the progress, an update shows
        // the one frame unless it is already shown, so only the time is summed, exactly
        // as stepOnce sums it.
        m_elapsed += dt;
        if (m_current != 0) showFrame(0);
        for (int round = 0; round < maxRounds && m_target && Animate::isDone(); ++round) {
            // Taken before the restart, which zeroes m_elapsed. A 0.5 s round stepped by 1.2 s
            // leaves 0.7, then 0.2, which stays in the third round.
            const double left = m_elapsed - m_duration;
            if (!restartInPlace()) {
                stop();
                startWithTarget(target);
            }
            if (m_duration <= 0 || left <= 0) break;
            // The restart read the loop count again, so the shortcut's conditions may no longer
            // hold.
            if (m_keys.size() != 1 || m_loops != 1 || !m_sprite) {
                stepOnce(static_cast<float>(left));
                continue;
            }
            m_elapsed += static_cast<float>(left);
            if (m_current != 0) showFrame(0);
        }
        return true;
    }
    stepOnce(dt);
    for (int round = 0; round < maxRounds && m_target && Animate::isDone(); ++round) {
        const double left = m_elapsed - m_duration;
        if (!restartInPlace()) {
            stop();
            startWithTarget(target);
        }
        if (m_duration <= 0 || left <= 0) break; // next round starts next frame
        stepOnce(static_cast<float>(left));
    }
    return true;
}

void Animate::stop() {
    // The frame is put back while m_sprite is still set; clearing it afterwards makes later
    // updates return early.
    if (m_sprite && m_animation->getRestoreOriginalFrame() && m_original)
        m_sprite->setSpriteFrame(m_original.get());
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!m_sprite || m_keys.empty()) return;
    if (t >= 1.0f) {
        showFrame(static_cast<int>(m_keys.size()) - 1);
        return;
    }
    // With 2 loops, t = 0.75 gives 1.5: loop 1, fraction 0.5. Starts of 0, 0.25 and 0.75 then
    // select frame 1.
    float scaled = t * static_cast<float>(m_loops);
    auto loop = static_cast<unsigned>(scaled);
    if (loop > m_executedLoops) {
        m_executedLoops = loop;
        m_current = -1; // a new loop shows its first frame again
    }
    float p = scaled - std::floor(scaled);
    // The frame starts are sorted, so inside the held span the search below gives the
    // current frame again.
    if (m_current >= 0 && p >= m_holdFrom && p < m_holdUntil) return;
    // Finds the first start beyond p and steps back one. Among equal starts the last wins, so a
    // zero-delay frame followed by another is passed over.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), p, [](float v, const Key& k) { return v < k.start; });
    showFrame(std::max(0, static_cast<int>(it - m_keys.begin()) - 1));
}

void Animate::showFrame(int index) {
    if (index == m_current) return;
    m_current = index;
    const auto i = static_cast<size_t>(index);
    m_holdFrom = m_keys[i].start;
    // The last frame has no successor, so it holds until the loop changes.
    m_holdUntil = i + 1 < m_keys.size() ? m_keys[i + 1].start : std::numeric_limits<float>::infinity();
    m_sprite->setSpriteFrame(m_keys[i].frame);
}

} // namespace eng
