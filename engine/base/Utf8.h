#pragma once
// UTF-8 helpers for labels, the text field and names coming from outside.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool isValid(std::string_view s);
// Code points of a string; malformed bytes decode as U+FFFD, one per byte.
std::vector<char32_t> decode(std::string_view s);
std::string encode(char32_t cp);
std::string encode(const std::vector<char32_t>& cps);
// Number of code points.
size_t length(std::string_view s);
// The longest prefix of at most maxBytes bytes that does not split a code point.
std::string_view truncateBytes(std::string_view s, size_t maxBytes);
// Removes the last code point (the text field's delete key).
void popBack(std::string& s);

} // namespace eng::utf8
