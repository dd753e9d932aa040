#pragma once
// Command-line options of the desktop host (they belong to the host; the game
// itself takes its configuration only from its tables and the player record).

#include <cstdint>
#include <string>

namespace host {

struct HostOptions {
    bool help = false;
    bool version = false;
    float scale = 0; // 0: the largest that fits the screen
    int width = 0, height = 0; // --size: the window (or off-screen picture) in pixels; 0: from scale
    bool fullscreen = false;
    std::string assets;  // runtime asset tree
    std::string dataDir; // "" = the platform's preferences folder
    bool headless = false;
    bool drawAll = false; // headless: draw every frame, not only captured ones (benchmarks, dumps)
    int64_t frames = -1; // -1: run until the window closes
    bool hasSeed = false;
    uint32_t seed = 0;
    std::string screenshot;       // PNG path
    int64_t screenshotFrame = -1; // -1: the last frame
    bool showcase = false;        // run the engine showcase instead of the game
    std::string layout;           // render this one layout alone (authoring preview)
    std::string animation;        // with layout: play this layout animation
    int level = -1;               // enter this battle directly (0 endless, 1-32); -1: the menus
    std::string rankServer;       // ranking server base URL; "" = play offline
    std::string record;           // write the next battle's replay here
    std::string input;            // play this replay back (its level, record and seed)
    bool verify = false;          // with input: compare the state hashes
    std::string autoplay;         // the built-in player's setting ("strong", "weak"); "" = off
    std::string campaign;         // the built-in player runs the campaign with this setting; "" = off
    bool busiest = false;         // print the frame with the most battle objects on screen
    std::string name;             // the leaderboard name to rank under; "" = the record's
    bool giveUp = false;          // the built-in player gives up instead of reviving
    int64_t backgroundAt = -1;    // a trip to the background at this frame (-1: none)
    bool verbose = false;         // the log shows what is the player's own too (the device id)
};

// Parses argv; false with a message in `error` for unknown options or bad values.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);
std::string HostUsage(const char* program);

// Strict number parsing: the whole text must be the number.
bool ParseInt64(const std::string& text, int64_t& out);
bool ParseFloat(const std::string& text, float& out);

} // namespace host
