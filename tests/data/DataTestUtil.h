#pragma once
// Shared helpers of the data and record tests: an asset root for the test's
// lifetime and a temporary directory.

#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/platform/FileUtils.h"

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

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "squadline-data-XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    void write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << content;
    }

private:
    std::string m_path;
};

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
