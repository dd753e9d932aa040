/*
 * Turns the command line into a ServerOptions, supplies the usage text and works out where the
 * database lives by default. ParseServerOptions starts from the defaults, walks the arguments from
 * left to right and lets an option that needs a value take the argument after it; whole numbers go
 * through ParseIntRange. The first bad argument ends the walk with a message in `error`, and rules
 * about pairs of options are checked after the walk, when their order no longer matters.
 * DefaultDbPath stands apart: it reads the environment and creates the folder it names.
 */
#include "ServerOptions.h"

#include "HttpServer.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#ifndef SQUADLINE_DEFAULT_WORDS
// The build may define its own path. This fallback is relative, so it is looked up from the folder
// the server is started in.
#define SQUADLINE_DEFAULT_WORDS "json/mingan.txt"
#endif

namespace rank {

namespace {
// Accepts the text only when the whole of it is one decimal number in [lo, hi]. std::from_chars
// skips no blanks and takes no plus sign, so " 5" and "+5" fail, and a number too large for int
// comes back as an error instead of wrapping. `out` is written on success alone, so a refused
// value leaves the caller's default in place.
bool ParseIntRange(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that is no digit and still reports success: "80x"
    // gives 80 with res.ptr at the x. Comparing res.ptr with the end of the text is what refuses
    // it.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}
} // namespace

// Splits at the last colon, so a bracketed IPv6 host keeps its own colons: "[::1]:6379" gives the
// host "[::1]", brackets included, and port 6379. `host` is already overwritten when the port
// turns out to be bad, so callers must not use it after false.
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    size_t colon = text.rfind(':');
    // A colon at position 0 means an empty host, which is refused like a missing colon.
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    // Port 0 is refused here, while --port accepts it as "any free port". An empty port, as in
    // "host:", fails in ParseIntRange.
    return ParseIntRange(text.substr(colon + 1), 1, 65535, port);
}

// On false `out` may be half filled and must not be used; `error` says why. An option given twice
// keeps its last value, except --trusted-proxy, which adds to a list. argv[0] is the program's
// name and is skipped.
bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error) {
    // Starting from a new object matters when the caller reuses one: trustedProxies is appended to
    // below and would otherwise keep the addresses of an earlier parse.
    out = ServerOptions();
    out.words = SQUADLINE_DEFAULT_WORDS;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value, whatever it looks like: in "--db --x" the database
        // is named "--x". It fails only when the option is the last argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Moving i past the value here, together with the loop's own ++i, lands on the next
            // option.
            v = argv[++i];
            return true;
        };
        // Scratch text for the values that need checking before they are stored. intValue below
        // captures it by reference, so it has to be declared first.
        std::string v;
        // A whole number in [lo, hi]; the error names the option and what it wants.
        auto intValue = [&](int lo, int hi, int& into, const char* wants) {
            // value() has already written the error for a missing argument, so nothing is added
            // here.
            if (!value(v)) return false;
            if (!ParseIntRange(v, lo, hi, into)) {
                error = a + " wants " + wants + ", not " + v;
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            // The flag is noted and the walk goes on, so "--help --nonsense" still ends with the
            // unknown-option error.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--port") {
            if (!intValue(0, 65535, out.port, "0 to 65535")) return false;
        } else if (a == "--bind") {
            if (!value(out.bind)) return false;
        } else if (a == "--db") {
            if (!value(out.db)) return false;
        } else if (a == "--redis") {
            if (!value(out.redis)) return false;
            // host and port serve the check alone; out.redis keeps the text whole, to be split
            // again by whoever connects.
            std::string host;
            int port = 0;
            if (!SplitHostPort(out.redis, host, port)) {
                error = "--redis wants HOST:PORT, not " + out.redis;
                return false;
            }
        } else if (a == "--words") {
            if (!value(out.words)) return false;
        } else if (a == "--rate-limit") {
            if (!intValue(0, 1000000000, out.ratePerMinute, "a count per minute (0 = off)")) return false;
        } else if (a == "--threads") {
            if (!intValue(1, 1024, out.threads, "1 to 1024")) return false;
        } else if (a == "--loops") {
            // The default 0 (chosen from the number of cores) lies outside this range: leaving the
            // option out is how to ask for it.
            if (!intValue(1, 64, out.loops, "1 to 64")) return false;
        } else if (a == "--address-rate-limit") {
            if (!intValue(0, 1000000000, out.addressRatePerMinute, "a count per minute (0 = off)")) return false;
        } else if (a == "--max-connections") {
            if (!intValue(1, 1000000, out.maxConnections, "1 to 1000000")) return false;
        } else if (a == "--max-per-address") {
            if (!intValue(1, 1000000, out.maxPerAddress, "1 to 1000000")) return false;
        } else if (a == "--read-timeout") {
            if (!intValue(1, 3600, out.readTimeout, "1 to 3600 seconds")) return false;
        } else if (a == "--idle-timeout") {
            if (!intValue(1, 3600, out.idleTimeout, "1 to 3600 seconds")) return false;
        } else if (a == "--max-header-kib") {
            if (!intValue(1, 1024, out.maxHeaderKiB, "1 to 1024")) return false;
        } else if (a == "--max-headers") {
            if (!intValue(1, 10000, out.maxHeaders, "1 to 10000")) return false;
        } else if (a == "--trusted-proxy") {
            if (!value(v)) return false;
            // An empty result from NormalAddress marks text that is no address. The form it
            // returns is what goes into the list, not the text as typed.
            if (NormalAddress(v).empty()) {
                error = "--trusted-proxy wants an IP address, not " + v;
                return false;
            }
            out.trustedProxies.push_back(NormalAddress(v));
        } else if (a == "--tls-cert") {
            if (!value(out.tlsCert)) return false;
        } else if (a == "--tls-key") {
            if (!value(out.tlsKey)) return false;
        } else if (a == "--web") {
            if (!value(out.web)) return false;
        } else if (a == "--secret-file") {
            if (!value(out.secretFile)) return false;
        } else if (a == "--ticket-ttl") {
            // Seven days are 7 * 24 * 3600 = 604800 seconds, the number the message repeats;
            // change the two together.
            if (!intValue(60, 7 * 24 * 3600, out.ticketSeconds, "60 to 604800 seconds")) return false;
        } else if (a == "--max-replay") {
            if (!value(v)) return false;
            // The option counts KiB while the field counts bytes, so the number is parsed aside
            // and shifted by 10 afterwards: 4096 becomes 4194304, the default, and the largest
            // value, 1048576, becomes 1073741824 bytes.
            int kib = 0;
            if (!ParseIntRange(v, 1, 1 << 20, kib)) {
                error = "--max-replay wants 1 to 1048576 KiB, not " + v;
                return false;
            }
            out.maxReplayBytes = static_cast<size_t>(kib) << 10;
        } else if (a == "--verifiers") {
            // 0 is a real choice here (no runs are checked). The default -1, which stands for the
            // cores less one, cannot be typed, since the range starts at 0.
            if (!intValue(0, 1024, out.verifiers, "0 to 1024")) return false;
        } else if (a == "--verifier") {
            if (!value(out.verifier)) return false;
        } else if (a == "--verifier-user") {
            if (!value(out.verifierUser)) return false;
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
        } else if (a == "--verify-budget") {
            if (!value(v)) return false;
            // verifyBudget is a double, while the option takes whole seconds, hence the detour
            // through an int.
            int secs = 0;
            if (!ParseIntRange(v, 1, 3600, secs)) {
                error = "--verify-budget wants 1 to 3600 seconds, not " + v;
                return false;
            }
            out.verifyBudget = secs;
        } else if (a == "--max-run-minutes") {
            if (!intValue(1, 24 * 60, out.maxRunMinutes, "1 to 1440")) return false;
        } else if (a == "--daily-tickets") {
            // 0 has to stay in range for both daily limits: SqliteStore::TakeTicketQuota skips the
            // check of a limit that is 0 or less.
            if (!intValue(0, 1000000, out.ticketsPerDevice, "a count a day (0 = no bound)")) return false;
        } else if (a == "--daily-tickets-per-address") {
            if (!intValue(0, 100000000, out.ticketsPerAddress, "a count a day (0 = no bound)")) return false;
        } else {
            // A stray word without dashes ends here too, as no positional arguments are taken.
            // Refusing it keeps a mistyped option from being silently ignored.
            error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    // Checked after the loop because the two options may come in either order. An option given an
    // empty value counts as not given, here and in the TLS check below.
    if (!out.redis.empty() && !out.db.empty()) {
        error = "--db and --redis exclude each other";
        return false;
    }
    // The two emptiness tests differ exactly when one of the pair is present without the other.
    // Both given or both left out passes.
    if (out.tlsCert.empty() != out.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    return true;
}

// The defaults and ranges in this text are written by hand and follow nothing by themselves: a
// changed default in ServerOptions or a changed range in ParseServerOptions has to be changed here
// as well. The ticket lifetime, for example, is 7200 both here and in ticketSeconds.
std::string ServerUsage() {
    return "Usage: squadline-rank [options]\n"
           "The Squadline leaderboard: keeps every device's best endless score and\n"
           "the daily challenge's verified runs, and answers the game's ranking client.\n"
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
           "  These scores are the game's own word, on the player's own gear:\n"
           "  unverified.\n"
           "\n"
           "  The daily challenge: each UTC day one standard record (the same\n"
           "  mid-game loadout for everyone) that the server chooses; a verified\n"
           "  score is a run of it that the server played again itself.\n"
           "  GET /ticket?mac=ID\n"
           "      a run ticket: \"ticket HEX\\nseed N\\nexpires SECONDS\\nday D\\n\n"
           "      frames N\\nsimulation N\\nnext SECONDS\\nrecord HEX\\n\": the game plays\n"
           "      the endless mode from the record (224 bytes) with the seed, and ends\n"
           "      it at the frame count; the run counts for day D (days since\n"
           "      1970-01-01, UTC) whenever it arrives within the ticket's life\n"
           "      (expires: seconds); next: when the next day starts. Bounded per\n"
           "      device and per address a day (429 till the next day); 503 while the\n"
           "      day is played on another simulation version than this server's.\n"
           "  POST /run?mac=ID&name=NAME&face=0-4&score=N&ticket=HEX[&auto=1][&frames=N]\n"
           "      (body: the replay) the server plays the run again with the game's own\n"
           "      simulation, from the ticket's record and seed and nothing the game\n"
           "      sent but its inputs, and keeps the score it reaches when it is the\n"
           "      claimed one: 200 \"verified N\". auto=1: the built-in player played\n"
           "      it, kept but never listed. Refused with 422 \"refused: REASON: ...\"\n"
           "      (413 when too large), counted in the log and stored nowhere: a\n"
           "      damaged replay, another version, not the endless mode, another\n"
           "      seed, record or frame limit than the ticket's, a replay that\n"
           "      differs from its own checkpoints or never reaches its results,\n"
           "      another score, over the time budget, over the size limit, a bad,\n"
           "      expired or reused ticket, sooner after its ticket than its frames\n"
           "      take to play. 429 when every verifier is busy, 425 with Retry-After\n"
           "      when the run's frames (as sent) cannot have been played since the\n"
           "      ticket yet: in both the ticket stays good.\n"
           "  GET /daily?mac=ID\n"
           "      \"day D\\nnext SECONDS\\ntoday LIST\\nyesterday LIST\\n\", each list in\n"
           "      the text form, its top 20 and then the caller's own place.\n"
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
           "  --address-rate-limit N  requests per client address per minute\n"
           "                    (default 1200; 0 = off)\n"
           "  --threads N       worker threads answering requests (default 16); runs\n"
           "                    waiting for a verifier have threads of their own\n"
           "  --loops N         event loops reading and writing the connections\n"
           "                    (default: one for every four cores, at most four)\n"
           "  --max-connections N  connections open at once (default 16384); past it\n"
           "                    the longest idle ones are closed to make room\n"
           "  --max-per-address N  connections open at once from one address\n"
           "                    (default 256; trusted proxies are not counted)\n"
           "  --read-timeout S  a request's head and body (and a TLS handshake) must\n"
           "                    arrive within S seconds of its first byte (default 20)\n"
           "  --idle-timeout S  an idle keep-alive connection is closed after S\n"
           "                    seconds (default 60)\n"
           "  --max-header-kib K  the request line and headers, at most K KiB\n"
           "                    (default 16; 431 past it)\n"
           "  --max-headers N   header lines at most (default 64; 431 past it)\n"
           "  --trusted-proxy ADDR  a reverse proxy in front (repeatable): the last\n"
           "                    address of its X-Forwarded-For is the client's;\n"
           "                    from any other peer the header is ignored\n"
           "  --tls-cert FILE --tls-key FILE  serve HTTPS with this PEM certificate\n"
           "                    (chain) and key\n"
           "  --web DIR         serve the browser build's files from DIR at /\n"
           "                    (index.html for /; FILE.br or FILE.gz when the client\n"
           "                    accepts it; ETags, 304s; the routes above come first)\n"

           "  --secret-file F   the ticket secret, its first line (at least 16 bytes);\n"
           "                    else $SQUADLINE_RANK_SECRET; else a random one made at\n"
           "                    start, so tickets do not survive a restart\n"
           "  --ticket-ttl S    a ticket's lifetime in seconds (default 7200)\n"
           "  --max-replay KIB  the largest replay taken (default 4096 KiB)\n"
           "  --verifiers N     verifier processes (default: the cores less one;\n"
           "                    0: runs are not taken)\n"
           "  --verifier PATH   the verifier program (default: squadline-verify\n"
           "                    beside this program). They hold no secret: started\n"
           "                    with an empty environment and their pipes alone, each\n"
           "                    run replayed in a sandbox that may read the asset tree\n"
           "                    and nothing more (no writes, sockets, processes)\n"
           "  --verifier-user NAME  started as root, runs are replayed as this user\n"
           "                    (default nobody)\n"
           "  --assets DIR      the game's built asset tree, for the verifiers\n"
           "  --verify-budget S CPU seconds one run may take (default 10)\n"
           "  --max-run-minutes M  simulated minutes a ranked run lasts at most: the\n"
           "                    game ends it there (default 60)\n"
           "  --daily-tickets N tickets a device gets a day (default 30; 0 = no bound)\n"
           "  --daily-tickets-per-address N  tickets an address gets a day (default\n"
           "                    300; 0 = no bound)\n"
           "  --help            this text\n"
           "  --version         the version\n";
}

// The first variable that is set and not empty decides: XDG_DATA_HOME as it stands, else HOME with
// .local/share below it. With HOME=/srv/rank and no XDG_DATA_HOME the result is
// /srv/rank/.local/share/squadline-rank/rank.db. With neither, the empty string tells the caller
// that there is no default and no folder is made.
std::string DefaultDbPath() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::filesystem::path(home) / ".local" / "share";
    else
        return "";
    dir /= "squadline-rank";
    // The overload with an error code keeps a failure from throwing, and a folder that already
    // exists is no error. The code is not looked at: the path is returned either way, so a folder
    // that could not be made shows when the database is opened.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / "rank.db").string();
}

} // namespace rank
