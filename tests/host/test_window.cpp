// The real program in a real window on a virtual display (Xvfb, no window manager):
// full screen and a resized window keep the picture's proportions, centred between
// black bars, and draw it whole; what reaches the display is read back with xwd.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A child with extra environment, its output to a file; killed with the object.
class Child {
public:
    // The arguments and environment come by value because the child needs writable buffers: argv
    // and putenv take plain char pointers into them, and putenv keeps the pointer it is given.
    Child(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
          const std::string& log) {
        // With a failed fork the pid is -1, for which running() answers false and stop() does
        // nothing.
        m_pid = ::fork();
        if (m_pid == 0) {
            // The log is emptied at each start, so it holds only the latest run. If it cannot be
            // opened, the child goes on writing to the test's own output.
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            for (std::string& e : env)
                ::putenv(e.data());
            std::string prog = program;
            std::vector<char*> argv{prog.data()};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(prog.c_str(), argv.data());
            // Reached only when exec failed. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // With WNOHANG, waitpid returns 0 while the child is alive and its pid once it has ended, so
    // only 0 counts as running.
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    void stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        // After SIGTERM the child gets 50 waits of 20 ms, about one second, to shut down by
        // itself.
        for (int i = 0; i < 50 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(20ms);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        // Marks the child as gone, so that the destructor does nothing after an explicit stop().
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

// Each byte passes through uint8_t before it is widened: char may be signed, and a byte such as
// 0x8c would then fill the upper bits with ones. Four bytes are read from `at`, so the caller
// checks the length first.
uint32_t Be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// An xwd dump of a 24-bit TrueColor screen (32 bits a pixel).
bool ParseXwd(const std::string& b, Picture& out) {
    // The fields read below end at byte 80, so past this check they all lie inside the dump.
    if (b.size() < 100) return false;
    const uint32_t headerSize = Be32(b, 0), format = Be32(b, 8), width = Be32(b, 16), height = Be32(b, 20);
    const uint32_t byteOrder = Be32(b, 28), bpp = Be32(b, 44), bytesPerLine = Be32(b, 48);
    const uint32_t red = Be32(b, 56), green = Be32(b, 60), blue = Be32(b, 64), colours = Be32(b, 76);
    // Format 2 is ZPixmap, where each pixel's value is stored whole. Any other layout of pixels or
    // colour masks is refused, since the loop below would misread it.
    if (format != 2 || bpp != 32 || red != 0xff0000 || green != 0xff00 || blue != 0xff || width == 0 ||
        height == 0 || width > 8192 || height > 8192)
        return false;
    // The pixels follow the header and the colour map, which takes 12 bytes an entry. The sum is
    // done in size_t so that large header values do not wrap at 32 bits.
    const size_t pixels = size_t{headerSize} + size_t{colours} * 12;
    if (b.size() < pixels + size_t{bytesPerLine} * height) return false;
    out.w = static_cast<int>(width);
    out.h = static_cast<int>(height);
    out.rgb.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by bytesPerLine and not by width * 4, since a row may end in
            // padding.
            const size_t at = pixels + size_t{y} * bytesPerLine + x * 4;
            // Byte order 0 means the least significant byte comes first: the bytes 8c bb ca 00
            // give 0x00cabb8c.
            const uint32_t v = byteOrder == 0
                                   ? (uint32_t(uint8_t(b[at + 3])) << 24) | (uint32_t(uint8_t(b[at + 2])) << 16) |
                                         (uint32_t(uint8_t(b[at + 1])) << 8) | uint32_t(uint8_t(b[at]))
                                   : Be32(b, at);
            // The top byte carries no colour. It is cleared so that black is exactly 0, which Lit
            // relies on.
            out.rgb[size_t{y} * width + x] = v & 0xffffff;
        }
    return true;
}

// Columns (or rows) at the picture's edges that hold anything but black.
struct Extent {
    int first = -1, last = -1;
};
// Looks at every second pixel along a line and leaves the line at the first one that is not black.
// A wholly black picture gives -1 for both ends.
Extent Lit(const Picture& p, bool columns) {
    Extent e;
    const int lines = columns ? p.w : p.h, along = columns ? p.h : p.w;
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < along; j += 2)
            if ((columns ? p.at(i, j) : p.at(j, i)) != 0) {
                // `first` is set once and `last` moves on with each lit line, so dark lines inside
                // the picture do not shorten the extent.
                if (e.first < 0) e.first = i;
                e.last = i;
                break;
            }
    return e;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search starts between 40 and 79 depending on the process id, so test processes
        // running side by side tend to start apart: pid 1234 gives 40 + 34 = 74. An X server keeps
        // this lock file for the display it holds.
        for (int n = 40 + getpid() % 40; n < 140 && m_display.empty(); ++n)
            if (!std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) m_display = ":" + std::to_string(n);
        ASSERT_FALSE(m_display.empty());
        m_x = std::make_unique<Child>("Xvfb", std::vector<std::string>{m_display, "-screen", "0", "1280x1024x24",
                                                                      "-nolisten", "tcp"},
                                      std::vector<std::string>{}, m_dir.file("xvfb.log"));
        // Display ":74" has the socket X74. Its appearance shows that the server is up; the wait
        // is at most 200 x 25 ms, 5 seconds.
        const std::string socket = "/tmp/.X11-unix/X" + m_display.substr(1);
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(25ms);
        ASSERT_TRUE(std::filesystem::exists(socket)) << testsupport::ReadFile(m_dir.file("xvfb.log"));
    }
    void TearDown() override { m_x.reset(); }

    // The game on the display (one layout alone, unless `extra` says otherwise), for
    // long enough to be looked at.
    std::unique_ptr<Child> Game(std::vector<std::string> extra, bool layout = true) {
        std::vector<std::string> args = {"--assets", SQUADLINE_ASSETS, "--data-dir", m_dir.file("data"),
                                         "--frames", "3600"};
        if (layout) args.insert(args.end(), {"--layout", "ui/kaishi.ExportJson"});
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<Child>(SQUADLINE_HOST, args,
                                       std::vector<std::string>{"DISPLAY=" + m_display, "SDL_VIDEODRIVER=x11",
                                                                "SDL_AUDIODRIVER=dummy"},
                                       m_dir.file("game.log"));
    }
    std::string X(std::vector<std::string> args) {
        // A command that hangs is ended after 20 seconds. Failure of any kind comes back as an
        // empty string, which WindowId and Shoot pass on as failure.
        args.insert(args.begin(), {"env", "DISPLAY=" + m_display, "timeout", "20"});
        testsupport::ProgramRun r = testsupport::RunProgram("/usr/bin/env", args, 0, testsupport::Stderr::kDiscarded);
        return r.exited && r.code == 0 ? r.output : std::string();
    }
    std::string WindowId() {
        // --sync waits until a visible window of that name exists, so this call is also the wait
        // for the game to start.
        std::string id = X({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Squadline"});
        return id.substr(0, id.find('\n'));
    }
    // What the display shows of a window (or of the whole screen), once it has settled.
    bool Shoot(const std::string& window, Picture& out) {
        std::this_thread::sleep_for(1500ms);
        const std::string dump = m_dir.file("shot.xwd");
        // "ok" is echoed only after xwd succeeds, so the file left by an earlier shot is not taken
        // for a new one.
        std::string ok = X({"sh", "-c", "xwd -silent " + (window.empty() ? std::string("-root") : "-id " + window) +
                                            " > " + dump + " && echo ok"});
        return ok.find("ok") != std::string::npos && ParseXwd(testsupport::ReadFile(dump), out);
    }
    // Shoots until `settled` holds of the picture (a loaded machine draws late), at most `seconds`.
    template <class Pred>
    bool ShootUntil(const std::string& window, Picture& out, Pred settled, double seconds = 20) {
        // The clock is looked at only after a shot, so at least one is taken. Running out of time
        // also returns true, with the last picture in `out`: callers must test the picture again.
        // False means a shot failed.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Shoot(window, out))
            if (settled(out) || std::chrono::steady_clock::now() > until) return true;
        return false;
    }

    // Declared first and so destroyed last: the directory outlives the server that logs into it.
    testsupport::TempDir m_dir;
    std::string m_display;
    std::unique_ptr<Child> m_x;
};

} // namespace

TEST_F(WindowTest, FullScreenFillsTheScreenWithTheWholePictureBetweenBars) {
    auto game = Game({"--fullscreen"});
    ASSERT_FALSE(WindowId().empty()) << testsupport::ReadFile(m_dir.file("game.log"));
    Picture screen;
    ASSERT_TRUE(Shoot("", screen));
    ASSERT_EQ(screen.w, 1280);
    ASSERT_EQ(screen.h, 1024);
    // 1024 high at one scale is 614 wide, from x 333: the picture whole, bars each side.
    const Extent cols = Lit(screen, true), rows = Lit(screen, false);
    // The scale is 1024 / 800 = 1.28, the width 480 x 1.28 = 614.4 and the left bar (1280 - 614.4)
    // / 2 = 332.8.
    EXPECT_NEAR(cols.first, 333, 2);
    EXPECT_NEAR(cols.last, 946, 2);
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.last, 1023);
    EXPECT_TRUE(game->running()) << testsupport::ReadFile(m_dir.file("game.log"));
}

TEST_F(WindowTest, AResizedWindowKeepsThePicturesProportions) {
    auto game = Game({"--scale", "1"});
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty()) << testsupport::ReadFile(m_dir.file("game.log"));
    X({"xdotool", "windowmove", id, "0", "0"}); // all of it on the screen, which xwd reads
    // The picture is 480 x 800 and takes the smaller of the two scales. 900 x 800 keeps scale 1
    // with (900 - 480) / 2 = 210 at each side; 480 x 1000 has 100 above and below; 600 x 1000 is
    // exactly 1.25 times the picture, so no bars remain.
    struct Case {
        int w, h;
        Extent cols, rows; // what is lit: the picture
    } cases[] = {
        {900, 800, {210, 689}, {0, 799}},
        {480, 1000, {0, 479}, {100, 899}},
        {600, 1000, {0, 599}, {0, 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        X({"xdotool", "windowsize", id, std::to_string(c.w), std::to_string(c.h)});
        Picture win;
        ASSERT_TRUE(Shoot(id, win));
        ASSERT_EQ(win.w, c.w);
        ASSERT_EQ(win.h, c.h);
        const Extent cols = Lit(win, true), rows = Lit(win, false);
        EXPECT_NEAR(cols.first, c.cols.first, 1);
        EXPECT_NEAR(cols.last, c.cols.last, 1);
        EXPECT_NEAR(rows.first, c.rows.first, 1);
        EXPECT_NEAR(rows.last, c.rows.last, 1);
    }
    EXPECT_TRUE(game->running()) << testsupport::ReadFile(m_dir.file("game.log"));
}

TEST_F(WindowTest, AClickLandsOnWhatIsDrawnUnderItAndOneOnABarOnNothing) {
    // A new player's first screen, full screen: the announcement, its close button at
    // design (443, 754), which the 1280 x 1024 screen shows at (900, 59).
    auto game = Game({"--fullscreen"}, false);
    // Design y runs upwards: x is 332.8 + 443 x 1.28 = 899.8 and y is (800 - 754) x 1.28 = 58.9,
    // hence (900, 59).
    ASSERT_FALSE(WindowId().empty()) << testsupport::ReadFile(m_dir.file("game.log"));
    const uint32_t kTitle = 0xcabb8c; // the announcement's title bar at (640, 51)
    Picture before, afterBar, afterButton;
    ASSERT_TRUE(ShootUntil("", before, [&](const Picture& p) { return p.at(640, 51) == kTitle; }));
    // Needed after ShootUntil, which also returns true when the title never appeared.
    ASSERT_EQ(before.at(640, 51), kTitle);
    // x 100 is well left of the picture, which begins at 333.
    X({"xdotool", "mousemove", "100", "59", "click", "1"}); // the bar, level with the button
    ASSERT_TRUE(Shoot("", afterBar));
    EXPECT_EQ(afterBar.at(640, 51), kTitle) << "a click on the bar closed the announcement";
    X({"xdotool", "mousemove", "900", "59", "click", "1"});
    ASSERT_TRUE(ShootUntil("", afterButton, [&](const Picture& p) { return p.at(640, 51) != kTitle; }));
    EXPECT_NE(afterButton.at(640, 51), kTitle) << "the close button did not get the click";
    EXPECT_TRUE(game->running()) << testsupport::ReadFile(m_dir.file("game.log"));
}
