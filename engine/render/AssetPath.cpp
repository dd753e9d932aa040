/*
 * Turns asset names into file paths and reads text through them; a name starting with '/' bypasses
 * the FileUtils lookup.
 */
#include "engine/render/AssetPath.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

namespace eng {

namespace {
bool isRegular(const std::string& path) {
    // stat() follows symbolic links, so a link to a regular file passes and a directory does not.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

std::string ResolveAssetPath(const std::string& name) {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegular(name) ? name : "";
    return FileUtils::instance().fullPathFor(name);
}

bool ReadAssetText(const std::string& name, std::string& out) {
    // Cleared first, so a missing asset leaves no old text with the caller.
    out.clear();
    std::string path = ResolveAssetPath(name);
    if (path.empty()) {
        LogError("asset not found: '%s'", name.c_str());
        return false;
    }
    return FileUtils::readPath(path, out);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace eng
