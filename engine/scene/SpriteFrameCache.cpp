/*
 * Reads sprite sheets, cuts their texture into named frames and hands these out by name. Both file
 * loaders read the sheet, get the texture from the TextureCache and pass both to addSheet, which
 * fills m_frames; only on success does the plist enter m_loadedFiles, so a failed load is tried
 * again at the next call. A cached frame holds its texture, so unused frames have to go before
 * TextureCache::removeUnusedTextures can drop that texture.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Plist.h"
#include "engine/render/SpriteSheet.h"
#include "engine/scene/TextureCache.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {
bool readSheet(const std::string& plist, SpriteSheet& sheet) {
    std::string text;
    if (!ReadAssetText(plist, text)) return false;
    return ReadSpriteSheet(text, plist, sheet);
}
} // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isFileLoaded(plist)) return true;
    SpriteSheet sheet;
    if (!readSheet(plist, sheet)) return false;
    const std::string texName = SheetTexturePath(plist, sheet.textureFileName);
    Texture2D* tex = TextureCache::instance().addImage(texName);
    if (!tex) {
        LogError("sprite sheet '%s': texture '%s' missing", plist.c_str(), texName.c_str());
        return false;
    }
    if (!addSheet(sheet, tex, plist)) return false;
    m_loadedFiles.insert(plist);
    return true;
}

// The plist name alone marks the sheet as loaded: once it is, a call with another textureName
// returns true and changes nothing.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureName) {
    if (isFileLoaded(plist)) return true;
    SpriteSheet sheet;
    if (!readSheet(plist, sheet)) return false;
    Texture2D* tex = TextureCache::instance().addImage(textureName);
    if (!tex) return false;
    if (!addSheet(sheet, tex, plist)) return false;
    m_loadedFiles.insert(plist);
    return true;
}

// Does not mark source as loaded, so a second call builds the frames again and replaces the
// entries of the same names.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& root, Texture2D* texture,
                                                     const std::string& source) {
    SpriteSheet sheet;
    if (!texture || !ReadSpriteSheet(root, source, sheet)) return false;
    return addSheet(sheet, texture, source);
}

bool SpriteFrameCache::addSheet(const SpriteSheet& sheet, Texture2D* texture, const std::string& source) {
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    // Frames listed in badFrames count too: with 3 in sheet.frames, one of them outside the
    // texture, and 1 in badFrames, bad ends at 2 of 4 and the sheet still loads.
    size_t bad = sheet.badFrames.size();
    for (const SheetFrame& f : sheet.frames) {
        if (!SheetFrameFits(f, texW, texH)) {
            LogError("sprite sheet '%s': frame '%s' lies outside the %gx%g texture", source.c_str(),
                     f.name.c_str(), texW, texH);
            ++bad;
            continue;
        }
        auto frame = makeRef<SpriteFrame>(texture, f.rect, f.rotated, f.offset, f.original);
        // A name already in the map gets the new frame; sprites showing the old one keep it
        // through their own reference.
        m_frames[f.name] = Entry{frame, source};
        ++m_generation;
    }
    // A sheet with some good frames still loads; one with none fails.
    return bad == 0 || bad < sheet.frames.size() + sheet.badFrames.size();
}

SpriteFrame* SpriteFrameCache::addSpriteFrameFromFile(const std::string& frameName,
                                                      const std::string& imageName) {
    Texture2D* tex = TextureCache::instance().addImage(imageName);
    if (!tex) return nullptr;
    auto frame = makeRef<SpriteFrame>(tex, Rect{{0, 0}, tex->getContentSize()}, false, Vec2{}, Size{});
    m_frames[frameName] = Entry{frame, ""};
    ++m_generation;
    // The map entry keeps the frame alive after the local reference ends; the caller only borrows
    // the pointer.
    return frame.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) m_frames[name] = Entry{frame, ""};
    ++m_generation;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::set<std::string> touched;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the cache's own reference; one sprite showing the frame would make it 2.
        if (it->second.frame->getReferenceCount() == 1) {
            touched.insert(it->second.source);
            it = m_frames.erase(it);
            ++m_generation;
        } else {
            ++it;
        }
    }
    // A sheet that lost frames must load again when asked for.
    for (const std::string& s : touched)
        m_loadedFiles.erase(s);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    m_frames.clear();
    ++m_generation;
    m_loadedFiles.clear();
}

} // namespace eng
