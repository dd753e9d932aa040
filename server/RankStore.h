#pragma once
// Where the ranking server keeps its players: the best score per device, the
// name and face of its latest upload, and which device holds which name.

#include <cstdint>
#include <string>
#include <vector>

namespace rank {

struct RankEntry {
    int num = 0;    // position, 1 = first
    int face = 0;   // hero index 0..4
    int score = 0;  // best score
    int userId = 0; // server-side user number
    std::string userName;
    std::string mac; // the device (never sent to other players)
    // The score shown was reached by a run the server replayed itself.
    bool verified = false;
};

enum class ClaimStatus {
    Claimed, // first use: the run may be checked
    Used,    // the ticket was claimed before
    Failed,  // the store could not be reached or written
};

enum class SubmitStatus {
    Stored,    // kept (the best score changed or not)
    NameTaken, // another device holds the name: nothing stored
    Failed,    // the store could not be reached or written
};

enum class NameStatus {
    Usable, // nobody holds it, or this device does
    Taken,  // another device holds it
    Failed, // the store could not be reached
};

class RankStore {
public:
    virtual ~RankStore() = default;
    // Keeps `score` when it beats the device's best; name and face always follow
    // the latest upload. The first device to use a name keeps it. A `verified`
    // score (the server replayed its run) also counts for the device's best
    // verified score, the one the verified list ranks.
    virtual SubmitStatus Submit(const std::string& mac, const std::string& name, int face, int score,
                                bool verified = false) = 0;
    // The first `top` entries in ranking order, then the device's own entry when
    // it has one and is not among them. Order: higher score first, equal scores
    // by who reached them first. `verifiedOnly`: the best verified scores alone,
    // devices without one left out. An entry is marked verified when its score
    // is the device's best verified one. False when the store failed.
    virtual bool List(const std::string& mac, int top, std::vector<RankEntry>& out,
                      bool verifiedOnly = false) = 0;
    // True when List answers from memory, waiting on nothing but a brief lock, so a
    // list may be answered on the transport's event loop.
    virtual bool ListsFromMemory() const { return false; }
    // Whether the device may upload under `name`; claims nothing (Submit does),
    // so a run's ticket is spent only on a name that can take its score.
    virtual NameStatus MayUseName(const std::string& mac, const std::string& name) = 0;
    // Marks a run ticket used; it is remembered until `expires` (seconds since
    // the epoch) and may be forgotten after.
    virtual ClaimStatus ClaimTicket(const std::string& id, int64_t expires, int64_t now) = 0;
    // What and where it stores, for the start-up line.
    virtual std::string Describe() const = 0;
};

} // namespace rank
