/*
 * Makes and opens run tickets: a payload of fixed layout followed by its HMAC-SHA-256, the whole
 * written as hex. Init or SetSecret has to supply the key first. Issue draws a random id, derives
 * the seed from it and lets Make encode, sign and print the ticket. Open goes the other way and
 * decodes the fields only once the signature matches. Whether a ticket was already used is not
 * decided here.
 */
#include "RunTicket.h"

#include "ServerOptions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <fstream>

namespace rank {

namespace {
// 2: the day's terms joined the seed.
constexpr uint8_t kTicketVersion = 2;
constexpr size_t kPayload = TicketSigner::kPayloadBytes;

// Lowest byte first whatever the host's byte order, so servers sharing a secret agree on the
// bytes: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Each byte is widened before the shift; otherwise it would be promoted to a signed int, which a
// top byte of 128 or more would overflow.
uint32_t GetU32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The cast matters even more here: shifts reach 56, beyond the width of an int.
uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}
// Upper-case digits give -1 like any other character, so a ticket has just one accepted spelling,
// the one HexText writes.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
// Decode reads these same offsets, so the two change together, along with kTicketVersion. The
// record is copied as raw memory, so its in-memory layout is part of the format. Only the payload
// is written; Make puts the signature after it.
void Encode(const RunTicket& t, uint8_t out[kPayload]) {
    out[0] = kTicketVersion;
    std::memcpy(out + 1, t.id, 16);
    PutU64(out + 17, t.seed);
    PutU64(out + 25, static_cast<uint64_t>(t.issued));
    PutU64(out + 33, static_cast<uint64_t>(t.expires));
    PutU64(out + 41, t.device);
    PutU32(out + 49, static_cast<uint32_t>(t.terms.day));
    PutU32(out + 53, t.terms.frameLimit);
    PutU32(out + 57, t.terms.simulation);
    std::memcpy(out + 61, &t.terms.record, sizeof t.terms.record);
}
// Byte 0 is skipped because Open has already compared the version.
void Decode(const uint8_t in[kPayload], RunTicket& t) {
    std::memcpy(t.id, in + 1, 16);
    t.seed = GetU64(in + 17);
    t.issued = static_cast<int64_t>(GetU64(in + 25));
    t.expires = static_cast<int64_t>(GetU64(in + 33));
    t.device = GetU64(in + 41);
    t.terms.day = static_cast<int32_t>(GetU32(in + 49));
    t.terms.frameLimit = GetU32(in + 53);
    t.terms.simulation = GetU32(in + 57);
    std::memcpy(&t.terms.record, in + 61, sizeof t.terms.record);
}
// The fields before the record take 1 + 16 + 4 * 8 + 3 * 4 = 61 bytes. A size changed in the
// header but not in the offsets above stops the build.
static_assert(61 + sizeof(sSaveBlock) == kPayload);
} // namespace

std::string HexText(const void* data, size_t n) {
    static const char* kHex = "0123456789abcdef";
    const auto* p = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}

std::string RunTicket::IdText() const {
    return HexText(id, sizeof id);
}

// A configured file wins over the variable, even when the file turns out to be unusable. The old
// secret is cleared first, so a failed call leaves none behind. A non-empty `from` records that a
// secret was configured, which is what separates a blank one from none at all.
bool TicketSigner::Init(const std::string& secretFile, const char* secretText, std::string& error) {
    m_bRandom = false;
    m_secret.clear();
    std::string from;
    if (!secretFile.empty()) {
        std::ifstream in(secretFile, std::ios::binary);
        std::string line;
        // A completely empty file fails here as unreadable; one whose first line is blank gets
        // through and is refused by the length test.
        if (!in || !std::getline(in, line)) {
            error = "cannot read the ticket secret file " + secretFile;
            return false;
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        m_secret = line;
        from = "the first line of " + secretFile;
    } else if (secretText) {
        // Taken exactly as it stands, while the file's line loses trailing spaces and carriage
        // returns. The same text with a space at the end therefore gives two different keys.
        m_secret = secretText;
        from = std::string("$") + kSecretVariable;
    }
    // A blank one is an operator's mistake: a random key in its place would sign
    // tickets no other server (nor this one after a restart) accepts.
    if (!from.empty() && m_secret.size() < kMinSecret) {
        error = "the ticket secret (" + from + ") " +
                (m_secret.empty() ? std::string("is empty") : "has " + std::to_string(m_secret.size()) + " bytes") +
                ": it must have at least " + std::to_string(kMinSecret);
        m_secret.clear();
        return false;
    }
    // Still empty at this point means neither source was configured.
    if (m_secret.empty()) {
        uint8_t key[32];
        if (RAND_bytes(key, sizeof key) != 1) {
            error = "no random source for the ticket secret";
            return false;
        }
        // Assigned with its length because random bytes may include zeros.
        m_secret.assign(reinterpret_cast<const char*>(key), sizeof key);
        // Unlike a plain memset before the array goes out of scope, this wipe is not optimised
        // away.
        OPENSSL_cleanse(key, sizeof key);
        m_bRandom = true;
    }
    return true;
}

void TicketSigner::Sign(const uint8_t* payload, size_t n, uint8_t mac[32]) const {
    unsigned int len = 32;
    HMAC(EVP_sha256(), m_secret.data(), static_cast<int>(m_secret.size()), payload, n, mac, &len);
}

// The first 8 bytes of the SHA-256, so the token carries no readable device id. The hash covers
// the exact text: the same id in another letter case counts as another device.
uint64_t TicketSigner::DeviceHash(const std::string& mac) {
    uint8_t digest[32];
    unsigned int len = 32;
    EVP_Digest(mac.data(), mac.size(), digest, &len, EVP_sha256(), nullptr);
    return GetU64(digest);
}

// Signs 24 bytes: a 4-byte tag, the day and the id. A ticket payload starts with the version byte
// instead of the tag, so a seed's input can never equal a signed payload.
uint64_t TicketSigner::DaySeed(int32_t day, const uint8_t id[16]) const {
    uint8_t in[4 + 4 + 16] = {'s', 'e', 'e', 'd'};
    PutU32(in + 4, static_cast<uint32_t>(day));
    std::memcpy(in + 8, id, 16);
    uint8_t digest[32];
    Sign(in, sizeof in, digest);
    return GetU64(digest);
}

// When no random id can be drawn, the token comes back empty with a default ticket; the empty
// token is how the caller can tell.
RunTicket TicketSigner::Issue(const std::string& mac, int64_t now, int ttlSeconds, const DailyTerms& terms,
                              std::string& token) const {
    uint8_t id[16];
    if (RAND_bytes(id, sizeof id) != 1) {
        token.clear();
        return RunTicket{};
    }
    return Make(mac, now, ttlSeconds, id, DaySeed(terms.day, id), terms, token);
}

RunTicket TicketSigner::IssueForSeed(const std::string& mac, int64_t now, int ttlSeconds, uint64_t seed,
                                     const DailyTerms& terms, std::string& token) const {
    uint8_t id[16];
    if (RAND_bytes(id, sizeof id) != 1) {
        token.clear();
        return RunTicket{};
    }
    return Make(mac, now, ttlSeconds, id, seed, terms, token);
}

// Payload and signature share one buffer: Sign reads the first kPayload bytes and writes its 32
// right behind them.
RunTicket TicketSigner::Make(const std::string& mac, int64_t now, int ttlSeconds, const uint8_t id[16],
                             uint64_t seed, const DailyTerms& terms, std::string& token) const {
    RunTicket t;
    std::memcpy(t.id, id, sizeof t.id);
    t.seed = seed;
    t.issued = now;
    t.expires = now + ttlSeconds;
    t.device = DeviceHash(mac);
    t.terms = terms;
    uint8_t bytes[kPayload + 32];
    Encode(t, bytes);
    Sign(bytes, kPayload, bytes + kPayload);
    token = HexText(bytes, sizeof bytes);
    return t;
}

// `out` is written only when the answer is Ok; on the other answers it keeps what it held.
TicketSigner::Check TicketSigner::Open(std::string_view token, const std::string& mac, int64_t now,
                                       RunTicket& out) const {
    uint8_t bytes[kPayload + 32];
    // The exact length lets the loop read two digits for every byte without running past the
    // token.
    if (token.size() != kTokenChars) return Check::Malformed;
    for (size_t i = 0; i < sizeof bytes; ++i) {
        int hi = HexValue(token[2 * i]), lo = HexValue(token[2 * i + 1]);
        if (hi < 0 || lo < 0) return Check::Malformed;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    // Compared before the signature, so a ticket of another layout is Malformed even if its
    // signature is right.
    if (bytes[0] != kTicketVersion) return Check::Malformed;
    uint8_t expect[32];
    Sign(bytes, kPayload, expect);
    // Takes the same time wherever the first difference lies, so timing does not tell how much of
    // a signature was right.
    if (CRYPTO_memcmp(expect, bytes + kPayload, 32) != 0) return Check::BadSignature;
    RunTicket t;
    Decode(bytes, t);
    if (t.device != DeviceHash(mac)) return Check::OtherDevice;
    // The expiry second itself is too late: issued at 1000 for 600 seconds, a ticket opens at 1599
    // and is expired at 1600.
    if (now >= t.expires) return Check::Expired;
    out = t;
    return Check::Ok;
}

const char* TicketSigner::Describe(Check c) {
    switch (c) {
    case Check::Ok:
        return "ticket good";
    case Check::Malformed:
        return "malformed ticket";
    case Check::BadSignature:
        return "ticket not signed by this server";
    case Check::OtherDevice:
        return "ticket issued to another device";
    case Check::Expired:
        return "expired ticket";
    }
    return "bad ticket";
}

} // namespace rank
