#include "engine/anim/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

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
}

void Animate::stop() {
    if (m_sprite && m_animation->getRestoreOriginalFrame() && m_original)
        m_sprite->setSpriteFrame(m_original.get());
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = m_animation->getFrames();
    if (!m_sprite || frames.empty()) return;
    const unsigned loops = std::max(1u, m_animation->getLoops());
    int index;
    if (t >= 1.0f) {
        index = static_cast<int>(frames.size()) - 1;
    } else {
        float scaled = t * static_cast<float>(loops);
        auto loop = static_cast<unsigned>(scaled);
        if (loop > m_executedLoops) {
            m_executedLoops = loop;
            m_current = -1; // a new loop shows its first frame again
        }
        float p = scaled - std::floor(scaled);
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), p);
        index = std::max(0, static_cast<int>(it - m_starts.begin()) - 1);
    }
    if (index != m_current) {
        m_current = index;
        m_sprite->setSpriteFrame(frames[index].frame.get());
    }
}

} // namespace eng
