/*
 * Turns the command line into a HostOptions, or into one error message. ParseHostOptions walks the
 * arguments once, checking each value on its own with the two number parsers, and then tests the
 * combinations, so the order in which options are typed does not matter to those tests. The first
 * fault ends the parse. HostUsage is separate text that the parser never reads, so an option or a
 * range changed in one has to be changed in the other by hand.
 */
#include "platform/desktop/HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

// Accepts a whole decimal number and nothing around it; on failure `out` keeps its old value. The
// 20 character limit is exactly the length of the smallest value, -9223372036854775808.
bool ParseInt64(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // `end` must reach the end of the text: "12x" stops at the x and a lone "-" does not move at
    // all, so both fail. strtoll itself would accept a leading space or plus, hence the last two
    // tests.
    if (errno != 0 || end != text.c_str() + text.size() || text[0] == ' ' || text[0] == '+') return false;
    out = v;
    return true;
}

// Works like ParseInt64, with `out` written only on success.
bool ParseFloat(const std::string& text, float& out) {
    if (text.empty() || text.size() > 32 || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof also reads "inf" and "nan" as numbers; isfinite turns them away, so callers can rely
    // on plain range comparisons.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string HostUsage(const char* program) {
    // argv[0] may be null, and a std::string cannot be built from a null pointer.
    std::string p = program ? program : "squadline";
    return "Usage: " + p +
           " [options]\n"
           "\n"
           "  --help                  show this help and exit\n"
           "  --version               print the version and exit\n"
           "  --scale F               window size as F x (480 x 800); default: the largest that fits\n"
           "  --size WxH              window (or, headless, picture) size in pixels, any shape:\n"
           "                          the picture keeps its proportions between bars\n"
           "  --fullscreen            fill the screen\n"
           "  --assets DIR            runtime asset tree (default: the build's assets/)\n"
           "  --data-dir DIR          where the player's store lives (default: the user data folder)\n"
           "  --headless              no window and no sound; draws off-screen\n"
           "  --draw-all              with --headless: draw every frame, not only those captured\n"
           "  --frames N              run N frames, then exit\n"
           "  --seed N                fixed random seed (default: the clock)\n"
           "  --screenshot FILE[@N]   save frame N (default: the last) as a PNG; one per run\n"
           "  --showcase              run the engine showcase instead of the game\n"
           "  --layout ui/NAME.ExportJson  show one layout alone (with --animation NAME to play one)\n"
           "  --level N               start battle N directly (0 endless, 1 to 32)\n"
           "                          (--showcase, --layout and --level exclude each other)\n"
           "  --rank-server URL       the leaderboard's ranking server, e.g. http://127.0.0.1:13401; with\n"
           "                          --level 0 the battle is a ranked run of the daily challenge: a ticket\n"
           "                          is taken before it starts and the run is sent at its results\n"
           "  --name NAME             the leaderboard name the record ranks under (as the naming panel\n"
           "                          stores it), for a fresh --data-dir\n"
           "  --record FILE           record the next battle (input, seed, record, state hashes)\n"
           "  --input FILE            play a recorded battle back, in a scratch data folder\n"
           "  --verify                with --input: check the state at every checkpoint; exit 3 on a mismatch\n"
           "  --autoplay[=strong|weak]  the built-in player plays (default strong); with --level N it\n"
           "                          plays that battle to its results, prints one JSON line and exits\n"
           "  --give-up               with --autoplay: the built-in player gives up at the revive panel\n"
           "                          instead of reviving\n"
           "  --background-at N       at frame N the game goes to the background, and comes back a second\n"
           "                          later (a player looking away; the built-in player then resumes)\n"
           "  --campaign[=strong|weak]  the built-in player plays levels 1 to 32 on the record in\n"
           "                          --data-dir, spending its gold between them; a JSON line each\n"
           "  --busiest               at the end, print the frame with the most battle objects on screen\n"
           "                          (\"busiest frame N: C objects\"; the same run with --screenshot FILE@N\n"
           "                          shoots it)\n"
           "  --verbose               log the device id too (it owns the player's name on the ranking\n"
           "                          server, so it is left out of the log by default)\n"
           "\n"
           "Mouse: your finger. Arrows/WASD or the left stick: drag the hero. 1/2/3 or A/X/Y: the\n"
           "items. P or Start: pause. Escape, Backspace, B or Back: the back key.\n";
}

// Returns false at the first fault with `error` set; `out` then holds whatever was read up to that
// point and should not be used. On success `error` is left untouched. An option given twice keeps
// its last value, except --screenshot, which is refused the second time.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    out = HostOptions{};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInline = false;
        // Splits at the first '=', so the value may contain more of them: "--data-dir=a=b" gives
        // the option "--data-dir" and the value "a=b". Only words starting with "--" are split.
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        // Takes the value after '=' if there is one, else the next word. That word is taken
        // whatever it starts with, so "--level -1" gets as far as the range check. An empty value,
        // as in "--record=", also succeeds, which is why branches that need text test for it
        // themselves.
        auto needValue = [&](std::string& v) {
            if (hasInline) {
                v = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // Advancing the loop's own index keeps the value from being read as an option on the
            // next turn. Each branch therefore calls this at most once.
            v = argv[++i];
            return true;
        };
        // Goes by the presence of '=', not by the text after it, so "--headless=" is refused too.
        auto noValue = [&] {
            if (hasInline) error = arg + " takes no value";
            return !hasInline;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return false;
            // Only sets a flag: parsing goes on, and a bad option after --help still fails the
            // whole line.
            out.help = true;
        } else if (arg == "--version") {
            if (!noValue()) return false;
            out.version = true;
        } else if (arg == "--fullscreen") {
            if (!noValue()) return false;
            out.fullscreen = true;
        } else if (arg == "--headless") {
            if (!noValue()) return false;
            out.headless = true;
        } else if (arg == "--verify") {
            if (!noValue()) return false;
            // That --input is there as well is tested after the loop, since it may come later on
            // the line.
            out.verify = true;
        } else if (arg == "--record" || arg == "--input") {
            if (!needValue(v)) return false;
            if (v.empty()) {
                error = arg + " needs a file name";
                return false;
            }
            (arg == "--record" ? out.record : out.input) = v;
        } else if (arg == "--autoplay" || arg == "--campaign") {
            // The setting is optional, so it is read only after '='. In "--autoplay weak" the
            // second word would be taken as an option of its own and refused.
            std::string setting = hasInline ? value : "strong";
            if (setting != "strong" && setting != "weak") {
                error = arg + " wants strong or weak, not '" + setting + "'";
                return false;
            }
            (arg == "--autoplay" ? out.autoplay : out.campaign) = setting;
        } else if (arg == "--give-up") {
            if (!noValue()) return false;
            out.giveUp = true;
        } else if (arg == "--name") {
            if (!needValue(v)) return false;
            // The length counts bytes, not characters, so accented letters use up more than one
            // each. What the bytes may be is left to DesktopJavaSide::SetName.
            if (v.empty() || v.size() > 31) {
                error = "--name wants 1 to 31 bytes, not '" + v + "'";
                return false;
            }
            out.name = v;
        } else if (arg == "--background-at") {
            if (!needValue(v)) return false;
            // The number goes straight into the options, before the range test, which is harmless
            // because a failed parse discards them. The lower bound of 1 lets the combination test
            // below use "above 0" to mean that the option was given.
            if (!ParseInt64(v, out.backgroundAt) || out.backgroundAt < 1) {
                error = "--background-at wants a frame number of at least 1, not '" + v + "'";
                return false;
            }
        } else if (arg == "--draw-all") {
            if (!noValue()) return false;
            out.drawAll = true;
        } else if (arg == "--busiest") {
            if (!noValue()) return false;
            out.busiest = true;
        } else if (arg == "--verbose") {
            if (!noValue()) return false;
            out.verbose = true;
        } else if (arg == "--showcase") {
            if (!noValue()) return false;
            out.showcase = true;
        } else if (arg == "--layout" || arg == "--animation") {
            if (!needValue(v)) return false;
            if (v.empty()) {
                error = arg + " needs a name";
                return false;
            }
            (arg == "--layout" ? out.layout : out.animation) = v;
        } else if (arg == "--level") {
            if (!needValue(v)) return false;
            // Held in 64 bits until the range is checked. Narrowed first, 4294967297 would become
            // level 1 on the usual 32-bit int and pass.
            int64_t n = 0;
            if (!ParseInt64(v, n) || n < 0 || n > 32) {
                error = "--level wants a level from 0 (endless) to 32, not '" + v + "'";
                return false;
            }
            // 0 is a real choice (endless), so the tests after the loop ask for `level >= 0`, not
            // for a nonzero level.
            out.level = static_cast<int>(n);
        } else if (arg == "--scale") {
            if (!needValue(v)) return false;
            // The limits are float literals like the parsed value, so exactly "0.1" is accepted.
            // By the sizes in the help text the range runs from 48 x 80 to 3840 x 6400.
            if (!ParseFloat(v, out.scale) || out.scale < 0.1f || out.scale > 8.0f) {
                error = "--scale wants a number from 0.1 to 8, not '" + v + "'";
                return false;
            }
        } else if (arg == "--size") {
            if (!needValue(v)) return false;
            // "640x480" splits at index 3 into "640" and "480". With a second x, as in
            // "640x480x2", the right part is "480x2", which ParseInt64 refuses. The x must be
            // lower case.
            const size_t x = v.find('x');
            int64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseInt64(v.substr(0, x), w) || !ParseInt64(v.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size wants WIDTHxHEIGHT in pixels, 16 to 8192 each, not '" + v + "'";
                return false;
            }
            // Both sides are known to be 16 to 8192 by now, so the casts lose nothing.
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
        } else if (arg == "--rank-server") {
            if (!needValue(v)) return false;
            // Only the scheme is tested here, in lower case; the rest of the URL is stored as
            // typed.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--rank-server wants an http:// or https:// URL, not '" + v + "'";
                return false;
            }
            out.rankServer = v;
        } else if (arg == "--assets") {
            if (!needValue(v)) return false;
            if (v.empty()) {
                error = "--assets needs a directory";
                return false;
            }
            out.assets = v;
        } else if (arg == "--data-dir") {
            if (!needValue(v)) return false;
            if (v.empty()) {
                error = "--data-dir needs a directory";
                return false;
            }
            out.dataDir = v;
        } else if (arg == "--frames") {
            if (!needValue(v)) return false;
            // Zero is refused as well as negative numbers, so a run that is given a length has at
            // least one frame.
            if (!ParseInt64(v, out.frames) || out.frames < 1) {
                error = "--frames wants a whole number of at least 1, not '" + v + "'";
                return false;
            }
        } else if (arg == "--seed") {
            if (!needValue(v)) return false;
            // A signed 64-bit value holds the whole range of a 32-bit seed and still shows a minus
            // sign, so -1 is refused instead of wrapping round to 4294967295.
            int64_t s = 0;
            if (!ParseInt64(v, s) || s < 0 || s > 0xffffffffLL) {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            // A flag of its own, because 0 is a valid seed and cannot also stand for "none given".
            out.hasSeed = true;
            out.seed = static_cast<uint32_t>(s);
        } else if (arg == "--screenshot") {
            if (!needValue(v)) return false;
            // The last '@' counts. "a@b/shot.png@120" gives the file "a@b/shot.png" and frame 120,
            // while in "a@b/shot.png" a '/' follows the '@', so the whole text is the file name.
            size_t at = v.rfind('@');
            std::string file = v;
            // "@N" after the last '/' names the frame; an '@' inside a folder name does not.
            if (at != std::string::npos && v.find('/', at) == std::string::npos) {
                file = v.substr(0, at);
                // Once an '@' is taken as the frame mark, a number must follow: "shot.png@" is an
                // error, not a request for the last frame.
                if (!ParseInt64(v.substr(at + 1), out.screenshotFrame) || out.screenshotFrame < 1) {
                    error = "--screenshot FILE@N wants a frame number of at least 1, not '" +
                            v.substr(at + 1) + "'";
                    return false;
                }
            }
            // Tested after the split, so it catches "@5" as well as an empty value.
            if (file.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
            // There is a single file and a single frame number to hold the request, so a second
            // one would overwrite the first.
            if (!out.screenshot.empty()) {
                error = "--screenshot may be given once";
                return false;
            }
            out.screenshot = file;
        } else {
            // Quotes argv[i] rather than `arg`, which has lost its "=value" part, so the message
            // shows the word as typed. The index has not moved in this branch.
            error = "unknown option '" + std::string(argv[i]) + "' (try --help)";
            return false;
        }
    }
    // From here on the options are checked against each other, once all of them are known. When
    // several rules are broken, the first in this order is the one reported.
    if (!out.animation.empty() && out.layout.empty()) {
        error = "--animation goes with --layout";
        return false;
    }
    if (out.verify && out.input.empty()) {
        error = "--verify goes with --input";
        return false;
    }
    if (!out.input.empty() && !out.record.empty()) {
        error = "--input and --record exclude each other";
        return false;
    }
    if (!out.input.empty() && (out.showcase || !out.layout.empty() || out.level >= 0)) {
        // Level 0 counts as given here, so "--input FILE --level 0" is refused too.
        error = "--input plays the level its replay names; drop --showcase, --layout and --level";
        return false;
    }
    // The replay's record plays, and a battle saves its record: never over a player's store.
    if (!out.input.empty() && !out.dataDir.empty()) {
        error = "--input plays in a scratch data folder of its own; drop --data-dir";
        return false;
    }
    if (out.drawAll && !out.headless) {
        error = "--draw-all goes with --headless (a window draws every frame anyway)";
        return false;
    }
    if (out.giveUp && out.autoplay.empty()) {
        // With the --campaign rule below, this also keeps --give-up out of a campaign: it needs
        // --autoplay, which --campaign does not allow.
        error = "--give-up goes with --autoplay";
        return false;
    }
    if (out.backgroundAt > 0 && !out.input.empty()) {
        // Reached only for a frame that was really given, as accepted values start at 1.
        error = "--background-at plays live; a replay (--input) has its own trips to the background";
        return false;
    }
    if (!out.autoplay.empty() && !out.input.empty()) {
        error = "--autoplay plays live; a replay (--input) is its own input";
        return false;
    }
    if (!out.campaign.empty() &&
        (!out.autoplay.empty() || !out.input.empty() || !out.record.empty() || out.level >= 0 || out.showcase ||
         !out.layout.empty())) {
        // --seed, --frames and --data-dir are not in this list and may go with a campaign.
        error = "--campaign plays every level itself; drop --autoplay, --input, --record, --level, --showcase "
                "and --layout";
        return false;
    }
    // Each picks what runs: together they would silently drop all but one.
    if (out.showcase + !out.layout.empty() + (out.level >= 0) > 1) {
        // The three conditions add up as 0 or 1 each: "--showcase --level 0" makes 1 + 0 + 1 = 2
        // and is refused, while a sum of 0, with none of them given, is fine.
        error = "--showcase, --layout and --level each choose what runs; give one of them";
        return false;
    }
    return true;
}

} // namespace host
