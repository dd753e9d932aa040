// The desktop host of the game core: parses the host's options and runs.

#include "autoplay/AutoCampaign.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "platform/desktop/AppFactory.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopJavaSide.h"
#include "platform/desktop/HostOptions.h"
#include "platform/desktop/RunUploader.h"
#include "ranking/JavaSide.h"
#include "ranking/NetBase.h"
#include "replay/Replay.h"
#include "replay/ReplayCheck.h"
#include "review/LayoutPreview.h"
#include "shell/ZelFunc.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <filesystem>

#ifndef SQUADLINE_VERSION
#define SQUADLINE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write should fail and be reported, not
    // kill the game in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    host::HostOptions opt;
    std::string error;
    if (!host::ParseHostOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "squadline: %s\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(host::HostUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("squadline %s\n", SQUADLINE_VERSION);
        return 0;
    }
    SetLogDeviceId(opt.verbose);
    if (opt.headless) {
        // No display and no sound card are needed; say so to SDL before it looks.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // The built-in player's line names the seed it played, so that run can be played again.
    if ((!opt.autoplay.empty() || !opt.campaign.empty()) && !opt.hasSeed) {
        opt.hasSeed = true;
        opt.seed = static_cast<uint32_t>(std::time(nullptr)) ^ (static_cast<uint32_t>(getpid()) << 16);
    }
    // The game seeds itself from the clock at launch unless told otherwise.
    if (opt.hasSeed) CZelFunc::SetFixedSeed(opt.seed);
    CNetBase::SetServerUrl(opt.rankServer);
    std::string scratch; // playback's own data folder, removed at the end
    // --verify: the game's one verification path, as the ranking server's verifier runs it.
    CReplayCheck check;
    if (!opt.input.empty()) {
        if (opt.verify) {
            if (!check.BeginFile(opt.input, sReplayTerms{})) {
                std::fprintf(stderr, "squadline: %s\n", check.Result().szDetail.c_str());
                return 2;
            }
        } else if (!GetReplay()->StartPlay(opt.input, false, error)) {
            std::fprintf(stderr, "squadline: %s\n", error.c_str());
            return 2;
        }
        opt.level = GetReplay()->GetHeader().level;
        // The replay's own record plays; the player's store is never touched.
        std::string tmpl = (std::filesystem::temp_directory_path() / "squadline-replay-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "squadline: cannot make a scratch data folder for the replay\n");
            return 1;
        }
        opt.dataDir = scratch = tmpl;
    } else if (!opt.record.empty() && !GetReplay()->StartRecord(opt.record)) {
        return 2;
    }
    int code = 1;
    {
        // The daily challenge's runs go to the ranking server as replays it can
        // check; not while a replay is recorded or played by hand, nor outside the game.
        const bool rankedRuns = !opt.rankServer.empty() && opt.input.empty() && opt.record.empty() &&
                                opt.campaign.empty() && opt.layout.empty() && !opt.showcase;
        // Straight into the endless mode with a server: that battle is a ranked run.
        const bool rankedStart = rankedRuns && opt.level == 0;
        std::unique_ptr<host::RunUploader> ranked;
        bool ticket = false;
        std::string noTicket;
        host::DesktopHost desktop(opt);
        if (opt.verify) desktop.SetReplayCheck(&check);
        desktop.SetBeforeLaunch([&] {
            if (!opt.name.empty() && !host::DesktopJavaSide::SetName(opt.name)) return false;
            if (rankedRuns)
                ranked = std::make_unique<host::RunUploader>(eng::FileUtils::instance().getWritablePath(),
                                                             !opt.autoplay.empty(), opt.level < 0);
            if (rankedStart) {
                ticket = host::RunUploader::TakeTicketNow(noTicket);
                if (!ticket) eng::LogError("ranked run: %s; this endless battle is not ranked", noTicket.c_str());
            }
            return true;
        });
        desktop.SetHold([&] { return ranked && ranked->Busy(); });
        std::unique_ptr<eng::Application> app;
        if (!opt.layout.empty())
            app = CreateLayoutPreviewApplication(opt.layout, opt.animation);
        else if (opt.showcase)
            app = CreateShowcaseApplication();
        else
            // The campaign comes in by the menus, as a player launching the game does.
            app = CreateSquadlineApplication(opt.campaign.empty() ? opt.level : -1);
        if (desktop.init(std::move(app))) {
            code = desktop.run();
            if (rankedStart && ranked) {
                std::printf("%s\n", ranked->ResultJson(ticket, noTicket).c_str());
                std::fflush(stdout);
                // A script asked for a ranked run: anything short of a verified one is a failure.
                if (!opt.autoplay.empty() && code == 0 && ranked->LastStatus() != 200) code = 1;
            }
        }
    }
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return code;
}
