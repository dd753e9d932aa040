/*
 * Each object makes a folder of its own, hands out paths below it as strings and writes files into
 * it, creating parent folders as needed.
 */
#pragma once
// A scratch folder below the system temp dir, removed when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir() {
        // The process id separates test programs running at once, the counter the objects within
        // one.
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("squadline-assets-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string str() const { return m_path.string(); }
    std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = m_path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_path;
};
