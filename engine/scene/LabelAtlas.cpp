/*
 * Draws text by cutting one quad per byte out of a texture of equal cells. create checks the cell
 * size and loads the strip, setString sizes the node from the byte count alone, and draw works out
 * each byte's cell anew, so a new text touches no texture.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureCache.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    // draw divides by both sizes, so a zero must not get past here.
    if (itemWidth <= 0 || itemHeight <= 0) {
        LogError("atlas label '%s': bad cell size %dx%d", charMapFile.c_str(), itemWidth, itemHeight);
        return nullptr;
    }
    Texture2D* tex = TextureCache::instance().addImage(charMapFile);
    if (!tex) return nullptr;
    LabelAtlas* l = createAutoreleased<LabelAtlas>(tex, itemWidth, itemHeight, startChar);
    l->setString(text);
    return l;
}

LabelAtlas::LabelAtlas(Texture2D* texture, int itemWidth, int itemHeight, int startChar)
    : m_texture(texture), m_itemW(itemWidth), m_itemH(itemHeight), m_start(startChar) {}

void LabelAtlas::setString(const std::string& text) {
    m_text = text;
    setContentSize(
        {static_cast<float>(m_itemW * static_cast<int>(text.size())), static_cast<float>(m_itemH)});
}

void LabelAtlas::draw(Renderer& renderer, const Affine& world) {
    if (!m_texture || m_text.empty() || m_displayedOpacity == 0) return;
    const int texW = m_texture->getPixelsWide(), texH = m_texture->getPixelsHigh();
    // Whole cells only: a strip 130 wide with cells of 32 has 4 columns, its last 2 pixels unused.
    const int columns = texW / m_itemW;
    const int cells = columns * (texH / m_itemH);
    if (columns <= 0) return;
    Color4B c{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    for (size_t i = 0; i < m_text.size(); ++i) {
        // Read as unsigned so bytes above 127 do not turn negative. With start 48 and 4 columns,
        // '7' (55) is cell 7: column 3, row 1.
        int cell = static_cast<unsigned char>(m_text[i]) - m_start;
        if (cell < 0 || cell >= cells) continue; // not in the strip: leaves a gap
        float u0 = static_cast<float>((cell % columns) * m_itemW) / texW;
        float v0 = static_cast<float>((cell / columns) * m_itemH) / texH;
        float u1 = u0 + static_cast<float>(m_itemW) / texW, v1 = v0 + static_cast<float>(m_itemH) / texH;
        float x0 = static_cast<float>(i * m_itemW), x1 = x0 + m_itemW;
        float h = static_cast<float>(m_itemH);
        // v0, the cell's top edge in the texture, goes to y = h, since node space points up.
        Vertex q[4] = {
            {world.apply({x0, 0}), c, {u0, v1}},
            {world.apply({x1, 0}), c, {u1, v1}},
            {world.apply({x1, h}), c, {u1, v0}},
            {world.apply({x0, h}), c, {u0, v0}},
        };
        renderer.drawQuad(m_texture.get(), q, BlendMode::Alpha);
    }
}

} // namespace eng
