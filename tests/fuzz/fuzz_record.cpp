// The record decoder: any stored text under "Vork1" (and the single values) must
// load without reading or writing out of bounds.

#include "FuzzCommon.h"

#include "engine/platform/KeyValueStore.h"
#include "record/SaveData.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::KeyValueStore* store = [] {
        auto* s = new eng::KeyValueStore(FuzzDir() + "/record.kvs");
        s->setBoolForKey(CSaveData::kSaveFlagKey, true);
        return s;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    store->setStringForKey("Vork1", text);
    store->setStringForKey("Vork2", text);
    CSaveData rec(store);
    if (rec.nRank < 0) std::abort(); // corrected on every load
    (void)rec.UpdataStarAmount();
    (void)rec.loadDataByKey(2);
    std::vector<uint8_t> bytes = CSaveData::ZelParseData(text);
    // Re-encoding what was decoded and decoding again gives the same bytes.
    std::string again = CSaveData::ZelSaveData(bytes.data(), bytes.size());
    if (CSaveData::ZelParseData(again) != bytes) std::abort();
    return 0;
}
