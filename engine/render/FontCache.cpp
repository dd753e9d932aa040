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
    if (TTF_WasInit())
        for (auto& [key, f] : m_fonts)
            TTF_CloseFont(f);
    m_fonts.clear();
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
        if (!p.empty()) return p;
    }
    return ResolveAssetPath(m_default);
}

TTF_Font* FontCache::font(const std::string& name, int pointSize) {
    pointSize = std::clamp(pointSize, 1, 512);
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
    auto key = std::make_pair(path, pointSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pointSize);
    if (!f) {
        if (!m_reported[path]) LogError("cannot open font '%s': %s", path.c_str(), TTF_GetError());
        m_reported[path] = true;
        return nullptr;
    }
    m_fonts[key] = f;
    return f;
}

} // namespace eng
