#include "RunCheck.h"

#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/FontCache.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "record/SaveBlock.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayVersion.h"
#include "shell/AppDelegate.h"
#include "shell/SceneUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace rank {

namespace {
// Frames past the recorded end the check waits for the results before giving up.
constexpr uint32_t kEndSlack = 120;

double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

RunOutcome Refused(RunRefusal why, std::string detail = {}) {
    RunOutcome out;
    out.refusal = why;
    out.detail = std::move(detail);
    return out;
}

// Where the record sits in the file, or 0 when the header is not a current one.
// Sorts a damaged file from one of another version before the full read.
size_t RecordOffset(const std::string& bytes, RunRefusal& why) {
    why = RunRefusal::Damaged;
    const size_t fixed = sizeof CReplayFile::kMagic + 2 + 1;
    if (bytes.size() < fixed || std::memcmp(bytes.data(), CReplayFile::kMagic, sizeof CReplayFile::kMagic) != 0)
        return 0;
    auto u8 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])); };
    uint32_t format = u8(8) | u8(9) << 8;
    size_t versionLen = u8(10);
    if (format != CReplayFile::kFormatVersion) {
        why = RunRefusal::OtherVersion;
        return 0;
    }
    size_t at = fixed + versionLen;
    if (bytes.size() < at + 8 + sizeof(sSaveBlock)) return 0;
    std::string version = bytes.substr(fixed, versionLen);
    uint32_t simulation = u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
    if (version != ReplayGameVersion() || simulation != kSimulationVersion) {
        why = RunRefusal::OtherVersion;
        return 0;
    }
    why = RunRefusal::None;
    return at + 8;
}

// The record comes from the player's machine: the counts a store read would
// bound are bounded here the same way (the game reads every index through the
// record's bounded accessors anyway).
void BoundRecord(std::string& bytes, size_t at) {
    sSaveBlock block;
    std::memcpy(&block, bytes.data() + at, sizeof block);
    block.nMoney = std::max<int32_t>(block.nMoney, 0);
    block.nRank = std::max<int32_t>(block.nRank, 0);
    for (int32_t& n : block.nItem)
        n = std::max<int32_t>(n, 0);
    std::memcpy(bytes.data() + at, &block, sizeof block);
}

int ResultsScore(CGaUiJieSuan* results) {
    eng::ui::Widget* root = results->GetLayout();
    auto* label =
        dynamic_cast<eng::ui::TextAtlas*>(root ? eng::ui::Helper::seekWidgetByName(root, "shuzi_3") : nullptr);
    return label ? std::atoi(label->getStringValue().c_str()) : -1;
}

CGaUiJieSuan* SettledResults() {
    CGameUi* hud = PeekGameUi();
    CGaUiJieSuan* results = hud ? hud->GetJieSuan() : nullptr;
    return results && results->IsSettled() ? results : nullptr;
}

std::unique_ptr<AppDelegate> s_app;
} // namespace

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
    const double cpu0 = CpuNow();
    std::string bytes = job.replay;
    RunRefusal why;
    size_t recordAt = RecordOffset(bytes, why);
    if (recordAt == 0) return Refused(why);
    BoundRecord(bytes, recordAt);
    sReplayHeader header;
    std::vector<sReplayEvent> events;
    std::string error;
    if (!CReplayFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "uploaded", header, events,
                            error))
        return Refused(RunRefusal::Damaged);
    if (header.level != 0) return Refused(RunRefusal::NotEndless, "level " + std::to_string(header.level));
    if (header.seed != job.seed) return Refused(RunRefusal::SeedMismatch);
    auto end = std::find_if(events.begin(), events.end(),
                            [](const sReplayEvent& e) { return e.kind == eReplayKind::End; });
    if (end == events.end()) return Refused(RunRefusal::Damaged, "no end mark");
    const uint32_t endFrame = end->frame;
    if (endFrame > limits.maxFrames)
        return Refused(RunRefusal::OverBudget,
                       std::to_string(endFrame) + " frames, at most " + std::to_string(limits.maxFrames));

    if (!GetReplay()->StartPlayBytes(bytes, true, error)) return Refused(RunRefusal::Damaged);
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
    s_app = std::make_unique<AppDelegate>(header.level);
    // A trip to the background is in the stream like input; it pauses the battle
    // here as it did on the player's machine.
    GetReplay()->SetBackgroundHandler([](bool background) {
        if (!s_app) return;
        if (background)
            s_app->applicationDidEnterBackground();
        else
            s_app->applicationWillEnterForeground();
    });
    if (!s_app->applicationDidFinishLaunching()) {
        RunOutcome failed;
        failed.failed = true;
        failed.detail = "the game did not start";
        return failed;
    }
    eng::Director* director = eng::Director::getInstance();
    CReplay* replay = GetReplay();
    RunOutcome out;
    CGaUiJieSuan* results = nullptr;
    uint64_t steps = 0;
    for (;;) {
        director->step();
        ++steps;
        if ((results = SettledResults()) != nullptr || replay->HasMismatch() || replay->IsPlaybackDone()) break;
        if (replay->GetBattleFrame() > endFrame + kEndSlack || steps > endFrame + 100000) break;
        if (steps % 60 == 0 && CpuNow() - cpu0 > limits.cpuSeconds) {
            out = Refused(RunRefusal::OverBudget, "past " + std::to_string(limits.cpuSeconds) + " s of CPU at frame " +
                                                      std::to_string(replay->GetBattleFrame()));
            out.frames = replay->GetBattleFrame();
            out.cpuSeconds = CpuNow() - cpu0;
            return out;
        }
    }
    // The results open in the step the recording ended with; an earlier or a
    // later opening is a difference of its own.
    int code = replay->Finish();
    out.frames = replay->GetBattleFrame();
    out.cpuSeconds = CpuNow() - cpu0;
    if (code != 0 || replay->HasMismatch()) {
        out.refusal = RunRefusal::Diverged;
        out.detail = "at frame " + std::to_string(replay->GetMismatchFrame());
        return out;
    }
    if (!results) {
        out.refusal = RunRefusal::NoResults;
        out.detail = "ran " + std::to_string(out.frames) + " frames";
        return out;
    }
    out.score = ResultsScore(results);
    if (out.score != job.claimedScore) {
        out.refusal = RunRefusal::ScoreMismatch;
        out.detail = "replayed " + std::to_string(out.score) + ", claimed " + std::to_string(job.claimedScore);
        return out;
    }
    out.verified = true;
    return out;
}

} // namespace rank
