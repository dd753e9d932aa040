// The key-value store reader: any file on disk either loads or is moved aside.

#include "FuzzCommon.h"

#include "engine/platform/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWrite("fuzz.kvs", data, size);
    eng::KeyValueStore store(FuzzDir() + "/fuzz.kvs");
    (void)store.getStringForKey("Vork1", "");
    // A rejected file was moved aside; clear it so the next run starts alike.
    std::remove((FuzzDir() + "/fuzz.kvs.corrupt-1").c_str());
    return 0;
}
