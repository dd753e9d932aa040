/*
 * Loads each picture once and shares it among the names that lead to it. addImage looks by
 * resolved name in m_textures, then by real file path in m_files, and only then reads the file.
 * m_textures owns the textures, one reference per name, while m_files holds bare pointers, so a
 * texture that loses its last name must leave m_files too.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"

#include <cstdlib>
#include <set>

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::resolveName(const std::string& name) {
    static const std::string kPvr = ".pvr.ccz";
    if (name.size() > kPvr.size() && name.compare(name.size() - kPvr.size(), kPvr.size(), kPvr) == 0)
        return name.substr(0, name.size() - kPvr.size()) + ".png";
    return name;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string key = resolveName(name);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second.get();
    std::string path = ResolveAssetPath(key);
    if (path.empty()) {
        LogError("texture not found: '%s'", name.c_str());
        return nullptr;
    }
    std::string file = path;
    // Links are followed so that two names of one file give the same key; if realpath fails, path
    // itself serves. With a null buffer realpath allocates its result, which has to be freed.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        file = real;
        std::free(real);
    }
    auto same = m_files.find(file);
    if (same != m_files.end()) {
        m_textures[key] = same->second;
        return same->second;
    }
    auto tex = makeRef<Texture2D>();
    if (!tex->initWithFile(path)) return nullptr;
    tex->setPath(key);
    m_textures[key] = tex;
    m_files[file] = tex.get();
    return tex.get();
}

void TextureCache::forgetIfNameless(Texture2D* texture) {
    for (const auto& [key, tex] : m_textures)
        if (tex.get() == texture) return;
    forgetFile(texture);
}

void TextureCache::forgetFile(Texture2D* texture) {
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (it->second == texture)
            it = m_files.erase(it);
        else
            ++it;
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = m_textures.find(resolveName(name));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    // A texture under several names is held once per name by the cache.
    std::map<Texture2D*, int> names;
    for (const auto& [key, tex] : m_textures)
        ++names[tex.get()];
    std::set<Texture2D*> unused;
    // Equal counts mean that only the cache holds it: under 2 names, a count of 2 is unused, while
    // 3 means an outside holder such as a sprite frame.
    for (const auto& [tex, n] : names)
        if (tex->getReferenceCount() == n) unused.insert(tex);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (unused.count(it->second.get()))
            it = m_textures.erase(it);
        else
            ++it;
    }
    // The textures may be gone by now, so these pointers are only compared, never followed.
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (unused.count(it->second))
            it = m_files.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = m_textures.find(resolveName(name));
    if (it == m_textures.end()) return;
    // Keeps the texture alive while its pointer is looked up in both maps; without it the erase
    // could free the texture first.
    RefPtr<Texture2D> tex = it->second;
    m_textures.erase(it);
    forgetIfNameless(tex.get());
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_files.clear();
}

size_t TextureCache::pixelBytes() const {
    std::set<const Texture2D*> seen;
    size_t total = 0;
    // A 1024 x 512 picture counts 2097152 bytes at texelScale 1 and four times that at texelScale
    // 2.
    for (const auto& [key, tex] : m_textures)
        if (tex && seen.insert(tex.get()).second)
            total += static_cast<size_t>(tex->getPixelsWide()) * tex->getPixelsHigh() * 4 * tex->texelScale() *
                     tex->texelScale();
    return total;
}

} // namespace eng
