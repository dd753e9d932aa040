#pragma once
// printf-style logging to stderr. Tests can install a sink to capture lines.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink (empty: back to stderr). Returns the previous one.
LogSink SetLogSink(LogSink sink);

// Captures log lines for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    const std::vector<std::pair<LogLevel, std::string>>& lines() const { return m_lines; }
    bool contains(const std::string& needle) const;
    int errorCount() const;

private:
    std::vector<std::pair<LogLevel, std::string>> m_lines;
    LogSink m_previous;
};

} // namespace eng
