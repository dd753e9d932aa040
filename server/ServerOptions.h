#pragma once
// Command-line options of squadline-rank.

#include <string>

namespace rank {

struct ServerOptions {
    bool help = false;
    bool version = false;
    int port = 13401; // 0: any free port (the start-up line tells which)
    std::string bind = "127.0.0.1";
    std::string db;    // "" = rank.db in the user's data folder
    std::string redis; // HOST:PORT: Redis instead of SQLite
    std::string words; // forbidden-word list
    int ratePerMinute = 60;
    int threads = 64;
};

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error);
std::string ServerUsage();
// $XDG_DATA_HOME/squadline-rank/rank.db, else ~/.local/share/squadline-rank/rank.db;
// the folder is created. "" when there is no home.
std::string DefaultDbPath();
// Splits HOST:PORT; false when the port is missing or out of range.
bool SplitHostPort(const std::string& text, std::string& host, int& port);

} // namespace rank
