#pragma once
// The query of GET /varkoth, parsed and checked before anything is stored:
//   type=2&mac=&name=&face=&score=   an upload, answered with the text list
//   type=1&mac=                      the JSON list: the top 20 and the caller

#include <string>
#include <string_view>
#include <vector>

namespace rank {

// The forbidden words: ';'-separated, each at most 31 bytes (a longer run is
// cut there), compared byte for byte as substrings of the name.
class WordList {
public:
    bool Load(const std::string& path); // false with a logged error
    void SetText(std::string_view text);
    bool Matches(std::string_view name) const;
    size_t Size() const { return m_words.size(); }

private:
    std::vector<std::string> m_words;
};

struct RankRequest {
    int type = 0;
    std::string mac;
    std::string name;
    int face = 0;
    int score = 0;
};

// The name rules shared with the game: 1..31 bytes of valid UTF-8, no control
// bytes, none of the text list's marks, no forbidden word. "" when it passes,
// else why not.
std::string CheckName(std::string_view name, const WordList& words);

// Parses a raw query string (the part after '?'). False with the reason when any
// parameter is missing, unknown, repeated, badly escaped or out of range.
bool ParseRankRequest(std::string_view query, const WordList& words, RankRequest& out, std::string& error);

// A run upload, POST /run with the replay as its body:
//   mac=&name=&face=&score=&ticket=[&auto=0|1][&frames=N]
struct RunRequest {
    std::string mac;
    std::string name;
    int face = 0;
    int score = 0;      // what the game's results showed
    std::string ticket; // as the ticket request handed it out
    bool autoplayed = false; // the game says its built-in player played the run
    int frames = -1;         // the run's length as the game says (-1: not said)
};
constexpr size_t kMaxTicketText = 1024;

// GET /ticket?mac=ID and GET /daily?mac=ID
bool ParseTicketRequest(std::string_view query, std::string& mac, std::string& error);
bool ParseRunRequest(std::string_view query, const WordList& words, RunRequest& out, std::string& error);

// Strict percent-decoding: "%XX" with two hex digits, '+' as a space.
bool PercentDecode(std::string_view in, std::string& out);

} // namespace rank
