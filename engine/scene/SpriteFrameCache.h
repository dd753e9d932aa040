#pragma once
// Frames by name, loaded from sprite-sheet plists (format 2, also 0, 1 and 3).

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace eng {

class PlistValue;
struct SpriteSheet;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads every frame of the sheet; the texture is the metadata's textureFileName
    // next to the plist (or the plist's stem + ".png"). Loading a file twice is a no-op.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Same with an explicit texture name.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureName);
    // Frames from an already parsed sheet (frames refer to `texture`).
    bool addSpriteFramesWithDictionary(const PlistValue& root, Texture2D* texture, const std::string& source);
    // A whole picture as one frame.
    SpriteFrame* addSpriteFrameFromFile(const std::string& frameName, const std::string& imageName);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when unknown (no log: callers decide whether that is an error).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }
    bool isFileLoaded(const std::string& plist) const { return m_loadedFiles.count(plist) != 0; }

    // Drops every frame only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    size_t count() const { return m_frames.size(); }
    // Changes whenever a frame is added or removed: lookups may be kept until then.
    uint64_t generation() const { return m_generation; }

private:
    SpriteFrameCache() = default;
    bool addSheet(const SpriteSheet& sheet, Texture2D* texture, const std::string& source);
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string source; // plist it came from ("" for added frames)
    };
    std::map<std::string, Entry> m_frames;
    std::set<std::string> m_loadedFiles;
    uint64_t m_generation = 1;
};

} // namespace eng
