// The honest ranked corpus (replays/ranked/): daily-challenge runs the game
// recorded through a ranking server of their own, each verified by it then.
// Each must still verify through the game's one verification path on its day's
// terms (squadline-verify --check with the day's record and the frame limit,
// and squadline --input --verify), with the score it had, and show what its
// list says it shows.

#include "TestSupport.h"

#include "DailyChallenge.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#ifndef SQUADLINE_VERIFY_BINARY
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

namespace {

struct Terms {
    int32_t day = 0;
    uint32_t frameLimit = 0;
    int score = 0;
};

// name -> what its run must show (corpus.txt), and name -> its terms (runs.txt).
void ReadLists(const std::filesystem::path& dir, std::map<std::string, std::set<std::string>>& shows,
               std::map<std::string, Terms>& terms) {
    std::ifstream corpus(dir / "corpus.txt");
    ASSERT_TRUE(corpus) << "replays/ranked/corpus.txt is missing";
    for (std::string line; std::getline(corpus, line);) {
        std::istringstream words(line);
        std::string name, seed, minutes, player, options, w;
        if (!(words >> name) || name[0] == '#') continue;
        words >> seed >> minutes >> player >> options;
        while (words >> w)
            shows[name].insert(w);
    }
    std::ifstream runs(dir / "runs.txt");
    ASSERT_TRUE(runs) << "replays/ranked/runs.txt is missing: run `make replays`";
    for (std::string line; std::getline(runs, line);) {
        std::istringstream words(line);
        std::string name;
        Terms t;
        if (words >> name && name[0] != '#' && words >> t.day >> t.frameLimit >> t.score) terms[name] = t;
    }
}

TEST(RankedCorpus, EveryHonestRankedRunVerifiesOnItsDaysTerms) {
    const std::filesystem::path dir = std::filesystem::path(SQUADLINE_SOURCE_DIR) / "replays" / "ranked";
    std::map<std::string, std::set<std::string>> shows;
    std::map<std::string, Terms> terms;
    ReadLists(dir, shows, terms);
    ASSERT_FALSE(shows.empty());
    // Between them the runs end in a fall, a give-up and the frame limit, spend a
    // revive and go to the background.
    std::set<std::string> covered;
    testsupport::TempDir work;
    for (const auto& [name, what] : shows) {
        SCOPED_TRACE(name);
        covered.insert(what.begin(), what.end());
        const std::string rep = (dir / (name + ".rep")).string();
        ASSERT_TRUE(terms.count(name)) << "replays/ranked/runs.txt has no " << name << ": run `make replays`";
        const Terms& t = terms[name];
        sReplayHeader h;
        std::vector<sReplayEvent> events;
        std::string error;
        if (!CReplayFile::Read(rep, h, events, error)) {
            ADD_FAILURE() << error << "\nThe ranked corpus is stale (simulation version " << kSimulationVersion
                          << ", game " << ReplayGameVersion() << "): run `make replays` and commit replays/ranked/.";
            continue;
        }
        // Played from the day's record to its frame limit, from nothing else.
        const sSaveBlock record = rank::DailyRecord(t.day);
        EXPECT_EQ(h.level, 0);
        EXPECT_EQ(h.frameLimit, t.frameLimit);
        EXPECT_EQ(std::memcmp(h.record, &record, sizeof record), 0);
        uint32_t end = 0;
        bool away = false, back = false;
        for (const sReplayEvent& e : events) {
            if (e.kind == eReplayKind::End) end = e.frame;
            away = away || e.kind == eReplayKind::Background;
            back = back || e.kind == eReplayKind::Foreground;
        }
        if (what.count("limit")) {
            EXPECT_EQ(end, t.frameLimit);
        }
        if (what.count("fall")) {
            EXPECT_LT(end, t.frameLimit);
        }
        if (what.count("away")) {
            EXPECT_TRUE(away && back);
        }

        const std::string verdict = "verified: score " + std::to_string(t.score) + " over ";
        testsupport::ProgramRun check = testsupport::RunProgram(
            SQUADLINE_VERIFY_BINARY, {"--check", rep, "--score", std::to_string(t.score), "--day", std::to_string(t.day),
                                      "--frame-limit", std::to_string(t.frameLimit), "--assets", SQUADLINE_ASSETS});
        EXPECT_EQ(check.code, 0) << check.output;
        EXPECT_NE(check.output.find(verdict), std::string::npos) << check.output;
        // Played from a copy, so a mismatch writes its state dumps outside the source tree.
        const std::string copy = work.file(name + ".rep");
        std::filesystem::copy_file(rep, copy);
        testsupport::ProgramRun game =
            testsupport::RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", copy, "--verify"});
        EXPECT_EQ(game.code, 0) << game.output;
        EXPECT_NE(game.output.find(verdict), std::string::npos) << game.output;
    }
    for (const char* w : {"fall", "revive", "giveup", "away", "limit"})
        EXPECT_TRUE(covered.count(w)) << "no ranked run shows " << w;
}

} // namespace
