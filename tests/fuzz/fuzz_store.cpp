// The key-value store reader: any file on disk either loads or is moved aside, and
// what loads saves and loads again unchanged.

#include "FuzzCommon.h"

#include "engine/platform/KeyValueStore.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses: the input as it is, or the input with a valid checksum
    // line appended so the line parser behind the check is reached.
    std::string content;
    if (size > 0 && (data[0] & 1) == 0) {
        content.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
        if (content.empty() || content.back() != '\n') content.push_back('\n');
        char tail[32];
        std::snprintf(tail, sizeof tail, "end %08x\n", eng::KeyValueStore::checksum(content));
        content += tail;
    } else {
        content.assign(reinterpret_cast<const char*>(data), size);
    }
    const std::string path = FuzzDir() + "/fuzz.kvs";
    FuzzWrite("fuzz.kvs", reinterpret_cast<const uint8_t*>(content.data()), content.size());
    {
        eng::KeyValueStore store(path);
        const std::string value = store.getStringForKey("Vork1", "");
        const bool flag = store.getBoolForKey("isHaveSaveFileXml", false);
        if (store.hasKey("Vork1") && store.flush()) {
            eng::KeyValueStore again(path);
            if (again.getStringForKey("Vork1", "") != value ||
                again.getBoolForKey("isHaveSaveFileXml", false) != flag)
                __builtin_trap();
        }
    }
    // A rejected file was moved aside; clear it so the next run starts alike.
    std::remove((FuzzDir() + "/fuzz.kvs.corrupt-1").c_str());
    return 0;
}
