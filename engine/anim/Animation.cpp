/*
 * Builds the ordered frame list whose delays Animate turns into start fractions, and copies it
 * with its playback settings.
 */
#include "engine/anim/Animation.h"

namespace eng {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

// A null frame is ignored, and a delay not above zero is stored as 0, so the running total never
// falls.
void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    m_frames.push_back({frame, delayUnits > 0 ? delayUnits : 0});
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& f : m_frames)
        total += f.delayUnits;
    return total;
}

Animation* Animation::clone() const {
    Animation* a = create();
    // Copies the list but shares the SpriteFrame objects through their RefPtrs.
    a->m_frames = m_frames;
    a->m_delayPerUnit = m_delayPerUnit;
    a->m_loops = m_loops;
    a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

} // namespace eng
