#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#ifndef SQUADLINE_DEFAULT_WORDS
#define SQUADLINE_DEFAULT_WORDS "json/mingan.txt"
#endif

namespace rank {

namespace {
bool ParseIntRange(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}
} // namespace

bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    return ParseIntRange(text.substr(colon + 1), 1, 65535, port);
}

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error) {
    out = ServerOptions();
    out.words = SQUADLINE_DEFAULT_WORDS;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--port") {
            if (!value(v)) return false;
            if (!ParseIntRange(v, 0, 65535, out.port)) {
                error = "--port wants 0 to 65535, not " + v;
                return false;
            }
        } else if (a == "--bind") {
            if (!value(out.bind)) return false;
        } else if (a == "--db") {
            if (!value(out.db)) return false;
        } else if (a == "--redis") {
            if (!value(out.redis)) return false;
            std::string host;
            int port = 0;
            if (!SplitHostPort(out.redis, host, port)) {
                error = "--redis wants HOST:PORT, not " + out.redis;
                return false;
            }
        } else if (a == "--words") {
            if (!value(out.words)) return false;
        } else if (a == "--rate-limit") {
            if (!value(v)) return false;
            if (!ParseIntRange(v, 0, 1000000000, out.ratePerMinute)) {
                error = "--rate-limit wants a count per minute (0 = off), not " + v;
                return false;
            }
        } else if (a == "--threads") {
            if (!value(v)) return false;
            if (!ParseIntRange(v, 1, 4096, out.threads)) {
                error = "--threads wants 1 to 4096, not " + v;
                return false;
            }
        } else {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    if (!out.redis.empty() && !out.db.empty()) {
        error = "--db and --redis exclude each other";
        return false;
    }
    return true;
}

std::string ServerUsage() {
    return "Usage: squadline-rank [options]\n"
           "The Squadline leaderboard: keeps every device's best endless score and\n"
           "answers the game's ranking client.\n"
           "\n"
           "  GET /varkoth?type=2&mac=ID&name=NAME&face=0-4&score=N\n"
           "      keeps the best score of device ID (name and face follow the latest\n"
           "      upload) and answers with the text list: for each entry\n"
           "      {s[NAME]e}POSITION,SCORE,FACE;\n"
           "  GET /varkoth?type=1&mac=ID\n"
           "      answers with the JSON list\n"
           "      [{\"num\":1,\"face\":2,\"score\":5000,\"userId\":7,\"userName\":\"...\"},...]\n"
           "  Both lists hold the top 20 and then the caller's own entry when it is\n"
           "  not among them. Ties go to whoever reached the score first. A name\n"
           "  belongs to the first device that used it (409 for any other device).\n"
           "  Every parameter is checked (mac: 1-31 of [0-9A-Za-z:._-]; name: 1-31\n"
           "  bytes of UTF-8 without control bytes, list marks or forbidden words;\n"
           "  score 0-2147483647); a bad, missing, repeated or unknown parameter\n"
           "  gets 400 and stores nothing; too many requests from a device get 429.\n"
           "\n"
           "Options:\n"
           "  --port N          port to listen on (default 13401; 0 = any free port)\n"
           "  --bind ADDR       address to listen on (default 127.0.0.1)\n"
           "  --db FILE         SQLite database (default rank.db in\n"
           "                    $XDG_DATA_HOME/squadline-rank or ~/.local/share/squadline-rank)\n"
           "  --redis HOST:PORT keep the ranking in Redis sorted sets instead\n"
           "  --words FILE      forbidden-word list, ';'-separated (default: the game's\n"
           "                    json/mingan.txt)\n"
           "  --rate-limit N    requests per device per minute (default 60; 0 = off)\n"
           "  --threads N       connections served at once (default 64)\n"
           "  --help            this text\n"
           "  --version         the version\n";
}

std::string DefaultDbPath() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::filesystem::path(home) / ".local" / "share";
    else
        return "";
    dir /= "squadline-rank";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / "rank.db").string();
}

} // namespace rank
