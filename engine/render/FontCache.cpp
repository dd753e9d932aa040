/*
 * Opens TrueType faces on demand and keeps each one under its resolved path, bold flag and outline
 * width. A request clamps its numbers, starts SDL_ttf if needed, resolves the name to a file,
 * perhaps swaps in the bold face, and then resizes a cached face or opens a new one. Size is not
 * part of the key, so a second map records what each face is set to. Changing the default or bold
 * font closes every face, which leaves pointers handed out earlier dangling.
 */
#include "engine/render/FontCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace eng {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    clear();
}

void FontCache::clear() {
    // After TTF_Quit the faces must no longer be passed to the library, so then only the maps are
    // emptied.
    if (TTF_WasInit())
        for (auto& [key, f] : m_fonts)
            TTF_CloseFont(f);
    m_fonts.clear();
    m_sizes.clear();
}

void FontCache::setDefaultFont(const std::string& nameOrPath) {
    m_default = nameOrPath;
    clear();
}

namespace {
bool looksLikeFontFile(const std::string& n) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        return n.size() > e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf") || ends(".TTF") || ends(".TTC") || ends(".OTF");
}
} // namespace

std::string FontCache::resolve(const std::string& name) {
    if (looksLikeFontFile(name)) {
        std::string p = ResolveAssetPath(name);
        // A font file that is not found falls through to the default font instead of failing.
        if (!p.empty()) return p;
    }
    return ResolveAssetPath(m_default);
}

void FontCache::setBoldFont(const std::string& nameOrPath, int faceIndex) {
    m_bold = nameOrPath;
    m_boldIndex = std::max(0, faceIndex);
    clear();
}

TTF_Font* FontCache::font(const std::string& name, int pointSize) {
    return font(name, pointSize, false, 0);
}

TTF_Font* FontCache::font(const std::string& name, int pointSize, bool bold, int outline) {
    pointSize = std::clamp(pointSize, 1, 512);
    outline = std::clamp(outline, 0, 64);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError("cannot start the font engine: %s", TTF_GetError());
        return nullptr;
    }
    std::string path = resolve(name);
    if (path.empty()) {
        if (!m_reported[name])
            LogError("font '%s' not found (default font '%s')", name.c_str(), m_default.c_str());
        m_reported[name] = true;
        return nullptr;
    }
    // Bold text of the default font uses the real bold face when there is one.
    int index = 0;
    bool embolden = bold;
    // Resolved paths are compared, so a name such as "Arial" that fell back to the default font
    // gets the bold face too.
    if (bold && !m_bold.empty() && path == ResolveAssetPath(m_default)) {
        std::string boldPath = ResolveAssetPath(m_bold);
        if (!boldPath.empty()) {
            path = boldPath;
            index = m_boldIndex;
            embolden = false;
        } else if (!m_reported[m_bold]) {
            LogError("bold font '%s' not found: bold text is emboldened", m_bold.c_str());
            m_reported[m_bold] = true;
        }
    }
    // Style and outline are set once, at opening. Having both in the key gives each combination
    // its own TTF_Font, so no request disturbs the style of another.
    auto key = std::make_tuple(path, bold, outline);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
        setSize(it->second, pointSize);
        return it->second;
    }
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), pointSize, index);
    if (!f) {
        if (!m_reported[path]) LogError("cannot open font '%s': %s", path.c_str(), TTF_GetError());
        m_reported[path] = true;
        return nullptr;
    }
    if (embolden) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    m_fonts[key] = f;
    m_sizes[f] = pointSize;
    return f;
}

void FontCache::setSize(TTF_Font* font, int pointSize) {
    auto it = m_sizes.find(font);
    if (it == m_sizes.end() || it->second == pointSize) return;
    if (TTF_SetFontSize(font, pointSize) != 0) {
        LogError("cannot set a font to %d points: %s", pointSize, TTF_GetError());
        return;
    }
    // Recorded only after success, so a failed resize is tried again at the next request.
    it->second = pointSize;
}

int FontCache::sizeOf(TTF_Font* font) const {
    auto it = m_sizes.find(font);
    return it == m_sizes.end() ? 0 : it->second;
}

} // namespace eng
