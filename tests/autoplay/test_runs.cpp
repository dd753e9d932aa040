// The built-in player through the program, as tools and CI run it: one result
// line on stdout, and runs that record and verify.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct HostRun {
    int code = -1;
    std::string out; // stdout alone; the log goes elsewhere
};

HostRun RunHost(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(out[0]);
        ::close(out[1]);
        std::string prog = SQUADLINE_HOST;
        std::vector<char*> argv{prog.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        _exit(127);
    }
    ::close(out[1]);
    HostRun r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The text of a top-level value in a result line ("" when absent).
std::string Field(const std::string& line, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("\"" + key + "\":(\\{[^}]*\\}|[^,}]*)"))) return "";
    return m[1];
}

std::vector<std::string> Keys(const std::string& line) {
    std::vector<std::string> keys;
    std::regex key("\"([a-z_]+)\":");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), key); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    return keys;
}

HostRun Play(const testsupport::TempDir& dir, int level, const std::string& setting, int seed,
             std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file("data"),
                                      "--level", std::to_string(level), "--autoplay=" + setting,
                                      "--seed", std::to_string(seed)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args);
}

TEST(AutoplayRun, WinsLevelOneFromANewRecordThroughTheTutorialAndTheRunVerifies) {
    testsupport::TempDir dir;
    HostRun r = Play(dir, 1, "strong", 1, {"--record", dir.file("run.rep")});
    ASSERT_EQ(r.code, 0) << r.out;
    // One line, the keys the curve tools read, in this order.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(Keys(r.out), (std::vector<std::string>{"level", "setting", "seed", "won", "stars", "score", "full_score",
                                                      "gold", "frames", "partners", "deaths", "items_used",
                                                      "death_causes", "bullet", "laser", "contact", "other"}));
    EXPECT_EQ(Field(r.out, "level"), "1");
    EXPECT_EQ(Field(r.out, "setting"), "\"strong\"");
    EXPECT_EQ(Field(r.out, "seed"), "1");
    EXPECT_EQ(Field(r.out, "won"), "true");
    EXPECT_EQ(Field(r.out, "stars"), "3");
    EXPECT_GT(std::stoi(Field(r.out, "score")), 0);
    EXPECT_GT(std::stoi(Field(r.out, "gold")), 0);
    // The tutorial's shield and bomb lessons spend one of each.
    EXPECT_GE(std::stoi(Field(r.out, "items_used")), 2);
    EXPECT_GT(std::stoi(Field(r.out, "frames")), 60 * 60);

    // Its touches went the live input's way: the recording plays back to the same state.
    HostRun v = RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", dir.file("run.rep"), "--verify"});
    EXPECT_EQ(v.code, 0);
}

TEST(AutoplayRun, StrongWinsTheFirstBossLevelWithTwoStarsOrMore) {
    testsupport::TempDir dir;
    HostRun r = Play(dir, 4, "strong", 1);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Field(r.out, "won"), "true") << r.out;
    EXPECT_GE(std::stoi(Field(r.out, "stars")), 2) << r.out;
}

TEST(AutoplayRun, TheEndlessModeStopsAtTheFrameBoundWithItsScoreSoFar) {
    testsupport::TempDir dir;
    HostRun r = Play(dir, 0, "weak", 5, {"--frames", "900"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Field(r.out, "level"), "0");
    EXPECT_EQ(Field(r.out, "setting"), "\"weak\"");
    EXPECT_EQ(Field(r.out, "won"), "false");
    EXPECT_LE(std::stoi(Field(r.out, "frames")), 900);
    EXPECT_EQ(Field(r.out, "death_causes").front(), '{');
}

TEST(AutoplayRun, TheCampaignCarriesTheRecordAndSpendsBetweenLevels) {
    testsupport::TempDir dir;
    HostRun r = RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file("data"), "--campaign",
                         "--seed", "1", "--frames", "14000"});
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << r.out;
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
}

} // namespace
