#pragma once
// Open TrueType fonts by file and size. Every font name that is not itself a font
// file of the asset tree ("Arial", "Helvetica", "") maps to the default font, a
// CJK-capable one, since every on-screen text of the game is Chinese.

#include <map>
#include <tuple>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
public:
    static FontCache& instance();

    // nullptr (logged once per name) when no font can be opened.
    TTF_Font* font(const std::string& name, int pointSize);
    // The same face bold (the bold font where one is set and found, else the regular
    // one emboldened) and/or outlined by `outline` pixels (the glyphs grow by that on
    // every side: draw the plain glyphs `outline` pixels right and down of them).
    TTF_Font* font(const std::string& name, int pointSize, bool bold, int outline);

    // One open face serves every size (a CJK face costs megabytes, per size, once
    // open): a font handed out is at the size asked for until the next call for
    // the same face. Whoever keeps one sets its size again before using it.
    void setSize(TTF_Font* font, int pointSize);
    int sizeOf(TTF_Font* font) const;
    size_t openFaces() const { return m_fonts.size(); }

    // A real bold face for the default font: asset name or path, and the face index
    // inside a collection (.ttc). "" for none.
    void setBoldFont(const std::string& nameOrPath, int faceIndex = 0);

    // Asset name or absolute path of the default font. Closes every open face.
    void setDefaultFont(const std::string& nameOrPath);
    // A fuller default font arrived while the game runs (the browser loads it late):
    // text laid out from now on uses it; faces already handed out stay open, since
    // labels on screen hold them.
    void replaceDefaultFont(const std::string& nameOrPath) { m_default = nameOrPath; }
    const std::string& defaultFont() const { return m_default; }
    // Closes every open font (before TTF_Quit, or when the asset root changes).
    void clear();

private:
    FontCache() = default;
    ~FontCache();
    std::string resolve(const std::string& name);

    std::string m_default = "fonts/wqy-microhei.ttc";
    std::string m_bold;
    int m_boldIndex = 0;
    // (path, bold, outline) -> the face, and the size each face is set to
    std::map<std::tuple<std::string, bool, int>, TTF_Font*> m_fonts;
    std::map<TTF_Font*, int> m_sizes;
    std::map<std::string, bool> m_reported;
};

} // namespace eng
