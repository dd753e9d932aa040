/*
 * Keeps a running 64-bit hash of strings and file contents and stores it as a one-line text stamp.
 * Each added item changes the same state, so the order of the calls matters.
 */
#include "tools/assetc/ContentHash.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetkit {

void ContentHash::addBytes(const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // FNV-1a needs the xor before the multiplication; swapping them would change every stored
        // stamp.
        m_h ^= p[i];
        m_h *= 1099511628211ull;
    }
}

void ContentHash::add(const std::string& s) {
    addBytes(s.data(), s.size());
    addBytes("\0", 1); // keeps "ab"+"c" apart from "a"+"bc"
}

bool ContentHash::addFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        // The failure itself is hashed, so an unreadable file still affects the stamp.
        add("<unreadable>" + path);
        return false;
    }
    char buf[65536];
    while (f) {
        f.read(buf, sizeof buf);
        // The last read is usually short, so gcount decides how much is hashed.
        addBytes(buf, static_cast<size_t>(f.gcount()));
    }
    addBytes("\0", 1);
    return true;
}

std::string ContentHash::hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(m_h));
    return buf;
}

bool ContentHash::readStamp(const std::string& path, std::string& out) {
    std::ifstream f(path);
    if (!f) return false;
    std::getline(f, out);
    return true;
}

bool ContentHash::writeStamp(const std::string& path, const std::string& value) {
    std::ofstream f(path, std::ios::trunc);
    f << value << "\n";
    return f.good();
}

} // namespace assetkit
