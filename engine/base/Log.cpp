/*
 * Formats printf-style messages and hands each line either to an installed sink or to stderr with
 * a level tag. The three public functions differ only in the level they pass to emit, and one
 * mutex guards both the sink pointer and its use. ScopedLogCapture swaps its own sink in and puts
 * the earlier one back when it dies, so nested captures must end in reverse order.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex g_logMutex;
LogSink g_sink;

void emit(LogLevel level, const char* fmt, va_list args) {
    char buf[2048];
    // Cuts a message longer than 2047 characters; the last byte of the buffer is for the
    // terminator.
    vsnprintf(buf, sizeof buf, fmt, args);
    // Held through the sink call, so lines from several threads arrive one at a time. A sink must
    // not log or call SetLogSink itself, as this mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_sink) {
        g_sink(level, buf);
        return;
    }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", tag, buf);
}
} // namespace

void Log(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(LogLevel::Info, fmt, a);
    va_end(a);
}

void LogWarning(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(LogLevel::Warning, fmt, a);
    va_end(a);
}

void LogError(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(LogLevel::Error, fmt, a);
    va_end(a);
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::swap(g_sink, sink);
    // After the swap the parameter holds the previous sink. No thread is still inside it, because
    // emit calls the sink under the same mutex.
    return sink;
}

ScopedLogCapture::ScopedLogCapture() {
    m_previous = SetLogSink([this](LogLevel l, const std::string& s) { m_lines.emplace_back(l, s); });
}

ScopedLogCapture::~ScopedLogCapture() {
    SetLogSink(std::move(m_previous));
}

bool ScopedLogCapture::contains(const std::string& needle) const {
    for (auto& [level, line] : m_lines)
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

int ScopedLogCapture::errorCount() const {
    int n = 0;
    for (auto& [level, line] : m_lines)
        n += level == LogLevel::Error;
    return n;
}

} // namespace eng
