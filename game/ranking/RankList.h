#pragma once
// The two forms in which a leaderboard list arrives, read into fixed entries:
// the ranking server's text reply and the platform side's JSON list. Both are
// outside input: every copy is bounded, numbers saturate, names are cut to
// valid UTF-8 of at most 31 bytes, at most 21 entries are kept.

#include <cstddef>
#include <string>
#include <string_view>

struct sMunePaiHang {
    int num;
    int face;
    int score;
    int userId;
    char userName[32]; // UTF-8, zero-padded, at most 31 bytes used
};

constexpr int kRankEntries = 21;
constexpr size_t kRankNameBytes = 31;
// The text parser walks at most this much; a working server never sends more.
// A full list of 21 records with 31-byte names and seven-digit scores is about
// 1,050 bytes, so a 1 KiB limit would lose its last records.
constexpr size_t kMaxRankText = 16 * 1024;

// The text reply: records "{s[" name "]e}" num "," score "," face ";", anything
// else between records ignored. Clears `out`; returns the records read (one cut
// short is not counted).
int ParseRankText(std::string_view text, sMunePaiHang (&out)[kRankEntries]);
// A JSON array of objects with "num", "face", "score", "userId" (numbers, 0 when
// missing) and "userName"; elements that are not objects are skipped. Clears
// `out`; returns the entries read.
int ParseRankJson(const std::string& json, sMunePaiHang (&out)[kRankEntries]);
// The longest prefix of `text` that is valid UTF-8 without control bytes and fits
// in 31 bytes, zero-padded into `out`.
void CopyRankName(char (&out)[32], std::string_view text);
