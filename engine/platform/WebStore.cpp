// Web build only: the page's script (platform/web/pre.js) keeps the data folder and
// its lock; the native builds have a real disk and flock.
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebStore.h"

#include "engine/base/Log.h"

#include <emscripten.h>

namespace eng::webstore {
namespace {
std::function<void(bool, const std::string&)>& Listener() {
    static std::function<void(bool, const std::string&)> listener;
    return listener;
}
} // namespace

bool ownsDataFolder() {
    // Under node (the headless build) nothing sets the flag: the folder is a real one.
    return EM_ASM_INT({ return Module["dataFolderTaken"] ? 0 : 1; }) != 0;
}

void commit() {
    EM_ASM({
        if (Module["syncDataFolder"]) Module["syncDataFolder"]();
    });
}

void setCommitListener(std::function<void(bool ok, const std::string& why)> listener) {
    Listener() = std::move(listener);
}

} // namespace eng::webstore

// The page's write-out finished (pre.js calls it).
extern "C" EMSCRIPTEN_KEEPALIVE void squadline_data_folder_written(int ok, const char* why) {
    const std::string reason = why ? why : "";
    if (!ok) eng::LogError("the data folder could not be written to IndexedDB: %s", reason.c_str());
    if (auto& listener = eng::webstore::Listener()) listener(ok != 0, reason);
}
#endif
