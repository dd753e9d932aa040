#pragma once
// Whole-file reads from the asset tree, and the writable data directory.
//
// Asset names come from tables and layouts, so a name is always relative to an
// asset root: names that are absolute or climb out with ".." are refused with a
// logged error instead of being opened.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    // The process-wide instance: no asset root and the current directory as the
    // writable path until the host sets both.
    static FileUtils& instance();

    // Replaces every search path by this one directory.
    void setAssetRoot(const std::string& dir);
    // Appends a directory; roots are searched in the order they were added.
    void addSearchPath(const std::string& dir);
    std::vector<std::string> searchPaths() const;

    // Full path of the first root that holds the file, or "" when none does or the
    // name is refused.
    std::string fullPathFor(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file as text / bytes; empty (with a logged error) when it cannot be read.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // Same, telling an empty file apart from a missing one.
    bool readFile(const std::string& name, std::string& out) const;

    // Where the key-value store and other user data live (always ends in '/').
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // True for a relative name without "..", "\" or NUL bytes.
    static bool isSafeAssetName(const std::string& name);
    // Reads a whole file by its full path (logged, empty on failure).
    static bool readPath(const std::string& path, std::string& out);

private:
    FileUtils();
    mutable std::mutex m_mutex;
    std::vector<std::string> m_roots;
    std::string m_writablePath;
};

} // namespace eng
