#pragma once
// TrueType text. The content size is measured as soon as text or style changes
// (no renderer needed); the texture is rendered again only when the text, the
// style (font, size, box, alignment, bold, outline) or the pixel density changed,
// at the next draw or texture query. The colour tints the white text (and darkens
// the dark outline with it), so changing it never re-renders.
//
// Text is rendered at the pixels per point it is drawn at (the window's size times
// the node's scale, in quarter steps from 1 to 4), so it stays crisp in an enlarged
// or fullscreen window; its content size stays in design points.

#include "engine/render/TextLayout.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

struct SDL_Surface;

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
    // Bold weight (a real bold face where the font cache has one).
    void setBold(bool bold);
    bool isBold() const { return m_bold; }
    // A dark outline this many points wide around the glyphs (0: none). It spills
    // outside the content size, which stays the plain text's.
    void setOutline(float points);
    float getOutline() const { return m_outline; }
    static constexpr float kTitleOutline = 2.0f;
    // Dark text gets a thinner rim: a wide dark rim on dark glyphs only blurs them.
    static constexpr float kDarkTitleOutline = 1.0f;
    // The title outline for text of this colour.
    static float titleOutlineFor(Color3B textColor);
    static constexpr Color3B kOutlineColor{22, 16, 8};
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // Lines after wrapping (tests, layout code).
    size_t getLineCount() const { return m_layout.lines().size(); }
    // The rendered text at `density` pixels per point, brought up to date; nullptr for empty text.
    Texture2D* getTexture(float density = 1.0f);
    // The density of the texture last rendered.
    float getTextureDensity() const { return m_texDensity; }
    // Pixels per point a label is rendered at when drawn with `world` by `renderer`.
    static float densityFor(const Renderer& renderer, const Affine& world);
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
    SDL_Surface* renderSurface(float density, int& pad) const;

    bool m_bold = false;
    float m_outline = 0;
    TextLayout m_layout;
    RefPtr<Texture2D> m_texture;
    bool m_textureDirty = true;
    float m_texDensity = 1.0f;
    int m_texPad = 0; // outline pixels around the text in the texture
    int m_renderCount = 0;
};

} // namespace eng
