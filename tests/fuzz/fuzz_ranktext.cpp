// The ranking server's text reply: any bytes parse within bounds into at most 21
// entries whose names are valid UTF-8 of at most 31 bytes.

#include "FuzzCommon.h"

#include "engine/base/Utf8.h"
#include "ranking/RankList.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDir();
    // An exact-size copy: a read past the reply is caught.
    std::vector<char> exact(data, data + size);
    sMunePaiHang out[kRankEntries];
    int n = ParseRankText(std::string_view(exact.data(), exact.size()), out);
    if (n < 0 || n > kRankEntries) std::abort();
    for (const sMunePaiHang& e : out) {
        size_t len = strnlen(e.userName, sizeof e.userName);
        if (len > kRankNameBytes || !eng::utf8::isValid(std::string_view(e.userName, len))) std::abort();
        if (e.num < 0 || e.score < 0 || e.face < 0) std::abort(); // digits only, saturated
    }
    return 0;
}
