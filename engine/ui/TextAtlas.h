#pragma once
// A number label drawn from a strip of equally sized character cells (the digit
// fonts of the HUD and menus). Cell i shows the character startChar + i, left to
// right, then row by row.

#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMap, int itemWidth,
                             int itemHeight, const std::string& startChar);
    TextAtlas();
    ~TextAtlas() override;

    // charMap: a frame name or a picture file.
    void setProperty(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setStringValue(const std::string& text);
    const std::string& getStringValue() const { return m_text; }
    // Same as setStringValue (labels are written with "%d" text).
    void setString(const std::string& text) { setStringValue(text); }
    const std::string& getString() const { return m_text; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    void rebuild();

    std::string m_text;
    RefPtr<SpriteFrame> m_charMap;
    int m_itemWidth = 0, m_itemHeight = 0;
    unsigned char m_startChar = '0';
    // Quads of every character, in the label's space, built when first drawn after the
    // text changed.
    std::vector<SliceQuad> m_quads;
    bool m_quadsStale = false;
};

} // namespace eng::ui
