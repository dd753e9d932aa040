#pragma once
// Shared textures by name. Atlas textures named "*.pvr.ccz" (the phone's compressed
// format) resolve to the PNG with the same stem, which is what our asset build writes.
// Names that lead to the same file (atlases drawn together share one texture, each
// keeping its own name as a link to it) share one texture, so their draws batch.

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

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

    // Drops every texture only the cache still holds (under one name or several).
    void removeUnusedTextures();
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Names known to the cache (several may share a texture).
    size_t count() const { return m_textures.size(); }
    // What the cached pictures take as RGBA pixels (width x height x 4 each, a shared
    // one once), whether or not their decoded copy is still held.
    size_t pixelBytes() const;

    // "a/b.pvr.ccz" -> "a/b.png"; other names unchanged.
    static std::string resolveName(const std::string& name);

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> m_textures;
    // Loaded file (its real path) -> texture, for names that link to the same file;
    // an entry goes with the texture's last name, so it never outlives the texture.
    std::map<std::string, Texture2D*> m_files;
    void forgetFile(Texture2D* texture);
    void forgetIfNameless(Texture2D* texture);
};

} // namespace eng
