#pragma once
// Open TrueType fonts by file and size. Every font name that is not itself a font
// file of the asset tree ("Arial", "Helvetica", "") maps to the default font, a
// CJK-capable one, since every on-screen text of the game is Chinese.

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
public:
    static FontCache& instance();

    // nullptr (logged once per name) when no font can be opened.
    TTF_Font* font(const std::string& name, int pointSize);

    // Asset name or absolute path of the default font.
    void setDefaultFont(const std::string& nameOrPath);
    const std::string& defaultFont() const { return m_default; }
    // Closes every open font (before TTF_Quit, or when the asset root changes).
    void clear();

private:
    FontCache() = default;
    ~FontCache();
    std::string resolve(const std::string& name);

    std::string m_default = "fonts/wqy-microhei.ttc";
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::map<std::string, bool> m_reported;
};

} // namespace eng
