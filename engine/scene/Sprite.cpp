/*
 * Turns a file name, a cached frame name, a texture or a frame into what a sprite shows, and that
 * into a textured quad. A successful init ends in setSpriteFrame, which stores the frame and takes
 * the content size from it; draw then asks buildQuad for the four corners and hands them to the
 * renderer. An init that finds no picture returns false and leaves the current frame as it was.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <cstring>

namespace eng {

namespace {
// The result of init is dropped, so the caller gets a sprite even when its picture fails. The
// sprite is autoreleased: to keep it past the pool's next drain, something must hold a reference.
template <class F> Sprite* makeSprite(F init) {
    Sprite* s = createAutoreleased<Sprite>();
    init(*s);
    return s;
}
} // namespace

Sprite::Sprite() {
    m_anchorPoint = {0.5f, 0.5f};
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

// A sprite whose picture is missing still exists (empty, logged), so a missing
// asset shows as a hole on screen instead of a crash in the caller.
Sprite* Sprite::create(const std::string& filename) {
    return makeSprite([&](Sprite& s) { s.initWithFile(filename); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeSprite([&](Sprite& s) { s.initWithSpriteFrameName(frameName); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { s.initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite& s) {
        if (texture) s.initWithTexture(texture, Rect({0, 0}, texture->getContentSize()));
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite& s) { s.initWithTexture(texture, rect); });
}

bool Sprite::initWithFile(const std::string& filename) {
    if (!filename.empty() && filename[0] == '#') return initWithSpriteFrameName(filename.substr(1));
    Texture2D* tex = TextureCache::instance().addImage(filename);
    if (!tex) return false;
    return initWithTexture(tex, Rect({0, 0}, tex->getContentSize()));
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!f) {
        LogError("sprite frame '%s' not found", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(f);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    setSpriteFrame(SpriteFrame::create(texture, rect));
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // No frame means size zero, so clearing the frame also clears the content size. The size is
    // part of the test below because setContentSize may have been called since: setting the same
    // frame again then restores its size.
    const Size size = frame ? frame->getOriginalSize() : Size{};
    // A looping animation shows its frame again every round: nothing changes then.
    if (frame == m_frame.get() && std::memcmp(&size, &m_contentSize, sizeof size) == 0) return;
    m_frame = frame;
    setContentSize(size);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!f) {
        LogError("sprite frame '%s' not found", frameName.c_str());
        return false;
    }
    setSpriteFrame(f);
    return true;
}

bool Sprite::buildQuad(const Affine& world, Vertex out[4]) const {
    if (!m_frame) return false;
    const SpriteFrame& f = *m_frame;
    const Size sz = f.getRect().size;
    const Size cs = m_contentSize;
    Vec2 o = f.trimmedOrigin();
    float x0 = o.x, y0 = o.y, x1 = o.x + sz.width, y1 = o.y + sz.height;
    // Flipping mirrors the trimmed rectangle inside the content size too.
    if (m_flipX) {
        // In a content width of 100, a trimmed picture from x 10 to 40 moves to 60 to 90. x0 stays
        // the smaller edge; the picture itself is mirrored by swapping ul and ur below.
        float a = cs.width - x1, b = cs.width - x0;
        x0 = a;
        x1 = b;
    }
    if (m_flipY) {
        float a = cs.height - y1, b = cs.height - y0;
        y0 = a;
        y1 = b;
    }
    // uv corners: picture top-left (0,0) .. bottom-right (w,h), y down.
    float ul = m_flipX ? sz.width : 0, ur = m_flipX ? 0 : sz.width;
    float vb = m_flipY ? 0 : sz.height, vt = m_flipY ? sz.height : 0;
    Color3B c = m_displayedColor;
    Color4B col{c.r, c.g, c.b, m_displayedOpacity};
    // Corners run bottom-left, bottom-right, top-right, top-left. Positions are y up but v runs
    // down, so the unflipped bottom edge takes the picture's full height as v.
    out[0] = {world.apply({x0, y0}), col, f.texCoord(ul, vb)};
    out[1] = {world.apply({x1, y0}), col, f.texCoord(ur, vb)};
    out[2] = {world.apply({x1, y1}), col, f.texCoord(ur, vt)};
    out[3] = {world.apply({x0, y1}), col, f.texCoord(ul, vt)};
    return true;
}

void Sprite::draw(Renderer& renderer, const Affine& world) {
    if (!m_frame || m_displayedOpacity == 0) return;
    Vertex q[4];
    if (buildQuad(world, q)) renderer.drawQuad(m_frame->getTexture(), q, m_blend);
}

} // namespace eng
