#pragma once
// TrueType text. The content size is measured as soon as text or style changes
// (no renderer needed); the texture is rendered again only when the text or the
// style (font, size, box, alignment) changed, at the next draw or texture query.
// The colour tints the white text, so changing it never re-renders.

#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

#include <string>

namespace eng {

class Label : public Node {
public:
    // fontName: "Arial" or any other name maps to the CJK font; a .ttf/.ttc asset is used as is.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::Left,
                         TextVAlignment vAlign = TextVAlignment::Top);
    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // Wrapping width and box height (0 = none / as tall as the text).
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // Lines after wrapping (tests, layout code).
    size_t getLineCount() const { return m_layout.lines().size(); }
    // The rendered text, brought up to date; nullptr for empty text.
    Texture2D* getTexture();
    // How many times the text was rendered into a texture.
    int getRenderCount() const { return m_renderCount; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    void relayout();

    std::string m_text;
    std::string m_fontName = "Arial";
    float m_fontSize = 20;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    TextLayout m_layout;
    RefPtr<Texture2D> m_texture;
    bool m_textureDirty = true;
    int m_renderCount = 0;
};

} // namespace eng
