/*
 * Keeps armature definitions by name and remembers which export files have been read. Registering
 * a file loads its atlas, then parses the text and stores each definition. Lookups hand out shared
 * pointers, so replacing or clearing entries leaves definitions already held intact.
 */
#include "engine/anim/ArmatureDataManager.h"

#include "engine/anim/ArmatureReader.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eng {

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager manager;
    return manager;
}


bool ArmatureDataManager::addArmatureJson(const std::string& json, const std::string& source) {
    std::vector<std::shared_ptr<ArmatureData>> read;
    if (!ReadArmatures(json, source, read)) return false;
    int added = 0;
    for (auto& data : read) {
        // Every picture should be in the atlas registered with the file.
        for (const ArmatureBoneData& b : data->bones)
            for (const std::string& f : b.displays)
                if (!SpriteFrameCache::instance().hasSpriteFrame(f))
                    LogError("%s: armature '%s', bone '%s': frame '%s' not in the atlas", source.c_str(),
                             data->name.c_str(), b.name.c_str(), f.c_str());
        // The move is only a cast until the assignment, so the name is still readable for the key.
        // A name already present is replaced, so the later file wins.
        m_armatures[data->name] = std::move(data);
        ++added;
    }
    return added > 0;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& png, const std::string& plist,
                                              const std::string& exportJson) {
    // The atlas first, even for a file registered before: a scene change purges the
    // frames no live armature holds, and armatures created later need them back.
    if (!SpriteFrameCache::instance().addSpriteFramesWithFile(plist, png)) {
        // A failed atlas is only logged; the definitions are still read and can make the call
        // succeed.
        LogError("armature '%s': atlas '%s' / '%s' could not be loaded", exportJson.c_str(), plist.c_str(),
                 png.c_str());
    }
    if (m_files.count(exportJson)) return true;
    std::string text;
    if (!ReadAssetText(exportJson, text)) return false;
    if (!addArmatureJson(text, exportJson)) return false;
    // Recorded only after success, so a failed file is read again on the next call.
    m_files.insert(exportJson);
    return true;
}

void ArmatureDataManager::removeAll() {
    m_armatures.clear();
    // Cleared with the definitions: a file still listed here would return true early without
    // restoring its armatures.
    m_files.clear();
}

std::vector<std::string> ArmatureDataManager::armatureNamesInFile(const std::string& exportJson) const {
    std::vector<std::string> names;
    for (const auto& [name, data] : m_armatures)
        if (data->sourceFile == exportJson) names.push_back(name);
    return names;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = m_armatures.find(name);
    return it == m_armatures.end() ? nullptr : it->second;
}

} // namespace eng
