// The built-in player through the program, as tools and CI run it: one result
// line on stdout, and runs that record and verify.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The host's stdout alone (its result lines); the log goes away.
testsupport::ProgramRun RunHost(std::vector<std::string> args) {
    return testsupport::RunHost(std::move(args), 0, testsupport::Stderr::kDiscarded);
}

// The text of a top-level value in a result line ("" when absent).
std::string Field(const std::string& line, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("\"" + key + "\":(\\{[^}]*\\}|[^,}]*)"))) return "";
    return m[1];
}

std::vector<std::string> Keys(const std::string& line) {
    std::vector<std::string> keys;
    std::regex key("\"([a-z_0-9]+)\":");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), key); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    return keys;
}

testsupport::ProgramRun Play(const testsupport::TempDir& dir, int level, const std::string& setting, int seed,
             std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file("data"),
                                      "--level", std::to_string(level), "--autoplay=" + setting,
                                      "--seed", std::to_string(seed)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args);
}

TEST(AutoplayRun, WinsLevelOneFromANewRecordThroughTheTutorialAndTheRunVerifies) {
    testsupport::TempDir dir;
    testsupport::ProgramRun r = Play(dir, 1, "strong", 1, {"--record", dir.file("run.rep")});
    ASSERT_EQ(r.code, 0) << r.output;
    // One line, the keys the curve tools read, in this order.
    ASSERT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_EQ(Keys(r.output), (std::vector<std::string>{"level", "setting", "seed", "won", "stars", "score", "full_score",
                                                      "gold", "frames", "partners", "deaths", "items_used",
                                                      "death_causes", "bullet", "laser", "contact", "other",
                                                      "first", "kill", "cage", "pickup", "hits_before_step2"}));
    EXPECT_EQ(Field(r.output, "level"), "1");
    EXPECT_EQ(Field(r.output, "setting"), "\"strong\"");
    EXPECT_EQ(Field(r.output, "seed"), "1");
    EXPECT_EQ(Field(r.output, "won"), "true");
    EXPECT_EQ(Field(r.output, "stars"), "3");
    EXPECT_GT(std::stoi(Field(r.output, "score")), 0);
    EXPECT_GT(std::stoi(Field(r.output, "gold")), 0);
    // The tutorial's shield and bomb lessons spend one of each.
    EXPECT_GE(std::stoi(Field(r.output, "items_used")), 2);
    EXPECT_GT(std::stoi(Field(r.output, "frames")), 60 * 60);
    // The first minutes of a new record: a kill before the first partner is freed,
    // and the tutorial's cage tip shown (its hit count is known).
    std::smatch first;
    ASSERT_TRUE(std::regex_search(r.output, first,
                                  std::regex("\"first\":\\{\"kill\":(-?\\d+),\"cage\":(-?\\d+),\"pickup\":(-?\\d+),"
                                             "\"hits_before_step2\":(-?\\d+)\\}")))
        << r.output;
    EXPECT_GT(std::stoi(first[1]), 0);
    EXPECT_GT(std::stoi(first[2]), std::stoi(first[1]));
    EXPECT_GT(std::stoi(first[3]), 0);
    EXPECT_GE(std::stoi(first[4]), 0);

    // Its touches went the live input's way: the recording plays back to the same state.
    testsupport::ProgramRun v = RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", dir.file("run.rep"), "--verify"});
    EXPECT_EQ(v.code, 0);
}

TEST(AutoplayRun, StrongWinsTheFirstBossLevelWithTwoStarsOrMore) {
    testsupport::TempDir dir;
    testsupport::ProgramRun r = Play(dir, 4, "strong", 1);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Field(r.output, "won"), "true") << r.output;
    EXPECT_GE(std::stoi(Field(r.output, "stars")), 2) << r.output;
}

TEST(AutoplayRun, TheEndlessModeStopsAtTheFrameBoundWithItsScoreSoFar) {
    testsupport::TempDir dir;
    testsupport::ProgramRun r = Play(dir, 0, "weak", 5, {"--frames", "900"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Field(r.output, "level"), "0");
    EXPECT_EQ(Field(r.output, "setting"), "\"weak\"");
    EXPECT_EQ(Field(r.output, "won"), "false");
    EXPECT_LE(std::stoi(Field(r.output, "frames")), 900);
    EXPECT_EQ(Field(r.output, "death_causes").front(), '{');
}

TEST(AutoplayRun, TheCampaignCarriesTheRecordAndSpendsBetweenLevels) {
    testsupport::TempDir dir;
    testsupport::ProgramRun r = RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file("data"), "--campaign",
                         "--seed", "1", "--frames", "16000"});
    ASSERT_EQ(r.code, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << r.output;
    EXPECT_EQ(Field(lines[0], "level"), "1");
    EXPECT_EQ(Field(lines[0], "won"), "true");
    EXPECT_EQ(Field(lines[0], "attempt"), "1");
    EXPECT_EQ(Field(lines[0], "spent"), "0");
    // Level 2 follows on the same record, after the shopping.
    EXPECT_EQ(Field(lines[1], "level"), "2");
    EXPECT_GT(std::stoi(Field(lines[1], "spent")), 0);
    EXPECT_EQ(Field(lines[2], "campaign"), "\"stopped\"");
    EXPECT_GE(std::stoi(Field(lines[2], "weapon_level")), 2);
    EXPECT_GE(std::stoi(Field(lines[2], "spent")), std::stoi(Field(lines[1], "spent")));
    // The menus' tutorial was answered to its end: the hero raised to level five
    // in the shop, the first skills on the skill page, the leaderboard seen.
    EXPECT_EQ(Field(lines[2], "teach_step"), "27");
    EXPECT_GE(std::stoi(Field(lines[2], "hero_level")), 5);
}

} // namespace
