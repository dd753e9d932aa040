#pragma once
// Writing JSON by hand (result lines, logs, the server's lists): a text as a
// JSON string literal.

#include <string>
#include <string_view>

namespace eng {

// `text` in double quotes, '"' and '\' escaped, control bytes as \u00XX; UTF-8
// passes through as it is.
std::string JsonQuote(std::string_view text);

} // namespace eng
