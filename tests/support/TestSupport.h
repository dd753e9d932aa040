#pragma once
// What every test area shares: a scratch folder, whole-file reads and writes,
// and stepping the director frame by frame (1/60 s each).

#include "engine/app/Director.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// A fresh folder below the system temp dir, removed with everything in it when
// the test ends.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_path = (std::filesystem::temp_directory_path() /
                  ("squadline-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                     .string();
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string str() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    // Writes a file below the folder, making its folders.
    void write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
    }

private:
    std::string m_path;
};

// The whole file, byte for byte ("" when it cannot be read).
inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// n frames of the director, as the game runs them.
inline void StepFrames(int n) {
    for (int i = 0; i < n; ++i)
        eng::Director::getInstance()->step();
}

} // namespace testsupport
