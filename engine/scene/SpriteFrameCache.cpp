#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Plist.h"
#include "engine/scene/TextureCache.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {
bool readSheet(const std::string& plist, PlistValue& root) {
    std::string text;
    if (!ReadAssetText(plist, text)) return false;
    std::string err;
    if (!PlistValue::parse(text, root, err)) {
        LogError("sprite sheet '%s' is malformed: %s", plist.c_str(), err.c_str());
        return false;
    }
    if (!root.isDict() || !root.get("frames") || !root.get("frames")->isDict()) {
        LogError("sprite sheet '%s' has no frames dictionary", plist.c_str());
        return false;
    }
    return true;
}

std::string stemPng(const std::string& plist) {
    size_t dot = plist.rfind('.');
    size_t slash = plist.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}
} // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isFileLoaded(plist)) return true;
    PlistValue root;
    if (!readSheet(plist, root)) return false;
    std::string texName;
    if (const PlistValue* meta = root.get("metadata")) {
        texName = meta->getString("textureFileName");
        if (texName.empty()) texName = meta->getString("realTextureFileName");
    }
    texName = texName.empty() ? stemPng(plist) : DirectoryOf(plist) + texName;
    Texture2D* tex = TextureCache::instance().addImage(texName);
    if (!tex) {
        LogError("sprite sheet '%s': texture '%s' missing", plist.c_str(), texName.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(root, tex, plist)) return false;
    m_loadedFiles.insert(plist);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureName) {
    if (isFileLoaded(plist)) return true;
    PlistValue root;
    if (!readSheet(plist, root)) return false;
    Texture2D* tex = TextureCache::instance().addImage(textureName);
    if (!tex) return false;
    if (!addSpriteFramesWithDictionary(root, tex, plist)) return false;
    m_loadedFiles.insert(plist);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& root, Texture2D* texture,
                                                     const std::string& source) {
    const PlistValue* frames = root.get("frames");
    if (!frames || !frames->isDict() || !texture) return false;
    int format = 0;
    if (const PlistValue* meta = root.get("metadata")) format = meta->getInt("format", 0);
    if (format < 0 || format > 3) {
        LogError("sprite sheet '%s': unsupported format %d", source.c_str(), format);
        return false;
    }
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    int bad = 0;
    for (const auto& [name, f] : frames->dict()) {
        if (!f.isDict()) {
            ++bad;
            continue;
        }
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok = true;
        if (format == 0) {
            rect = {f.getFloat("x"), f.getFloat("y"), f.getFloat("width"), f.getFloat("height")};
            offset = {f.getFloat("offsetX"), f.getFloat("offsetY")};
            original = {f.getFloat("originalWidth"), f.getFloat("originalHeight")};
        } else if (format == 3) {
            ok = PlistValue::parseRect(f.getString("textureRect"), rect) &&
                 PlistValue::parseSize(f.getString("spriteSourceSize"), original);
            PlistValue::parseVec2(f.getString("spriteOffset"), offset);
            rotated = f.getBool("textureRotated");
        } else {
            ok = PlistValue::parseRect(f.getString("frame"), rect);
            PlistValue::parseVec2(f.getString("offset"), offset);
            if (!PlistValue::parseSize(f.getString("sourceSize"), original)) original = rect.size;
            rotated = format == 2 && f.getBool("rotated");
        }
        // The region the frame occupies in the texture must lie inside it.
        float occW = rotated ? rect.size.height : rect.size.width;
        float occH = rotated ? rect.size.width : rect.size.height;
        if (!ok || rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + occW > texW + 0.5f || rect.origin.y + occH > texH + 0.5f) {
            LogError("sprite sheet '%s': frame '%s' is malformed or outside the %gx%g texture",
                     source.c_str(), name.c_str(), texW, texH);
            ++bad;
            continue;
        }
        if (original.width < rect.size.width || original.height < rect.size.height) original = rect.size;
        auto frame = makeRef<SpriteFrame>(texture, rect, rotated, offset, original);
        m_frames[name] = Entry{frame, source};
    }
    return bad == 0 || bad < static_cast<int>(frames->dict().size());
}

SpriteFrame* SpriteFrameCache::addSpriteFrameFromFile(const std::string& frameName,
                                                      const std::string& imageName) {
    Texture2D* tex = TextureCache::instance().addImage(imageName);
    if (!tex) return nullptr;
    auto frame = makeRef<SpriteFrame>(tex, Rect{{0, 0}, tex->getContentSize()}, false, Vec2{}, Size{});
    m_frames[frameName] = Entry{frame, ""};
    return frame.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) m_frames[name] = Entry{frame, ""};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (it->second.source == plist)
            it = m_frames.erase(it);
        else
            ++it;
    }
    m_loadedFiles.erase(plist);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::set<std::string> touched;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (it->second.frame->getReferenceCount() == 1) {
            touched.insert(it->second.source);
            it = m_frames.erase(it);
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
    m_loadedFiles.clear();
}

} // namespace eng
