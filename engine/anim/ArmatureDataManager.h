#pragma once
// Registry of armature definitions. Registering a file triple loads its atlas
// into the sprite-frame cache and its armatures by name.

#include "engine/anim/ArmatureData.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();

    // Loads picture + plist into the frame cache and every armature of the
    // ExportJson; false (logged) when the definitions cannot be read. Registering
    // the same file again only loads its atlas again if its frames were purged.
    bool addArmatureFileInfo(const std::string& png, const std::string& plist, const std::string& exportJson);
    // Definitions from JSON text (source names the text in messages).
    bool addArmatureJson(const std::string& json, const std::string& source);
    void removeAll();

    // Shared, so an armature keeps its definition even after the file is removed.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    size_t count() const { return m_armatures.size(); }
    // Names of the armatures a registered file defined, in name order.
    std::vector<std::string> armatureNamesInFile(const std::string& exportJson) const;

private:
    ArmatureDataManager() = default;
    std::map<std::string, std::shared_ptr<ArmatureData>> m_armatures;
    std::set<std::string> m_files;
};

} // namespace eng
