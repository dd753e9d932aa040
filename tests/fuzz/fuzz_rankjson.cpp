// The platform side's JSON list: any text reads into at most 21 entries whose
// names are valid UTF-8 of at most 31 bytes.

#include "FuzzCommon.h"

#include "engine/base/Utf8.h"
#include "ranking/RankList.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDir();
    sMunePaiHang out[kRankEntries];
    int n = ParseRankJson(std::string(reinterpret_cast<const char*>(data), size), out);
    if (n < 0 || n > kRankEntries) std::abort();
    for (const sMunePaiHang& e : out) {
        size_t len = strnlen(e.userName, sizeof e.userName);
        if (len > kRankNameBytes || !eng::utf8::isValid(std::string_view(e.userName, len))) std::abort();
    }
    return 0;
}
