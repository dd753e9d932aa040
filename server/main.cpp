// squadline-rank: the leaderboard server the game's ranking client talks to.

#include "RankServer.h"
#include "RedisStore.h"
#include "ServerOptions.h"
#include "SqliteStore.h"
#include "VerifierPool.h"
#include "game/replay/ReplayVersion.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <vector>

#ifndef SQUADLINE_VERSION
#define SQUADLINE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    rank::ServerOptions opt;
    std::string error;
    if (!rank::ParseServerOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "squadline-rank: %s\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(rank::ServerUsage().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("squadline-rank %s\n", SQUADLINE_VERSION);
        return 0;
    }
    rank::WordList words;
    if (!words.Load(opt.words)) {
        std::fprintf(stderr,
                     "squadline-rank: without the forbidden-word list no name can be checked (--words)\n");
        return 1;
    }
    std::unique_ptr<rank::RankStore> store;
    if (!opt.redis.empty()) {
        auto redis = std::make_unique<rank::RedisStore>();
        if (!redis->Open(opt.redis)) return 1;
        store = std::move(redis);
    } else {
        std::string path = opt.db.empty() ? rank::DefaultDbPath() : opt.db;
        if (path.empty()) {
            std::fprintf(stderr, "squadline-rank: no home folder for the database; name one with --db\n");
            return 1;
        }
        auto sqlite = std::make_unique<rank::SqliteStore>();
        if (!sqlite->Open(path)) return 1;
        store = std::move(sqlite);
    }
    // SIGINT and SIGTERM are taken by sigwait below, so they must be blocked
    // before the serving threads start (they inherit the mask).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The ticket secret: never printed, not even in part.
    rank::TicketSigner signer;
    const char* secretSetting = std::getenv(rank::kSecretVariable);
    if (!signer.Init(opt.secretFile, secretSetting, error)) {
        std::fprintf(stderr, "squadline-rank: %s\n", error.c_str());
        return 1;
    }
    // This process holds the secret (in memory, and in /proc/PID/environ when
    // it came from there): no process of the same user may read or trace it,
    // nor is a core file written.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    rank::RunSettings runs;
    runs.signer = &signer;
    runs.ticketSeconds = opt.ticketSeconds;
    runs.maxReplayBytes = opt.maxReplayBytes;
    runs.frameLimit = static_cast<uint32_t>(opt.maxRunMinutes) * 3600;
    runs.ticketsPerDevice = opt.ticketsPerDevice;
    runs.ticketsPerAddress = opt.ticketsPerAddress;
    // Verifier processes start before any serving thread.
    std::unique_ptr<rank::VerifierPool> verifiers;
    int workers = opt.verifiers < 0 ? rank::VerifierPool::DefaultWorkers() : opt.verifiers;
    if (workers > 0) {
        std::string program = opt.verifier;
        if (program.empty()) {
            std::error_code ec;
            auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
            program = (self.parent_path() / "squadline-verify").string();
        }
        std::vector<std::string> args = {"--worker", "--budget", std::to_string(static_cast<int>(opt.verifyBudget)),
                                         "--max-frames", std::to_string(opt.maxRunMinutes * 3600)};
        if (!opt.assets.empty()) {
            args.push_back("--assets");
            args.push_back(opt.assets);
        }
        if (!opt.verifierUser.empty()) {
            args.push_back("--user");
            args.push_back(opt.verifierUser);
        }
        // Runs wait on threads of their own: one for each place, and a spare few
        // that turn the rest away at once.
        int waiting = 2 * workers;
        verifiers = std::make_unique<rank::VerifierPool>(program, args, workers, waiting);
        if (!verifiers->Start()) return 1;
        runs.verifier = verifiers.get();
        runs.threads = verifiers->Places() + 2;
    }
    rank::RankServer server(*store, words, opt.ratePerMinute);
    server.SetRuns(runs);
    rank::FrontSettings front;
    front.limits.maxConnections = opt.maxConnections;
    front.limits.maxPerAddress = opt.maxPerAddress;
    front.limits.readSeconds = opt.readTimeout;
    front.limits.idleSeconds = opt.idleTimeout;
    front.limits.maxHeadBytes = static_cast<size_t>(opt.maxHeaderKiB) << 10;
    front.limits.maxHeaders = opt.maxHeaders;
    front.trustedProxies = opt.trustedProxies;
    front.tlsCert = opt.tlsCert;
    front.tlsKey = opt.tlsKey;
    front.webDir = opt.web;
    front.addressRatePerMinute = opt.addressRatePerMinute;
    front.loops = opt.loops;
    server.SetFront(front);
    // Bound before the start-up line, which names the port actually used.
    if (!server.Start(opt.bind, opt.port, opt.threads)) return 1;
    std::printf("squadline-rank %s listening on %s:%d (%s%s%s), storing in %s (%zu forbidden words, %d requests "
                "per device per minute); daily challenge on simulation %u, runs of %d minutes at most; %d "
                "verifiers; tickets signed with %s\n",
                SQUADLINE_VERSION, opt.bind.c_str(), server.Port(), opt.tlsCert.empty() ? "HTTP" : "HTTPS",
                opt.web.empty() ? "" : ", files from ", opt.web.c_str(), store->Describe().c_str(), words.Size(),
                opt.ratePerMinute, kSimulationVersion, opt.maxRunMinutes, workers,
                signer.FromProcess() ? "a key made at start (they do not survive a restart)" : "the set secret");
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.Stop();
    return 0;
}
