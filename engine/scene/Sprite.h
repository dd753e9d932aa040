#pragma once
// A node showing one sprite frame. Its content size is the frame's untrimmed
// size, so trimming never moves or resizes what the game sees; the trimmed
// pixels are drawn at their offset inside it. Anchor (0.5, 0.5).

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a frame).
    static Sprite* create();
    // "#name" takes the frame from the frame cache, anything else is an image file.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    Sprite();
    bool initWithFile(const std::string& filename);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    void setSpriteFrame(SpriteFrame* frame);
    // Frame from the cache; an unknown name is logged and leaves the frame unchanged.
    bool setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    SpriteFrame* displayFrame() const { return m_frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return m_frame.get() == frame; }
    Texture2D* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }
    void setFlippedX(bool flip) { m_flipX = flip; }
    void setFlippedY(bool flip) { m_flipY = flip; }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    void draw(Renderer& renderer, const Affine& world) override;
    // The frame's corners in world space, in drawQuad order; false without a frame.
    bool buildQuad(const Affine& world, Vertex out[4]) const;

private:
    RefPtr<SpriteFrame> m_frame;
    bool m_flipX = false, m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
};

} // namespace eng
