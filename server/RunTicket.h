#pragma once
// Run tickets: before a ranked battle the game asks for one; the battle plays
// the ticket's daily challenge (its record and frame limit) with its seed, and
// the run's replay comes back with it. A ticket is a random id, the seed, the
// device it was issued to, its lifetime and its day's terms, signed
// (HMAC-SHA-256) with the server's secret so nobody else can make one. It is
// good for one upload: the store remembers each id claimed until the ticket
// would have expired.

#include "DailyChallenge.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rank {

// Bytes as lower-case hex, two digits each (tokens, ids, a ticket's record).
std::string HexText(const void* data, size_t n);

struct RunTicket {
    uint8_t id[16] = {};
    uint64_t seed = 0;
    int64_t issued = 0;  // seconds since the epoch
    int64_t expires = 0; // seconds since the epoch
    uint64_t device = 0; // a hash of the device id it was issued to
    DailyTerms terms;    // the day the run counts for and what it plays
    // The id as 32 hex digits (how the store keeps it).
    std::string IdText() const;
};

class TicketSigner {
public:
    static constexpr size_t kMinSecret = 16;
    static constexpr size_t kPayloadBytes = 1 + 16 + 8 + 8 + 8 + 8 + 4 + 4 + 4 + sizeof(sSaveBlock);
    static constexpr size_t kTokenChars = 2 * (kPayloadBytes + 32);

    // The secret from `secretFile` (its first line) or else the setting `secretText`
    // (an environment variable; nullptr when unset); with neither, a random one for
    // this process only, so tickets do not outlive a restart. A blank or short one
    // is refused, never replaced by a random key. False with the reason (never the
    // secret).
    bool Init(const std::string& secretFile, const char* secretText, std::string& error);
    // Tests and tools: a given secret.
    void SetSecret(std::string_view secret) { m_secret.assign(secret); }
    bool FromProcess() const { return m_bRandom; }

    // A new ticket for `mac` on `terms`, valid `ttlSeconds` from `now`; its seed
    // comes from its day and its id. The token is hex.
    RunTicket Issue(const std::string& mac, int64_t now, int ttlSeconds, const DailyTerms& terms,
                    std::string& token) const;
    // Tests and tools: a ticket for a given seed (a run recorded beforehand).
    RunTicket IssueForSeed(const std::string& mac, int64_t now, int ttlSeconds, uint64_t seed,
                           const DailyTerms& terms, std::string& token) const;
    enum class Check { Ok, Malformed, BadSignature, OtherDevice, Expired };
    Check Open(std::string_view token, const std::string& mac, int64_t now, RunTicket& out) const;

    static uint64_t DeviceHash(const std::string& mac);
    static const char* Describe(Check c);

private:
    void Sign(const uint8_t* payload, size_t n, uint8_t mac[32]) const;
    // The seed of ticket `id` on `day`: keyed, so no day's seeds can be known
    // before their tickets are handed out.
    uint64_t DaySeed(int32_t day, const uint8_t id[16]) const;
    RunTicket Make(const std::string& mac, int64_t now, int ttlSeconds, const uint8_t id[16], uint64_t seed,
                   const DailyTerms& terms, std::string& token) const;
    std::string m_secret;
    bool m_bRandom = false;
};

} // namespace rank
