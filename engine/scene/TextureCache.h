#pragma once
// Shared textures by name. Atlas textures named "*.pvr.ccz" (the phone's compressed
// format) resolve to the PNG with the same stem, which is what our asset build writes.

#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

#include <map>
#include <string>

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();

    // Loads once and shares; nullptr (logged) when the file is missing or unreadable.
    Texture2D* addImage(const std::string& name);
    // Already loaded texture or nullptr.
    Texture2D* getTextureForKey(const std::string& name) const;
    // Registers a texture made elsewhere under a key.
    void addTexture(const std::string& key, Texture2D* texture);

    // Drops every texture only the cache still holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t count() const { return m_textures.size(); }
    // What the cached pictures take as RGBA pixels (width x height x 4 each), whether
    // or not their decoded copy is still held.
    size_t pixelBytes() const;

    // "a/b.pvr.ccz" -> "a/b.png"; other names unchanged.
    static std::string resolveName(const std::string& name);

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

} // namespace eng
