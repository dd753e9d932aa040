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

Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops()))),
      m_animation(animation) {
    float total = animation->getTotalDelayUnits();
    float acc = 0;
    for (const Animation::Frame& f : animation->getFrames()) {
        m_starts.push_back(total > 0 ? acc / total : 0);
        acc += f.delayUnits;
    }
}

Animate* Animate::clone() const {
    return create(m_animation->clone());
}

Animate* Animate::reverse() const {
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
    m_loops = std::max(1u, m_animation->getLoops());
    m_frameCount = m_animation->getFrames().size();
}

bool Animate::restartRound() {
    Sprite* sprite = m_sprite;
    if (!sprite || !m_target) return false;
    if (m_animation->getRestoreOriginalFrame() && m_original) sprite->setSpriteFrame(m_original.get());
    m_elapsed = 0;
    m_original = sprite->getSpriteFrame();
    m_current = -1;
    m_executedLoops = 0;
    m_loops = std::max(1u, m_animation->getLoops());
    m_frameCount = m_animation->getFrames().size();
    return true;
}

void Animate::stop() {
    if (m_sprite && m_animation->getRestoreOriginalFrame() && m_original)
        m_sprite->setSpriteFrame(m_original.get());
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!m_sprite || m_frameCount == 0) return;
    if (t >= 1.0f) {
        showFrame(static_cast<int>(m_frameCount) - 1);
        return;
    }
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
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), p);
    showFrame(std::max(0, static_cast<int>(it - m_starts.begin()) - 1));
}

void Animate::showFrame(int index) {
    if (index == m_current) return;
    const auto& frames = m_animation->getFrames();
    if (static_cast<size_t>(index) >= frames.size()) return;
    m_current = index;
    const auto i = static_cast<size_t>(index);
    m_holdFrom = i < m_starts.size() ? m_starts[i] : std::numeric_limits<float>::infinity();
    m_holdUntil = i + 1 < m_starts.size() ? m_starts[i + 1] : std::numeric_limits<float>::infinity();
    m_sprite->setSpriteFrame(frames[i].frame.get());
}

} // namespace eng
