// The desktop host as a player or a script meets it: its options, and the
// built program on bad asset trees and under a file-size limit.

#include "TestSupport.h"
#include "platform/desktop/HostOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

using testsupport::RunHost;

// Puts a program name in front, since a parser of argc and argv expects its options from index 1.
// The pointers in argv borrow the buffers of args, so args has to stay alive and unchanged until
// the call returns. There is no closing null pointer as main's argv has, so the count is the only
// bound.
bool Parse(std::vector<std::string> args, host::HostOptions& opt, std::string& error) {
    std::vector<const char*> argv{"squadline"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return host::ParseHostOptions(static_cast<int>(argv.size()), argv.data(), opt, error);
}

} // namespace

// Each row pairs a command line with a fragment of the message it must produce, so a line refused
// for the wrong reason fails too. A row needs at least one argument, because a failure is labelled
// with args[0].
TEST(HostOptions, ChoicesThatExcludeEachOtherAndASecondScreenshotAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--showcase", "--level", "3"}, "give one of them"},
        {{"--layout", "ui/kaishi.ExportJson", "--level", "0"}, "give one of them"},
        {{"--showcase", "--layout", "ui/kaishi.ExportJson"}, "give one of them"},
        {{"--screenshot", "a.png", "--screenshot", "b.png@5"}, "--screenshot may be given once"},
        {{"--autoplay=medium"}, "wants strong or weak"},
        {{"--autoplay", "--input", "run.rep"}, "plays live"},
        {{"--size", "1280"}, "WIDTHxHEIGHT"},
        {{"--size", "0x800"}, "16 to 8192"},
        {{"--give-up"}, "--give-up goes with --autoplay"},
        {{"--background-at", "0"}, "at least 1"},
        {{"--input", "r.rep", "--background-at", "90"}, "plays live"},
        {{"--name", ""}, "1 to 31 bytes"},
        {{"--name", std::string(32, 'a')}, "1 to 31 bytes"},
    };
    // Options and error start fresh for each row, so a message left by one row cannot satisfy the
    // next.
    for (const auto& c : refused) {
        host::HostOptions opt;
        std::string error;
        EXPECT_FALSE(Parse(c.args, opt, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The accepted lines share this one object, so each value is checked right after the parse
    // that sets it: autoplay reads "strong" after the bare flag and "weak" only two parses later.
    host::HostOptions opt;
    std::string error;
    EXPECT_TRUE(Parse({"--level", "3", "--screenshot", "s.png@10"}, opt, error)) << error;
    EXPECT_TRUE(Parse({"--level", "2", "--autoplay"}, opt, error)) << error;
    EXPECT_EQ(opt.autoplay, "strong");
    EXPECT_TRUE(Parse({"--size", "1280x1024"}, opt, error)) << error;
    EXPECT_EQ(opt.width, 1280);
    EXPECT_EQ(opt.height, 1024);
    EXPECT_TRUE(Parse({"--autoplay=weak"}, opt, error)) << error;
    EXPECT_EQ(opt.autoplay, "weak");
    // The scriptable ranked run and the corpus recorder's knobs.
    EXPECT_TRUE(Parse({"--level", "0", "--rank-server", "http://127.0.0.1:1", "--autoplay=weak", "--give-up",
                       "--background-at", "900", "--name", "小明"},
                      opt, error))
        << error;
    // Accepted because --autoplay=weak stands on the same line; --give-up alone is among the
    // refused rows.
    EXPECT_TRUE(opt.giveUp);
    EXPECT_EQ(opt.backgroundAt, 900);
    // The limit counts bytes, not characters: these two characters take six bytes in UTF-8, well
    // inside 1 to 31.
    EXPECT_EQ(opt.name, "小明");
    const std::string help = host::HostUsage("squadline");
    EXPECT_NE(help.find("one per run"), std::string::npos);
    EXPECT_NE(help.find("exclude each other"), std::string::npos);
}

TEST(Host, RefusesATreeThatIsNotABuiltAssetTree) {
    testsupport::TempDir dir;
    testsupport::ProgramRun r =
        RunHost({"--headless", "--frames", "1", "--assets", std::string(SQUADLINE_SOURCE_DIR) + "/assets",
                 "--data-dir", dir.file("data")});
    // Checked apart from the code: a run killed by a signal carries the negated signal number
    // there, which would also pass as "not 0".
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("is not a built asset tree"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("plist/Public.plist"), std::string::npos) << r.output;
}

TEST(Host, AFileSizeLimitFailsTheWritesCleanlyAndTheExitCodeSaysSo) {
    testsupport::TempDir dir;
    // Too small for the store and for any picture: both writes must fail, and
    // the game must neither die of the limit's signal nor leave a cut file.
    testsupport::ProgramRun r =
        RunHost({"--headless", "--frames", "3", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file("data"),
                 "--screenshot", dir.file("shot.png")},
                256);
    ASSERT_TRUE(r.exited) << "killed by signal " << -r.code << "\n" << r.output;
    // Exactly 1, so the run came to its own end and reported the failed writes.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("could not be saved"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("could not be written"), std::string::npos) << r.output;
    // Looks for the name anywhere in each entry, so a leftover such as "shot.png.tmp" counts as
    // well as the picture itself. The iterator does not descend into the data directory.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("shot.png"), std::string::npos) << e.path();
}

// The device id owns the player's name on the ranking server: a launch logs
// its length alone, --verbose the id itself.
TEST(Host, TheDeviceIdIsLoggedOnlyWithVerbose) {
    testsupport::TempDir dir;
    const std::vector<std::string> run = {"--headless", "--frames", "3", "--assets", SQUADLINE_ASSETS,
                                          "--data-dir", dir.file("data")};
    // Both runs use the same data directory and differ only in --verbose. The plain output is kept
    // until the verbose run has revealed the id to search it for.
    testsupport::ProgramRun quiet = RunHost(run);
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("GetMac: a device id of 24 bytes\n"), std::string::npos) << quiet.output;
    std::vector<std::string> verbose = run;
    verbose.push_back("--verbose");
    testsupport::ProgramRun shown = RunHost(verbose);
    ASSERT_EQ(shown.code, 0) << shown.output;
    const size_t at = shown.output.find("GetMac: ");
    ASSERT_NE(at, std::string::npos) << shown.output;
    // "GetMac: " is 8 characters long, so the id starts at at + 8 and runs to the line's end. With
    // at = 100 and the newline at 132, the length is 132 - 100 - 8 = 24.
    const std::string id = shown.output.substr(at + 8, shown.output.find('\n', at) - at - 8);
    EXPECT_EQ(id.size(), 24u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(quiet.output.find(id), std::string::npos) << "the same machine's id, never in a plain run";
    host::HostOptions opt;
    std::string error;
    EXPECT_FALSE(Parse({"--verbose=yes"}, opt, error));
    EXPECT_NE(host::HostUsage("squadline").find("--verbose"), std::string::npos);
}

TEST(Host, BusiestNamesAFrameThatAnEqualRunShoots) {
    testsupport::TempDir dir;
    const std::vector<std::string> run = {"--headless", "--assets", SQUADLINE_ASSETS, "--level", "1",
                                          "--autoplay", "--seed", "3", "--frames", "600", "--busiest"};
    // Gives each run a data directory of its own, so the second cannot pick up anything the first
    // saved; level, seed and frame count stay equal.
    auto withData = [&](const std::string& data) {
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--data-dir", dir.file(data)});
        return args;
    };
    testsupport::ProgramRun first = RunHost(withData("a"));
    ASSERT_EQ(first.code, 0) << first.output;
    long long frame = -1;
    int count = 0;
    const size_t at = first.output.find("busiest frame ");
    ASSERT_NE(at, std::string::npos) << first.output;
    ASSERT_EQ(std::sscanf(first.output.c_str() + at, "busiest frame %lld: %d objects", &frame, &count), 2);
    EXPECT_GE(frame, 1);
    EXPECT_LE(frame, 600);
    EXPECT_GE(count, 2); // the hero and at least his own shots

    std::vector<std::string> shoot = withData("b");
    // The picture is tied to the reported frame by the suffix: frame 412 gives "busy.png@412".
    shoot.insert(shoot.end(), {"--screenshot", dir.file("busy.png") + "@" + std::to_string(frame)});
    testsupport::ProgramRun second = RunHost(shoot);
    ASSERT_EQ(second.code, 0) << second.output;
    // Compares the whole report line up to its newline, so frame and object count must both
    // repeat, and taking the picture must not change the run.
    EXPECT_NE(second.output.find(first.output.substr(at, first.output.find('\n', at) - at)), std::string::npos)
        << second.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("busy.png")));
}

TEST(Host, NothingHostileHidesUnderAnOpaqueHudPieceAtAnyLevelsBusiestFrame) {
    // The score panel and the item buttons keep their places; an enemy or an enemy
    // bullet under one fades it, as the hero does.
    testsupport::TempDir dir;
    // Declared after dir, so destroyed before it: if an ASSERT leaves early, the futures'
    // destructors wait for their runs while the directory still exists.
    std::vector<std::future<std::string>> runs;
    for (int level = 0; level <= 32; ++level)
        runs.push_back(std::async(std::launch::async, [&dir, level] {
            // The level is captured by value because the loop moves on while the threads run. Each
            // run gets its own data directory, as they all go at the same time.
            std::vector<std::string> args = {"--headless", "--assets", SQUADLINE_ASSETS, "--level",
                                             std::to_string(level), "--autoplay", "--seed", "7", "--busiest",
                                             "--data-dir", dir.file("data" + std::to_string(level))};
            if (level == 0) args.insert(args.end(), {"--frames", "7200"}); // the endless mode has no end
            testsupport::ProgramRun r = RunHost(args, 0, testsupport::Stderr::kDiscarded);
            return r.output;
        }));
    // Futures were pushed in level order, so the index is the level. Each get() waits for that run
    // and may be called only once.
    for (int level = 0; level <= 32; ++level) {
        const std::string out = runs[level].get();
        long long frame = -1;
        int count = 0, hidden = -1;
        const size_t at = out.find("busiest frame ");
        ASSERT_NE(at, std::string::npos) << "level " << level << ": " << out;
        // All three fields must convert, so a report line without the hidden count fails here
        // instead of leaving hidden at -1.
        ASSERT_EQ(std::sscanf(out.c_str() + at, "busiest frame %lld: %d objects, %d hidden", &frame, &count, &hidden),
                  3)
            << out;
        EXPECT_EQ(hidden, 0) << "level " << level << ", frame " << frame;
    }
}
