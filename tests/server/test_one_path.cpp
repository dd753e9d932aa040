// One verification path: what the game records by itself passes
// `squadline --input FILE --verify` and `squadline-verify --check FILE` alike,
// with one score, and a changed recording fails both at one frame. Issue 25's
// run (`--level 0 --seed 5 --autoplay=weak --record`) ends a step after its
// results open, and the verifier once called that last frame a difference.

#include "TestSupport.h"

#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#ifndef SQUADLINE_VERIFY_BINARY
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

namespace {

using testsupport::RunHost;
using testsupport::RunProgram;

// The number after `key` in `text`, -1 when there is none.
long long NumberAfter(const std::string& text, const std::string& key) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(key + "(\\d+)")) ? std::stoll(m[1]) : -1;
}

// The replay with every drag in frames [from, to) moved sideways.
std::string Dragged(const std::string& bytes, uint32_t from, uint32_t to) {
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    std::string error;
    EXPECT_TRUE(
        CReplayFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "run", h, events, error))
        << error;
    std::vector<uint8_t> out = CReplayFile::EncodeHeader(h);
    for (sReplayEvent& e : events) {
        if (e.kind == eReplayKind::TouchMoved && e.frame >= from && e.frame < to) e.x -= 60;
        std::vector<uint8_t> b = CReplayFile::EncodeEvent(e);
        out.insert(out.end(), b.begin(), b.end());
    }
    return std::string(out.begin(), out.end());
}

TEST(OneVerificationPath, TheGameAndTheVerifierAgreeOnEveryFile) {
    testsupport::TempDir dir;
    const std::string honest = dir.file("run.rep");
    testsupport::ProgramRun rec =
        RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file("data"), "--level", "0",
                 "--seed", "5", "--autoplay=weak", "--record", honest},
                0, testsupport::Stderr::kDiscarded);
    ASSERT_EQ(rec.code, 0) << rec.output;
    const long long score = NumberAfter(rec.output, "\"score\":");
    ASSERT_GT(score, 0) << rec.output;
    const std::string bytes = testsupport::ReadFile(honest);
    testsupport::WriteFile(dir.file("dragged.rep"), Dragged(bytes, 900, 1500));

    struct Case {
        const char* what;
        std::string file;
        bool verifies;
    } cases[] = {{"as recorded", honest, true}, {"its drags changed", dir.file("dragged.rep"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each from a copy of its own: a difference writes its states beside it.
        const std::string copy = dir.file(std::string("copy-") + std::filesystem::path(c.file).filename().string());
        std::filesystem::copy_file(c.file, copy, std::filesystem::copy_options::overwrite_existing);
        testsupport::ProgramRun game = RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", copy, "--verify"});
        testsupport::ProgramRun verifier = RunProgram(
            SQUADLINE_VERIFY_BINARY, {"--check", c.file, "--score", std::to_string(score), "--assets", SQUADLINE_ASSETS});
        if (c.verifies) {
            EXPECT_EQ(game.code, 0) << game.output;
            EXPECT_EQ(verifier.code, 0) << verifier.output;
            const long long frames = NumberAfter(game.output, "verified: score \\d+ over ");
            EXPECT_GT(frames, 0) << game.output;
            const std::string verdict =
                "verified: score " + std::to_string(score) + " over " + std::to_string(frames) + " frames";
            EXPECT_NE(game.output.find(verdict), std::string::npos) << game.output;
            EXPECT_NE(verifier.output.find(verdict), std::string::npos) << verifier.output;
        } else {
            EXPECT_EQ(game.code, 3) << game.output;
            EXPECT_EQ(verifier.code, 1) << verifier.output;
            EXPECT_NE(verifier.output.find("refused: diverged"), std::string::npos) << verifier.output;
            const long long at = NumberAfter(verifier.output, "at frame ");
            EXPECT_GT(at, 0) << verifier.output;
            EXPECT_EQ(NumberAfter(game.output, "\\(at frame "), at) << game.output;
        }
    }
}

} // namespace
