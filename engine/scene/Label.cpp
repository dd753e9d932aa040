#include "engine/scene/Label.h"

#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cmath>

namespace eng {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = createAutoreleased<Label>();
    l->m_text = text;
    l->m_fontName = fontName;
    l->m_fontSize = fontSize;
    l->m_dimensions = dimensions;
    l->m_hAlign = hAlign;
    l->m_vAlign = vAlign;
    l->relayout();
    return l;
}

Label::Label() {
    m_anchorPoint = {0.5f, 0.5f};
}

void Label::relayout() {
    TTF_Font* font = FontCache::instance().font(m_fontName, static_cast<int>(std::lround(m_fontSize)));
    m_layout.layout(font, m_text, m_dimensions, m_hAlign, m_vAlign);
    setContentSize(m_layout.size());
    m_textureDirty = true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == m_hAlign) return;
    m_hAlign = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == m_vAlign) return;
    m_vAlign = a;
    relayout();
}

Texture2D* Label::getTexture() {
    if (!m_textureDirty) return m_texture.get();
    m_textureDirty = false;
    SDL_Surface* s = m_layout.render();
    if (!s) {
        m_texture.reset();
        return nullptr;
    }
    ++m_renderCount;
    // A fresh texture object each time keeps uploads keyed by object simple;
    // the old one is freed (and its upload with it) when nothing holds it.
    auto tex = makeRef<Texture2D>();
    if (!tex->initWithSurface(s)) return nullptr;
    m_texture = tex;
    return m_texture.get();
}

void Label::draw(Renderer& renderer, const Affine& world) {
    if (m_displayedOpacity == 0) return;
    Texture2D* tex = getTexture();
    if (!tex) return;
    float w = static_cast<float>(tex->getPixelsWide()), h = static_cast<float>(tex->getPixelsHigh());
    float top = m_contentSize.height;
    Color4B c{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    Vertex q[4] = {
        {world.apply({0, top - h}), c, {0, 1}},
        {world.apply({w, top - h}), c, {1, 1}},
        {world.apply({w, top}), c, {1, 0}},
        {world.apply({0, top}), c, {0, 0}},
    };
    renderer.drawQuad(tex, q, BlendMode::Alpha);
}

} // namespace eng
