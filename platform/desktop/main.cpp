// The desktop host of the game core: parses the host's options and runs.

#include "autoplay/AutoCampaign.h"
#include "engine/platform/FileUtils.h"
#include "platform/desktop/AppFactory.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/HostOptions.h"
#include "platform/desktop/RunUploader.h"
#include "ranking/JavaSide.h"
#include "ranking/NetBase.h"
#include "replay/Replay.h"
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
    if (!opt.input.empty()) {
        if (!GetReplay()->StartPlay(opt.input, opt.verify, error)) {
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
        host::DesktopHost desktop(opt);
        std::unique_ptr<eng::Application> app;
        if (!opt.layout.empty())
            app = CreateLayoutPreviewApplication(opt.layout, opt.animation);
        else if (opt.showcase)
            app = CreateShowcaseApplication();
        else
            // The campaign comes in by the menus, as a player launching the game does.
            app = CreateSquadlineApplication(opt.campaign.empty() ? opt.level : -1);
        if (desktop.init(std::move(app))) {
            // Endless runs go to the ranking server as replays it can check; not
            // while a replay is recorded or played by hand, nor outside the game.
            std::unique_ptr<host::RunUploader> ranked;
            if (!opt.rankServer.empty() && opt.input.empty() && opt.record.empty() && opt.campaign.empty() &&
                opt.layout.empty() && !opt.showcase)
                ranked = std::make_unique<host::RunUploader>(eng::FileUtils::instance().getWritablePath());
            code = desktop.run();
        }
    }
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return code;
}
