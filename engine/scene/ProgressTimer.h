#pragma once
// Shows part of a sprite by percentage (0..100).
//
// Bar: along each axis the visible share is (1 - rate) + p * rate, centred on the
// midpoint and shifted back inside the sprite where it would leave it; so
// midpoint (0, 0.5) with rate (1, 0) grows from the left edge, midpoint (1, 0.5)
// from the right, midpoint (0.5, 0.5) from the centre outwards.
// Radial: a pie around the midpoint, swept clockwise from 12 o'clock
// (counter-clockwise when reversed).

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    explicit ProgressTimer(Sprite* sprite);

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return m_rate; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    // The visible bar as a fraction of the content size (Bar type).
    Rect barFraction() const;
    // The visible outline in node space: triangles (three points each) that
    // together cover the visible part of the sprite.
    std::vector<Vec2> visibleTriangles() const;

    void draw(Renderer& renderer, const Affine& world) override;

private:
    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
    bool m_reverse = false;
};

} // namespace eng
