/*
 * Turns asset names into paths under a list of root directories and reads whole files. A read by
 * name goes through fullPathFor(), which checks the name and probes the roots in order, then
 * readPath(), which opens the result. m_mutex guards the roots and the writable path and is
 * released before a file is read.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace eng {

namespace {

// An empty directory stays empty, so a joined name is relative to the working directory; a slash
// added there would point at the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// stat() follows links, so a link to a file counts, while a directory of that name lets the search
// go on to the next root.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

FileUtils::FileUtils() : m_writablePath("./") {}

FileUtils& FileUtils::instance() {
    static FileUtils s_instance;
    return s_instance;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.assign(1, withSlash(dir));
}

void FileUtils::addSearchPath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.push_back(withSlash(dir));
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_roots;
}

bool FileUtils::isSafeAssetName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Reject ".." as a whole path component; "a..b.png" is a legal name.
    size_t start = 0;
    // Each pass takes one component: "a/.." gives "a" from 0 to 1, then ".." from 2 to 4, and is
    // refused. After a trailing slash start equals the size and the last component is empty.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (!isSafeAssetName(name)) {
        LogError("refusing asset name '%s': it must stay inside the asset root", name.c_str());
        return "";
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& root : m_roots) {
        std::string path = root + name;
        if (isRegularFile(path)) return path;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathFor(name).empty();
}

bool FileUtils::readFile(const std::string& name, std::string& out) const {
    out.clear();
    std::string path = fullPathFor(name);
    if (path.empty()) {
        // fullPathFor() has already logged a refused name, so only a missing file is logged here.
        if (isSafeAssetName(name)) LogError("asset not found: '%s'", name.c_str());
        return false;
    }
    return readPath(path, out);
}

bool FileUtils::readPath(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        LogError("cannot open asset '%s'", path.c_str());
        return false;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread() gives 0 both at the end and on an error; ferror() tells them apart, and a partial
    // read is dropped below.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        LogError("error reading asset '%s'", path.c_str());
        out.clear();
    }
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    readFile(name, s);
    return s;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s;
    readFile(name, s);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withSlash(dir);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writablePath;
}

} // namespace eng
