/*
 * Draws a string as one textured quad, rendering the text again only when its content or its pixel
 * density changes. Setters that affect the measurements go through relayout, which lays the text
 * out at 1x, sets the content size in points and marks the texture dirty. At draw time densityFor
 * picks how many texels a point needs, getTexture reuses or rebuilds the texture for that density,
 * and renderSurface paints it, with an outline when one is set. draw then scales the texels back
 * to points, so neither density nor outline changes the content size.
 */
#include "engine/scene/Label.h"

#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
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
    TTF_Font* font =
        FontCache::instance().font(m_fontName, static_cast<int>(std::lround(m_fontSize)), m_bold, 0);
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

void Label::setBold(bool bold) {
    if (bold == m_bold) return;
    m_bold = bold;
    relayout();
}

void Label::setOutline(float points) {
    points = std::clamp(points, 0.0f, 16.0f);
    if (points == m_outline) return;
    m_outline = points;
    // No relayout: the outline is painted outside the content box, so only the pixels go stale.
    m_textureDirty = true;
}

float Label::titleOutlineFor(Color3B c) {
    // Integer brightness from 0 to 255, weighted towards green: pure red gives 76 and takes the
    // dark-title outline, pure green gives 150 and takes the usual one.
    const int lum = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
    return lum < 96 ? kDarkTitleOutline : kTitleOutline;
}

float Label::densityFor(const Renderer& renderer, const Affine& world) {
    const float perPoint = renderer.viewport().scaleX();
    // The length of the transformed x axis is the node's horizontal scale whatever its rotation;
    // the vertical scale is not looked at.
    const Vec2 axis = world.applyVector({1, 0});
    const float d = perPoint * std::sqrt(axis.x * axis.x + axis.y * axis.y);
    // Quarter steps keep a scaling animation from re-rendering every frame.
    if (!(d > 1.0f)) return 1.0f;
    // A density of 1.6 becomes round(6.4) / 4 = 1.5; 4 is the ceiling.
    return std::min(4.0f, std::round(d * 4.0f) / 4.0f);
}

SDL_Surface* Label::renderSurface(float density, int& pad) const {
    pad = 0;
    if (density == 1.0f && m_outline <= 0) return m_layout.render();
    FontCache& fonts = FontCache::instance();
    const int px = std::max(1, static_cast<int>(std::lround(m_fontSize * density)));
    TTF_Font* fill = fonts.font(m_fontName, px, m_bold, 0);
    if (!fill) return nullptr;
    TextLayout hi;
    // The box grows with the font, so wrapping is worked out again at this size; a zero side stays
    // zero and keeps its meaning of no limit.
    Size box{m_dimensions.width * density, m_dimensions.height * density};
    if (!hi.layout(fill, m_text, box, m_hAlign, m_vAlign)) return nullptr;
    const int o = m_outline > 0 ? std::max(1, static_cast<int>(std::lround(m_outline * density))) : 0;
    TTF_Font* rim = o > 0 ? fonts.font(m_fontName, px, m_bold, o) : nullptr;
    // Without an outlined font the plain text is drawn and pad stays 0, so draw places the quad
    // without a margin.
    if (!rim) return hi.render();

    // The outlined glyphs first, in the outline colour, then the white glyphs on them.
    const int iw = static_cast<int>(std::ceil(hi.size().width)),
              ih = static_cast<int>(std::ceil(hi.size().height));
    if (iw <= 0 || ih <= 0) return nullptr;
    constexpr int kMaxSide = 4096;
    const int w = std::min(iw + 2 * o, kMaxSide), h = std::min(ih + 2 * o, kMaxSide);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const int textH = hi.lineHeight() * static_cast<int>(hi.lines().size());
    int y = 0;
    // Lines are aligned within the unpadded box. Text taller than it gives a negative y: 50 pixels
    // in 40 start at -5 when centred, and the blits clip at the surface edge.
    if (m_vAlign == TextVAlignment::Center)
        y = (ih - textH) / 2;
    else if (m_vAlign == TextVAlignment::Bottom)
        y = ih - textH;
    const SDL_Color dark{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, 235};
    for (const TextLayout::Line& l : hi.lines()) {
        if (!l.text.empty()) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(fill, l.text.c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Surface* edge = TTF_RenderUTF8_Blended(rim, l.text.c_str(), dark);
            if (glyphs) {
                int x = 0;
                if (m_hAlign == TextHAlignment::Center)
                    x = (iw - glyphs->w) / 2;
                else if (m_hAlign == TextHAlignment::Right)
                    x = iw - glyphs->w;
                // The outlined glyph surface is larger by o on each side, so it goes at x while
                // the white glyphs go at x + o, which centres them in the rim.
                if (edge) {
                    SDL_Rect at{x, y, edge->w, edge->h};
                    SDL_SetSurfaceBlendMode(edge, SDL_BLENDMODE_BLEND);
                    SDL_BlitSurface(edge, nullptr, out, &at);
                }
                SDL_Rect at{x + o, y + o, glyphs->w, glyphs->h};
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(glyphs, nullptr, out, &at);
            }
            if (glyphs) SDL_FreeSurface(glyphs);
            if (edge) SDL_FreeSurface(edge);
        }
        y += hi.lineHeight();
    }
    pad = o;
    return out;
}

Texture2D* Label::getTexture(float density) {
    density = std::clamp(density, 1.0f, 4.0f);
    if (!m_textureDirty && density == m_texDensity) return m_texture.get();
    // Cleared before rendering, so text that yields no surface is not tried again until the label
    // or the density changes.
    m_textureDirty = false;
    m_texDensity = density;
    int pad = 0;
    SDL_Surface* s = renderSurface(density, pad);
    m_texPad = pad;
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
    Texture2D* tex = getTexture(densityFor(renderer, world));
    if (!tex) return;
    // Texture pixels back to points; the outline's pad sits outside the content box.
    const float k = 1.0f / m_texDensity;
    float w = tex->getPixelsWide() * k, h = tex->getPixelsHigh() * k;
    const float pad = m_texPad * k;
    // The quad hangs from the top left, widened by the pad. A 100 x 20 box at density 2 with a 1.5
    // point outline gives 206 x 46 texels, so 103 x 23 points, from (-1.5, 21.5) down to y = -1.5.
    float left = -pad, top = m_contentSize.height + pad;
    Color4B c{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    Vertex q[4] = {
        {world.apply({left, top - h}), c, {0, 1}},
        {world.apply({left + w, top - h}), c, {1, 1}},
        {world.apply({left + w, top}), c, {1, 0}},
        {world.apply({left, top}), c, {0, 0}},
    };
    renderer.drawQuad(tex, q, BlendMode::Alpha);
}

} // namespace eng
