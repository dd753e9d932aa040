/*
 * Draws a string as a row of fixed-size cells cut from one picture. setProperty loads the picture
 * and lays the text out at once; setStringValue only sets the size and marks the quads stale, and
 * draw lays them out before use. Cells are counted in bytes, so a character of several bytes takes
 * several cells.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

namespace eng::ui {

TextAtlas* TextAtlas::create() {
    return createAutoreleased<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMap, int itemWidth,
                             int itemHeight, const std::string& startChar) {
    TextAtlas* t = create();
    t->setProperty(text, charMap, itemWidth, itemHeight, startChar);
    return t;
}

TextAtlas::TextAtlas() {
    setAnchorPoint({0.5f, 0.5f});
}
TextAtlas::~TextAtlas() = default;

void TextAtlas::setProperty(const std::string& text, const std::string& charMap, int itemWidth,
                            int itemHeight, const std::string& startChar) {
    m_charMap = ImageSource::resolve(charMap, "atlas label '" + getName() + "'");
    // A negative cell size becomes 0, which gives an empty label: rebuild stops before it divides
    // by these values.
    m_itemWidth = itemWidth > 0 ? itemWidth : 0;
    m_itemHeight = itemHeight > 0 ? itemHeight : 0;
    // Only the first byte counts. It is held unsigned, as are the text's bytes in rebuild, so
    // values above 127 subtract correctly.
    m_startChar = startChar.empty() ? '0' : static_cast<unsigned char>(startChar[0]);
    m_text = text;
    rebuild();
}

void TextAtlas::setStringValue(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    // A score that changes a hundred times in a frame is laid out once, when drawn;
    // the size is known at once.
    setContentSize({static_cast<float>(m_itemWidth) * static_cast<float>(m_text.size()),
                    static_cast<float>(m_itemHeight)});
    m_quadsStale = true;
}

void TextAtlas::rebuild() {
    m_quads.clear();
    // Cleared before the early returns, so a label without a usable picture is not laid out again
    // on each draw.
    m_quadsStale = false;
    float w = static_cast<float>(m_itemWidth), h = static_cast<float>(m_itemHeight);
    setContentSize({w * static_cast<float>(m_text.size()), h});
    if (!m_charMap || m_itemWidth <= 0 || m_itemHeight <= 0) return;
    Size map = m_charMap->getOriginalSize();
    int columns = static_cast<int>(map.width) / m_itemWidth;
    int rows = static_cast<int>(map.height) / m_itemHeight;
    if (columns <= 0 || rows <= 0) return;
    for (size_t i = 0; i < m_text.size(); ++i) {
        int cell = static_cast<unsigned char>(m_text[i]) - m_startChar;
        // A character the strip does not hold stays a blank cell.
        if (cell < 0 || cell >= columns * rows) continue;
        // With 16x20 cells in an 80x40 picture there are 5 columns and 2 rows. From '0', the
        // character '7' is cell 7: column 2, row 1, so cx = 32 and cy = 40 - 2 * 20 = 0.
        float cx = static_cast<float>(cell % columns) * w;
        // Rows run downwards from the top of the picture; y is up here.
        float cy = map.height - static_cast<float>(cell / columns + 1) * h;
        Rect crop(cx, cy, w, h);
        for (SliceQuad q : NineSlice::build(*m_charMap, {}, map, &crop)) {
            // Takes out the cell's place in the picture and puts in the character's place in the
            // label: at i = 3 with w = 16 and cx = 32, the quad moves right by 48 - 32 = 16.
            q.dest.origin += Vec2(static_cast<float>(i) * w - cx, -cy);
            m_quads.push_back(q);
        }
    }
}

void TextAtlas::draw(Renderer& renderer, const Affine& world) {
    if (m_quadsStale) rebuild();
    if (m_charMap && !m_quads.empty())
        NineSlice::drawQuads(renderer, world, *m_charMap, m_quads, {}, drawColor());
}

} // namespace eng::ui
