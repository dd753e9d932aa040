#pragma once
// Checks a runtime asset tree against the manifest: every atlas, frame (per scene),
// armature file and name with its animations, picture, sound, table, particle,
// layout and layout animation the game names must resolve; the frames of one animated
// kind share one size. Each problem names the missing or broken item.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/assetc/AtlasPlist.h"
#include "tools/validate/Manifest.h"

namespace assetkit {

struct ValidationReport {
    std::vector<std::string> problems; // "missing frame Bullet_Item.png (battle, atlas plist/Bullet.plist)"
    std::vector<std::string> notes;    // suspicious but harmless (a frame in two atlases of a scene)
    int checked = 0;
    bool ok() const { return problems.empty(); }
};

class Validator {
public:
    explicit Validator(std::string assetDir);
    ValidationReport run(const Manifest& manifest);

private:
    struct Scene {
        std::vector<std::string> atlases;         // runtime paths, load order
        std::map<std::string, int> armatureAnims; // armature name -> animation count
        std::map<std::string, std::string> armatureFile;
    };

    std::string path(const std::string& rel) const;
    const AtlasData* atlas(const std::string& rel); // cached; null when missing or broken
    bool sceneHasFrame(const Scene& s, const std::string& frame, const std::string& onlyAtlas,
                       std::string& why);
    // The frame as the scene's frame cache would hold it (the last atlas loaded wins).
    const AtlasFrame* sceneFrame(const Scene& s, const std::string& frame, const std::string& onlyAtlas);
    std::vector<std::string> scenesOf(const ManifestEntry& e);
    void problem(const ManifestEntry& e, const std::string& text);

    void checkAtlasFile(const ManifestEntry& e, const std::string& rel);
    void checkFrame(const ManifestEntry& e, const std::string& scene, const std::string& name);
    void checkArmatureFile(const ManifestEntry& e, const std::string& scene, const std::string& png,
                           const std::string& plist, const std::string& json);
    void checkPlainFile(const ManifestEntry& e, const std::string& rel);
    void checkParticle(const ManifestEntry& e, const std::string& rel);
    void checkLayout(const ManifestEntry& e, const std::string& scene, const std::string& rel);
    void checkWidget(const ManifestEntry& e, const std::string& layout, const std::string& name);
    void checkLayoutAnimation(const ManifestEntry& e, const std::string& layout, const std::string& name);
    void checkFamily(const ManifestEntry& e, const std::string& scene, const std::vector<int>& counts);
    void checkObstacles(const ManifestEntry& e, const std::string& scene);

    std::string m_dir;
    std::map<std::string, std::unique_ptr<AtlasData>> m_atlases;
    std::set<std::string> m_brokenAtlases;
    std::map<std::string, Scene> m_scenes;
    std::map<std::string, std::set<std::string>> m_layoutWidgets;
    std::map<std::string, std::set<std::string>> m_layoutAnimations;
    ValidationReport m_report;
};

} // namespace assetkit
