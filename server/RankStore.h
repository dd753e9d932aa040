#pragma once
// Where the ranking server keeps its players: the best score per device, the
// name and face of its latest upload, and which device holds which name; then
// the daily challenge's lists (each day's best verified run per device) and
// what its tickets are bounded by.

#include <cstdint>
#include <string>
#include <vector>

namespace rank {

struct RankEntry {
    int num = 0;    // position, 1 = first
    int face = 0;   // hero index 0..4
    int score = 0;  // best score
    int userId = 0; // server-side user number (0 in the daily lists)
    std::string userName;
    std::string mac; // the device (never sent to other players)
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

enum class QuotaStatus {
    Taken,       // counted: the ticket may be issued
    DeviceFull,  // the device had its tickets for the day
    AddressFull, // the address had its tickets for the day
    Failed,
};

class RankStore {
public:
    virtual ~RankStore() = default;
    // Keeps `score` when it beats the device's best; name and face always follow
    // the latest upload. The first device to use a name keeps it. These are the
    // scores the game sends itself, on the player's own gear: never verified.
    virtual SubmitStatus Submit(const std::string& mac, const std::string& name, int face, int score) = 0;
    // The first `top` entries in ranking order, then the device's own entry when
    // it has one and is not among them. Order: higher score first, equal scores
    // by who reached them first. False when the store failed.
    virtual bool List(const std::string& mac, int top, std::vector<RankEntry>& out) = 0;
    // True when List answers from memory, waiting on nothing but a brief lock, so a
    // list may be answered on the transport's event loop.
    virtual bool ListsFromMemory() const { return false; }
    // Whether the device may upload under `name`; claims nothing (Submit does),
    // so a run's ticket is spent only on a name that can take its score.
    virtual NameStatus MayUseName(const std::string& mac, const std::string& name) = 0;
    // Marks a run ticket used; it is remembered until `expires` (seconds since
    // the epoch) and may be forgotten after.
    virtual ClaimStatus ClaimTicket(const std::string& id, int64_t expires, int64_t now) = 0;

    // A verified run of day `day`'s challenge: kept when it beats the device's
    // best of that day. A run the built-in player played (`autoplayed`) is kept
    // apart and never listed. Names as for Submit.
    virtual SubmitStatus SubmitDaily(int32_t day, const std::string& mac, const std::string& name, int face,
                                     int score, bool autoplayed) = 0;
    // Day `day`'s list like List: its top `top`, then the device's own place.
    virtual bool ListDaily(int32_t day, const std::string& mac, int top, std::vector<RankEntry>& out) = 0;
    // Counts one ticket of day `day` for the device and the address, unless
    // either has had `perDevice` or `perAddress` (0: no bound) already.
    virtual QuotaStatus TakeTicketQuota(int32_t day, const std::string& mac, const std::string& address,
                                        int perDevice, int perAddress) = 0;
    // The simulation version day `day` is played on: the first one asked for
    // it; later askers get that one back. False when the store failed.
    virtual bool DaySimulation(int32_t day, uint32_t version, uint32_t& dayVersion) = 0;

    // What and where it stores, for the start-up line.
    virtual std::string Describe() const = 0;
};

} // namespace rank
