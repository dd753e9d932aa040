#pragma once
// Shared helpers of the data and record tests: an asset root for the test's
// lifetime and the fixture folders.

#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/platform/FileUtils.h"
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(const std::string& root) : m_saved(eng::FileUtils::instance().searchPaths()) {
        eng::FileUtils::instance().setAssetRoot(root);
    }
    ~ScopedAssetRoot() {
        auto& fu = eng::FileUtils::instance();
        fu.setAssetRoot(m_saved.empty() ? "" : m_saved[0]);
        for (size_t i = 1; i < m_saved.size(); ++i)
            fu.addSearchPath(m_saved[i]);
    }

private:
    std::vector<std::string> m_saved;
};

using testsupport::TempDir;

inline std::string FixtureDir(const std::string& sub) {
    return std::string(SQUADLINE_FIXTURES) + "/data/" + sub;
}

// Loads the tables, and the schedule of `level`, from a fixture root.
inline std::unique_ptr<CGameData> LoadGameDataFrom(const std::string& root, int level) {
    ScopedAssetRoot assets(root);
    g_nMapChoose = level;
    auto data = std::make_unique<CGameData>();
    g_nMapChoose = 0;
    return data;
}
