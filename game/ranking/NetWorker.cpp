// What both HTTP transports share: the singleton, the reply cap and URL escaping.
#include "ranking/NetWorker.h"

// Writes nothing from a chunk that would pass the cap: with 16,000 bytes held and 400 more
// arriving, 16,400 exceeds 16,384, so the 0 returned makes libcurl fail the transfer as a write
// error.
size_t CNetWorker::HttpWriteString(char* bytes, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > kMaxReply) return 0; // aborts the transfer
    body->append(bytes, n);
    return n;
}

CNetWorker& CNetWorker::instance() {
    static CNetWorker s_worker;
    return s_worker;
}

std::string CNetWorker::Escape(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps bytes above 0x7F from indexing kHex negatively; 0xE4 becomes "%E4".
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
