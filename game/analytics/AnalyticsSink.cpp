/*
 * Two receivers for the same set of game events. The recording one adds a line of plain words per
 * call to an in-memory list. The JSON one builds the fields of an event as text and hands them to
 * Append, which writes one object per line to the file at m_path. Both format doubles with Num.
 */
#include "analytics/AnalyticsSink.h"

#include "engine/base/Log.h"
#include "engine/json/JsonQuote.h"

#include <cstdio>
#include <ctime>

namespace {
std::string Num(double v) {
    char buf[64];
    // Seventeen significant digits are enough to read back the same double: 5 prints as 5, and 0.1
    // as 0.10000000000000001. The longest result is well under 64 characters.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// JSON string literal; control bytes escaped, UTF-8 passed through.
std::string Quote(const std::string& s) {
    return eng::JsonQuote(s);
}
} // namespace

void CRecordingAnalyticsSink::StartWithAppkey(const std::string& appKey, const std::string& channel) {
    // An entry is the call's word followed by its arguments, separated by spaces and not quoted:
    // key "k" and channel "c" give "start k c".
    calls.push_back("start " + appKey + " " + channel);
}
void CRecordingAnalyticsSink::EnterBackground() {
    calls.push_back("background");
}
void CRecordingAnalyticsSink::EnterForeground() {
    calls.push_back("foreground");
}
void CRecordingAnalyticsSink::End() {
    calls.push_back("end");
}
void CRecordingAnalyticsSink::StartLevel(const std::string& level) {
    calls.push_back("startLevel " + level);
}
void CRecordingAnalyticsSink::FinishLevel(const std::string& level) {
    calls.push_back("finishLevel " + level);
}
void CRecordingAnalyticsSink::FailLevel(const std::string& level) {
    calls.push_back("failLevel " + level);
}
void CRecordingAnalyticsSink::Bonus(double coins, int source) {
    // Num keeps whole amounts short: 5 coins from source 2 give "bonus 5 2", where std::to_string
    // would write 5.000000.
    calls.push_back("bonus " + Num(coins) + " " + std::to_string(source));
}
void CRecordingAnalyticsSink::BonusItem(const std::string& item, int amount, double price, int source) {
    // This shares the word "bonus" with the coin call but has four values after it: "bonus gem 3
    // 1.5 2" is item, amount, price, source.
    calls.push_back("bonus " + item + " " + std::to_string(amount) + " " + Num(price) + " " +
                    std::to_string(source));
}
void CRecordingAnalyticsSink::Use(const std::string& item, int amount, double price) {
    calls.push_back("use " + item + " " + std::to_string(amount) + " " + Num(price));
}

void CJsonLinesAnalyticsSink::Append(const std::string& event, const std::string& fieldsJson) {
    // Append mode creates a missing file and otherwise adds at its end. The file is opened and
    // closed for each event, so no handle is kept between calls.
    FILE* f = std::fopen(m_path.c_str(), "a");
    if (!f) {
        // Reporting is best effort; the game never depends on it.
        eng::LogWarning("analytics: cannot append to %s", m_path.c_str());
        return;
    }
    // fieldsJson must be finished "key":value pairs without braces or a leading comma, as it is
    // written unchanged. The comma is added only when there are fields: "end" with none at time
    // 1000 gives {"time":1000,"event":"end"}. The cast matches %lld whatever the width of time_t.
    std::fprintf(f, "{\"time\":%lld,\"event\":%s%s%s}\n", static_cast<long long>(std::time(nullptr)),
                 Quote(event).c_str(), fieldsJson.empty() ? "" : ",", fieldsJson.c_str());
    std::fclose(f);
}

void CJsonLinesAnalyticsSink::StartWithAppkey(const std::string& appKey, const std::string& channel) {
    // The keys are literals with their quotes written out; only the values need Quote, which
    // escapes whatever they contain.
    Append("start", "\"appkey\":" + Quote(appKey) + ",\"channel\":" + Quote(channel));
}
void CJsonLinesAnalyticsSink::EnterBackground() {
    // Empty fields leave just the time and the event name on the line.
    Append("background", "");
}
void CJsonLinesAnalyticsSink::EnterForeground() {
    Append("foreground", "");
}
void CJsonLinesAnalyticsSink::End() {
    Append("end", "");
}
void CJsonLinesAnalyticsSink::StartLevel(const std::string& level) {
    Append("startLevel", "\"level\":" + Quote(level));
}
void CJsonLinesAnalyticsSink::FinishLevel(const std::string& level) {
    Append("finishLevel", "\"level\":" + Quote(level));
}
void CJsonLinesAnalyticsSink::FailLevel(const std::string& level) {
    Append("failLevel", "\"level\":" + Quote(level));
}
void CJsonLinesAnalyticsSink::Bonus(double coins, int source) {
    // Numbers go in without quotes, so 5 coins from source 2 become "coins":5,"source":2.
    Append("bonus", "\"coins\":" + Num(coins) + ",\"source\":" + std::to_string(source));
}
void CJsonLinesAnalyticsSink::BonusItem(const std::string& item, int amount, double price, int source) {
    // The event name is the same as for coins; a reader tells the two apart by the "item" key here
    // and the "coins" key there.
    Append("bonus", "\"item\":" + Quote(item) + ",\"amount\":" + std::to_string(amount) +
                        ",\"price\":" + Num(price) + ",\"source\":" + std::to_string(source));
}
void CJsonLinesAnalyticsSink::Use(const std::string& item, int amount, double price) {
    // Unlike a bonus, a use carries no source.
    Append("use",
           "\"item\":" + Quote(item) + ",\"amount\":" + std::to_string(amount) + ",\"price\":" + Num(price));
}
