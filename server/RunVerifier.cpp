/*
 * Turns a refusal into its sentence or its short key, both taken from one table indexed by the
 * enum's value.
 */
#include "RunVerifier.h"

#include <iterator>

namespace rank {

namespace {
struct RefusalText {
    const char* key;
    const char* text;
};
// Rows follow the order of RunRefusal: Diverged has the value 7 and so reads row 7, counting from
// 0.
constexpr RefusalText kRefusals[] = {
    {"none", "not refused"},
    {"damaged", "not a replay, or a damaged one"},
    {"other-version", "recorded by another game or simulation version"},
    {"not-endless", "not a run of the endless mode"},
    {"seed-mismatch", "not played with the ticket's seed"},
    {"record-mismatch", "not played from the ticket's record"},
    {"limit-mismatch", "not played to the ticket's frame limit"},
    {"diverged", "the replay differs from its own checkpoints"},
    {"no-results", "the battle never reached its results"},
    {"score-mismatch", "the replayed score is not the claimed one"},
    {"over-budget", "the simulation ran over its time budget"},
    {"over-size", "the replay is over the size limit"},
    {"bad-ticket", "not a ticket of this server for this device"},
    {"expired-ticket", "the ticket has expired"},
    {"reused-ticket", "the ticket was used before"},
    {"too-soon", "arrived sooner after its ticket than the run takes to play"},
};
// A reason added without its row stops the build. Two swapped rows would still pass, so the order
// needs care by hand.
static_assert(std::size(kRefusals) == static_cast<size_t>(RunRefusal::Count));
} // namespace

const char* DescribeRefusal(RunRefusal r) {
    // A negative value becomes a huge index, so the one comparison below catches it as well as
    // Count.
    size_t i = static_cast<size_t>(r);
    return i < std::size(kRefusals) ? kRefusals[i].text : "refused";
}

const char* RefusalKey(RunRefusal r) {
    size_t i = static_cast<size_t>(r);
    return i < std::size(kRefusals) ? kRefusals[i].key : "refused";
}

} // namespace rank
