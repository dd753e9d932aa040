#pragma once
// Command-line options of squadline-rank.

#include <string>
#include <vector>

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
    int addressRatePerMinute = 1200; // per client address: players behind one NAT share it
    int threads = 16;                // worker threads answering requests
    int loops = 0;                   // event loops; 0: one for every four cores, at most four
    // The transport's limits.
    int maxConnections = 16384;
    int maxPerAddress = 256;
    int readTimeout = 20; // seconds a request (head and body) may take from its first byte
    int idleTimeout = 60; // seconds a keep-alive connection may sit idle
    int maxHeaderKiB = 16;
    int maxHeaders = 64;
    std::vector<std::string> trustedProxies;
    std::string tlsCert, tlsKey;
    std::string web; // the browser build's folder, served at /
    // Run tickets and verified runs.
    std::string secretFile;   // the ticket secret's file; else $SQUADLINE_RANK_SECRET; else random
    int ticketSeconds = 7200; // a ticket's lifetime
    size_t maxReplayBytes = 4u << 20;
    int verifiers = -1;       // worker processes; -1: the cores less one; 0: runs are not checked
    std::string verifier;     // the worker program; "" = squadline-verify beside this one
    std::string verifierUser; // who runs are replayed as when started as root; "" = nobody
    std::string assets;       // the game's asset tree for the verifiers; "" = theirs
    double verifyBudget = 10; // CPU seconds one run may take
    int maxRunMinutes = 60;   // simulated minutes a ranked run lasts at most: the game ends it there
    int ticketsPerDevice = 30;   // daily-challenge tickets a device gets a day (0: no bound)
    int ticketsPerAddress = 300; // and an address (players behind one NAT share it)
};

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error);
std::string ServerUsage();
// $XDG_DATA_HOME/squadline-rank/rank.db, else ~/.local/share/squadline-rank/rank.db;
// the folder is created. "" when there is no home.
std::string DefaultDbPath();
// Splits HOST:PORT; false when the port is missing or out of range.
bool SplitHostPort(const std::string& text, std::string& host, int& port);
// The environment variable that may hold the ticket secret.
constexpr const char* kSecretVariable = "SQUADLINE_RANK_SECRET";

} // namespace rank
