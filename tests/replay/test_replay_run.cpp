// Replays through the built program: a recorded battle verifies, a replay
// changed on purpose fails at the checkpoint where it first differs, one of
// another version is refused before anything runs, and the committed corpus
// (replays/) still plays bit for bit.

#include "TestSupport.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::RunHost;

// Rewrites a replay: its header through `edit`, then its events plus `extra`.
void Rewrite(const std::string& from, const std::string& to, void (*edit)(sReplayHeader&),
             const std::vector<sReplayEvent>& extra = {}) {
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    std::string error;
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on after
    // it.
    ASSERT_TRUE(CReplayFile::Read(from, h, events, error)) << error;
    if (edit) edit(h);
    std::vector<uint8_t> bytes = CReplayFile::EncodeHeader(h);
    // The extra events go after all the recorded ones, whatever their frame: touches at frames 130
    // to 150 end up behind the end mark at 200.
    events.insert(events.end(), extra.begin(), extra.end());
    for (const sReplayEvent& e : events) {
        // The file is the header followed directly by the encoded events, with nothing written
        // between them.
        std::vector<uint8_t> b = CReplayFile::EncodeEvent(e);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    testsupport::WriteFile(to, std::string(bytes.begin(), bytes.end()));
}

sReplayEvent Touch(uint32_t frame, eReplayKind kind, float x, float y) {
    sReplayEvent e;
    e.frame = frame;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// One battle is recorded for the whole suite and shared by its tests. They only read run.rep and
// write their changed copies under other names, so they can run in any order. Each test first
// asserts that the recording succeeded, since everything after depends on it.
class ReplayRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new testsupport::TempDir();
        // The run stops at 200 frames, which is not a multiple of 60, so the last checkpoint falls
        // outside the regular interval.
        s_record =
            RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", s_dir->file("data"), "--seed",
                     "5", "--level", "1", "--frames", "200", "--record", s_dir->file("run.rep")});
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // The tests expect exit code 0 for a match, 3 for a replay that diverges and 2 for one refused
    // before it plays.
    static testsupport::ProgramRun Verify(const std::string& file) {
        return RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", file, "--verify"});
    }
    static inline testsupport::TempDir* s_dir = nullptr;
    static inline testsupport::ProgramRun s_record;
};

TEST_F(ReplayRunTest, ARecordedBattleVerifiesAndKeepsTheHeader) {
    ASSERT_EQ(s_record.code, 0) << s_record.output;
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    std::string error;
    ASSERT_TRUE(CReplayFile::Read(s_dir->file("run.rep"), h, events, error)) << error;
    EXPECT_EQ(h.level, 1);
    EXPECT_EQ(h.simulation, kSimulationVersion);
    EXPECT_EQ(h.gameVersion, ReplayGameVersion());
    // Checkpoints every 60 frames, a last one where the run stopped, then the end.
    std::vector<uint32_t> marks;
    for (const sReplayEvent& e : events)
        if (e.kind == eReplayKind::Hash || e.kind == eReplayKind::End) marks.push_back(e.frame);
    // 200 frames hold three full intervals, at 60, 120 and 180. The two marks at 200 are the
    // closing hash and the end event, and only hashes count as checkpoints, hence the 4 in the
    // message below.
    EXPECT_EQ(marks, (std::vector<uint32_t>{60, 120, 180, 200, 200}));

    testsupport::ProgramRun r = Verify(s_dir->file("run.rep"));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("verified, 4 checkpoints over 200 frames match"), std::string::npos) << r.output;
}

TEST_F(ReplayRunTest, AChangedReplayFailsAtTheFirstDifferentCheckpoint) {
    ASSERT_EQ(s_record.code, 0) << s_record.output;
    // Another seed: the random stream differs from the first frame on.
    Rewrite(s_dir->file("run.rep"), s_dir->file("seed.rep"), [](sReplayHeader& h) { h.seed ^= 1; });
    // The states recorded beside run.rep are copied under the new replay's name, so the recorded
    // side of the failing checkpoint is at hand for the dump read below.
    std::filesystem::copy_file(s_dir->file("run.rep.states"), s_dir->file("seed.rep.states"));
    testsupport::ProgramRun r = Verify(s_dir->file("seed.rep"));
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("diverges at frame 60"), std::string::npos) << r.output;
    // Both sides of that checkpoint are written, object by object, to be diffed.
    std::string mine = testsupport::ReadFile(s_dir->file("seed.rep.frame-60.replayed.txt"));
    std::string theirs = testsupport::ReadFile(s_dir->file("seed.rep.frame-60.recorded.txt"));
    EXPECT_NE(mine.find("game-random"), std::string::npos);
    EXPECT_NE(theirs.find("frame=60"), std::string::npos);
    EXPECT_NE(mine, theirs);

    // A drag that was never played, after the second checkpoint: it fails at the third.
    Rewrite(s_dir->file("run.rep"), s_dir->file("drag.rep"), nullptr,
            {Touch(130, eReplayKind::TouchBegan, 240, 400), Touch(131, eReplayKind::TouchMoved, 300, 450),
             Touch(140, eReplayKind::TouchMoved, 350, 500), Touch(150, eReplayKind::TouchEnded, 350, 500)});
    r = Verify(s_dir->file("drag.rep"));
    // Frames 130 to 150 lie between the checkpoints at 120 and 180, so the ones at 60 and 120 must
    // still match. A report of either would mean the touches took effect too early.
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("diverges at frame 180"), std::string::npos) << r.output;
}

TEST_F(ReplayRunTest, AnotherVersionOrADamagedFileIsRefused) {
    ASSERT_EQ(s_record.code, 0) << s_record.output;
    Rewrite(s_dir->file("run.rep"), s_dir->file("sim.rep"), [](sReplayHeader& h) { h.simulation += 1; });
    Rewrite(s_dir->file("run.rep"), s_dir->file("game.rep"),
            [](sReplayHeader& h) { h.gameVersion = "0.0.1"; });
    std::string bytes = testsupport::ReadFile(s_dir->file("run.rep"));
    // Losing three bytes cuts into the end of the event data while the header stays whole, so the
    // damage shows only once the events are read.
    testsupport::WriteFile(s_dir->file("cut.rep"), bytes.substr(0, bytes.size() - 3));
    std::string format = bytes;
    // The format is patched in the raw bytes, at offset 8, and the expected message has to name
    // the 9 written there.
    format[8] = 9;
    testsupport::WriteFile(s_dir->file("format.rep"), format);
    // Each case pairs a file with part of its message, so a refusal for the wrong reason fails
    // too. The last file is never created.
    const std::pair<const char*, const char*> kCases[] = {
        {"sim.rep", "cannot play it"},
        {"game.rep", "recorded by game version 0.0.1"},
        {"format.rep", "has format 9"},
        {"cut.rep", "is damaged at byte"},
        {"missing.rep", "cannot read the replay"},
    };
    for (auto [file, message] : kCases) {
        testsupport::ProgramRun r = Verify(s_dir->file(file));
        EXPECT_EQ(r.code, 2) << file << ": " << r.output;
        EXPECT_NE(r.output.find(message), std::string::npos) << file << ": " << r.output;
    }
}

// A plain run and the same run recorded play one battle: the recorder adds a
// file, never a different seed. Long enough that drops and volleys depend on it.
TEST(ReplaySeeding, RecordingARunDoesNotChangeWhatItPlays) {
    testsupport::TempDir dir;
    // Each run gets its own data folder, so the second does not start from what the first saved.
    // Standard error is discarded, which keeps anything printed there out of the comparison.
    auto play = [&](const std::string& data, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", dir.file(data),
                                         "--level", "2", "--autoplay", "--seed", "11", "--frames", "2400"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunHost(args, 0, testsupport::Stderr::kDiscarded);
    };
    testsupport::ProgramRun plain = play("plain", {});
    testsupport::ProgramRun recorded = play("recorded", {"--record", dir.file("run.rep")});
    ASSERT_EQ(plain.code, 0) << plain.output;
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    // Without a score in the output, two runs that printed nothing would pass as equal.
    EXPECT_NE(plain.output.find("\"score\":"), std::string::npos) << plain.output;
    EXPECT_EQ(plain.output, recorded.output);
}

// The corpus is whatever replays/ holds, and at least what its list names.
TEST(ReplayCorpus, EveryCommittedReplayVerifies) {
    const std::filesystem::path dir = std::filesystem::path(SQUADLINE_SOURCE_DIR) / "replays";
    std::vector<std::string> names;
    std::ifstream list(dir / "corpus.txt");
    ASSERT_TRUE(list) << "replays/corpus.txt is missing";
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string name;
        // The first word of a line is the replay's name and the rest is ignored. A blank line
        // yields no word and is skipped, as is one whose first word starts with '#'.
        if (words >> name && name[0] != '#') names.push_back(name);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".rep") names.push_back(entry.path().stem().string());
    // std::unique drops only neighbouring duplicates, so the names are sorted first. A replay both
    // listed and on disk is then verified once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // An empty corpus would otherwise pass without playing anything.
    ASSERT_FALSE(names.empty());

    testsupport::TempDir work;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::filesystem::path rep = dir / (name + ".rep");
        // A listed replay that is absent ends the whole test, while an unreadable one below is
        // reported and skipped so the others still run.
        ASSERT_TRUE(std::filesystem::exists(rep))
            << "replays/corpus.txt lists " << name << " but replays/ has no such file: run `make replays`";
        sReplayHeader h;
        std::vector<sReplayEvent> events;
        std::string error;
        if (!CReplayFile::Read(rep.string(), h, events, error)) {
            ADD_FAILURE() << error << "\nThe committed replays are stale (simulation version "
                          << kSimulationVersion << ", game " << ReplayGameVersion()
                          << "): run `make replays` to record them again and commit replays/.";
            continue;
        }
        // Played from a copy, so a mismatch writes its state dumps outside the source tree.
        const std::string copy = work.file(name + ".rep");
        std::filesystem::copy_file(rep, copy);
        const std::filesystem::path states = dir / (name + ".rep.states");
        // The states file is optional; when present it has to keep its name relative to the copied
        // replay.
        if (std::filesystem::exists(states)) std::filesystem::copy_file(states, copy + ".states");
        testsupport::ProgramRun r =
            RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", copy, "--verify"});
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("replay: verified"), std::string::npos) << r.output;
    }
}

} // namespace
