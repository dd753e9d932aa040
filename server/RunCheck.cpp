/*
 * Plays an uploaded run again through the real game and turns what happens into a RunOutcome.
 * CheckRun hands the replay and the job's terms to a CReplayCheck, puts the engine's process-wide
 * services into headless modes, launches the app and steps the director until the check is done.
 * The check's verdict is looked at first, then whether the results were reached, then the score.
 * The app and the engine settings outlive the call, so a second check in the same process needs
 * ResetAfterCheck in between.
 */
#include "RunCheck.h"

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/FontCache.h"
#include "engine/render/Texture2D.h"
#include "record/SaveBlock.h"
#include "replay/Replay.h"
#include "replay/ReplayCheck.h"
#include "shell/AppDelegate.h"
#include "shell/SceneUtil.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace rank {

namespace {
// Processor time of the whole process rather than wall-clock time, so waiting for a busy machine
// does not use up a run's budget. Only differences between two readings mean anything.
double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// TooLong, the frame ceiling, and the CPU ceiling in CheckRun both end as OverBudget. A value that
// matches no case falls out as Damaged, not None, so it cannot pass for a verified run.
RunRefusal RefusalOf(eReplayVerdict v) {
    switch (v) {
    case eReplayVerdict::Verified:
        return RunRefusal::None;
    case eReplayVerdict::Damaged:
        return RunRefusal::Damaged;
    case eReplayVerdict::OtherVersion:
        return RunRefusal::OtherVersion;
    case eReplayVerdict::NotEndless:
        return RunRefusal::NotEndless;
    case eReplayVerdict::SeedMismatch:
        return RunRefusal::SeedMismatch;
    case eReplayVerdict::RecordMismatch:
        return RunRefusal::RecordMismatch;
    case eReplayVerdict::LimitMismatch:
        return RunRefusal::LimitMismatch;
    case eReplayVerdict::TooLong:
        return RunRefusal::OverBudget;
    case eReplayVerdict::Diverged:
        return RunRefusal::Diverged;
    }
    return RunRefusal::Damaged;
}

// Lives outside CheckRun because the game goes on existing after the call, until ResetAfterCheck
// destroys it.
std::unique_ptr<AppDelegate> s_app;
} // namespace

sReplayTerms TermsOf(const RunJob& job, const RunLimits& limits) {
    sReplayTerms terms;
    terms.bEndless = true;
    terms.bHasSeed = true;
    terms.nSeed = job.seed;
    // An empty record leaves bHasRecord false, and the replay is then held to no record but its
    // own.
    terms.bHasRecord = job.record.size() == sizeof terms.record;
    if (terms.bHasRecord) std::memcpy(terms.record, job.record.data(), sizeof terms.record);
    // Zero is a real term here, "no limit", and differs from having no term: a frameLimit of 0
    // gives bHasFrameLimit true with 0, while kReplaysOwnLimit gives false with 0.
    terms.bHasFrameLimit = job.frameLimit != RunJob::kReplaysOwnLimit;
    terms.nFrameLimit = terms.bHasFrameLimit ? job.frameLimit : 0;
    terms.nMaxFrames = limits.maxFrames;
    return terms;
}

// The background handler goes before the app it calls into. The asset root, fonts and silent audio
// are left as they are, since CheckRun sets them again each time.
void ResetAfterCheck() {
    eng::Texture2D::setDecodePixels(true);
    GetReplay()->Reset();
    GetReplay()->SetBackgroundHandler(nullptr);
    eng::Director::getInstance()->reset();
    s_app.reset();
    ReleaseGameState();
    eng::KeyValueStore::setBacking(eng::KeyValueStore::Backing::File);
}

RunOutcome CheckRun(const RunJob& job, const RunLimits& limits) {
    // Read before the replay is parsed, so parsing and launching the game count against the budget
    // too.
    const double cpu0 = CpuNow();
    RunOutcome out;
    // TermsOf would quietly drop a record of the wrong size and so check less. It is reported as
    // failed, not as a refusal, because it says nothing about the player's run.
    if (!job.record.empty() && job.record.size() != sizeof(sSaveBlock)) {
        out.failed = true;
        out.detail = "a ticket's record of " + std::to_string(job.record.size()) + " bytes";
        return out;
    }
    CReplayCheck check;
    // A replay turned down here costs no simulation, as the engine has not been set up yet.
    if (!check.Begin(job.replay, TermsOf(job, limits))) {
        out.refusal = RefusalOf(check.Result().eVerdict);
        out.detail = check.Result().szDetail;
        return out;
    }
    eng::FileUtils::instance().setAssetRoot(limits.assets);
    // The replay and the game's store stay in memory: the check writes no file.
    eng::KeyValueStore::setApplicationName("squadline");
    eng::KeyValueStore::setBacking(eng::KeyValueStore::Backing::Memory);
    eng::KeyValueStore::resetInstance();
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    eng::Texture2D::setDecodePixels(false);
    // The host's faces: labels measure the same as on the player's machine.
    eng::FontCache::instance().setDefaultFont("fonts/wqy-microhei.ttc");
    eng::FontCache::instance().setBoldFont("fonts/NotoSansCJK-Bold.ttc", 2);
    s_app = std::make_unique<AppDelegate>(check.Level());
    // A trip to the background is in the stream like input; it pauses the battle
    // here as it did on the player's machine.
    GetReplay()->SetBackgroundHandler([](bool background) {
        // The handler stays registered after CheckRun returns, so it may find no app.
        if (!s_app) return;
        if (background)
            s_app->applicationDidEnterBackground();
        else
            s_app->applicationWillEnterForeground();
    });
    if (!s_app->applicationDidFinishLaunching()) {
        out.failed = true;
        out.detail = "the game did not start";
        return out;
    }
    eng::Director* director = eng::Director::getInstance();
    for (uint64_t steps = 1; !check.Done(); ++steps) {
        director->step();
        check.AfterStep();
        // The clock is read on steps 60, 120, 180 and so on, so a run can pass the budget by up to
        // 59 steps before it is stopped, and one that finishes within them is still judged
        // normally.
        if (steps % 60 == 0 && CpuNow() - cpu0 > limits.cpuSeconds) {
            out.refusal = RunRefusal::OverBudget;
            out.detail = "past " + std::to_string(limits.cpuSeconds) + " s of CPU at frame " +
                         std::to_string(GetReplay()->GetBattleFrame());
            out.frames = GetReplay()->GetBattleFrame();
            out.cpuSeconds = CpuNow() - cpu0;
            return out;
        }
    }
    const sReplayCheckResult& r = check.Finish();
    // Filled in before the verdict is examined, so refused runs report their frames and CPU time
    // as well.
    out.frames = r.nFrames;
    out.cpuSeconds = CpuNow() - cpu0;
    if (r.eVerdict != eReplayVerdict::Verified) {
        out.refusal = RefusalOf(r.eVerdict);
        out.detail = r.szDetail;
        return out;
    }
    // The leaderboard takes runs that reached their results.
    if (!r.bResults) {
        out.refusal = RunRefusal::NoResults;
        out.detail = "ran " + std::to_string(out.frames) + " frames";
        return out;
    }
    // Set before the comparison, so a mismatch still carries the replayed score. verified becomes
    // true only after the last test; the earlier returns all leave it false.
    out.score = r.nScore;
    if (out.score != job.claimedScore) {
        out.refusal = RunRefusal::ScoreMismatch;
        out.detail = "replayed " + std::to_string(out.score) + ", claimed " + std::to_string(job.claimedScore);
        return out;
    }
    out.verified = true;
    return out;
}

} // namespace rank
