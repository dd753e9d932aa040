#pragma once
// FNV-1a 64 over strings and file contents: the stamps that decide what to rebuild.
#include <cstdint>
#include <string>

namespace assetkit {

class ContentHash {
public:
    void add(const std::string& s);
    void addBytes(const void* data, size_t size);
    // Adds the file's bytes; false when it cannot be read (the hash then differs).
    bool addFile(const std::string& path);
    uint64_t value() const { return m_h; }
    std::string hex() const;

    static bool readStamp(const std::string& path, std::string& out);
    static bool writeStamp(const std::string& path, const std::string& value);

private:
    uint64_t m_h = 1469598103934665603ull;
};

} // namespace assetkit
