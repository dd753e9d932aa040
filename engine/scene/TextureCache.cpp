#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"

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
    auto tex = makeRef<Texture2D>();
    if (!tex->initWithFile(path)) return nullptr;
    tex->setPath(key);
    m_textures[key] = tex;
    return tex.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = m_textures.find(resolveName(name));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (texture) m_textures[key] = texture;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(resolveName(name));
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

size_t TextureCache::pixelBytes() const {
    size_t total = 0;
    for (const auto& [key, tex] : m_textures)
        if (tex) total += static_cast<size_t>(tex->getPixelsWide()) * tex->getPixelsHigh() * 4;
    return total;
}

} // namespace eng
