/*
 * Holds the one installed set of hooks and supplies the default set, whose methods do no more than
 * log. The default is made on first use, so GetRecordHooks() never returns null.
 */
#include "record/RecordHooks.h"

#include "engine/base/Log.h"

namespace {
std::unique_ptr<CRecordHooks> s_pHooks;
} // namespace

void CRecordHooks::UploadRank(const std::string& name, int score, int face) {
    eng::Log("UploadRank not wired: name %s, score %d, face %d", name.c_str(), score, face);
}

void CRecordHooks::MoreGames() {
    eng::Log("MoreGames not wired");
}

void CRecordHooks::SetAllRanking(const std::string& text) {
    eng::Log("SetAllRanking not wired (%zu bytes)", text.size());
}

void CRecordHooks::SetMac(const std::string& text) {
    eng::Log("SetMac not wired (%zu bytes)", text.size());
}

void CRecordHooks::UpdataMoney() {}

void CRecordHooks::EndDirector() {
    eng::Log("EndDirector not wired");
}

void CRecordHooks::SaveFailed() {
    eng::LogWarning("the record could not be saved; the next save tries again");
}

CRecordHooks* GetRecordHooks() {
    if (!s_pHooks) s_pHooks = std::make_unique<CRecordHooks>();
    return s_pHooks.get();
}

// The caller now owns the old hooks; dropping the result destroys them, so pointers taken earlier
// from GetRecordHooks() must not be used after that. The result is null when none had been created
// yet.
std::unique_ptr<CRecordHooks> SetRecordHooks(std::unique_ptr<CRecordHooks> hooks) {
    std::unique_ptr<CRecordHooks> previous = std::move(s_pHooks);
    s_pHooks = hooks ? std::move(hooks) : std::make_unique<CRecordHooks>();
    return previous;
}
