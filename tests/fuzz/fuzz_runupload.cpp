// What a ranked run brings from outside: its query (the run's and the
// ticket's), and the frames between the server and its verifiers. Any bytes
// parse within bounds; whatever decodes encodes back to the same bytes.

#include "FuzzCommon.h"

#include "RankRequest.h"
#include "VerifyWire.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDir();
    static rank::WordList words = [] {
        rank::WordList w;
        w.SetText("abc;x;");
        return w;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    rank::RunRequest run;
    std::string error, mac;
    if (rank::ParseRunRequest(bytes, words, run, error)) {
        if (run.mac.empty() || run.mac.size() > 31 || run.name.empty() || run.name.size() > 31) std::abort();
        if (run.face < 0 || run.face > 4 || run.score < 0 || run.ticket.size() > rank::kMaxTicketText) std::abort();
    }
    if (rank::ParseTicketRequest(bytes, mac, error) && (mac.empty() || mac.size() > 31)) std::abort();
    rank::RunJob job;
    if (rank::DecodeJob(bytes, job) && rank::EncodeJob(job) != bytes) std::abort();
    rank::RunOutcome out;
    if (rank::DecodeOutcome(bytes, out)) {
        if (out.refusal >= rank::RunRefusal::Count) std::abort();
        rank::RunOutcome again;
        if (!rank::DecodeOutcome(rank::EncodeOutcome(out), again) || again.detail != out.detail ||
            again.score != out.score || again.refusal != out.refusal)
            std::abort();
    }
    return 0;
}
