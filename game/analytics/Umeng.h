#pragma once
// Turns the game's session, level, item and gold events into analytics calls.
// Stateless apart from the sink and the two settings; nothing in the game
// depends on what reporting does.

#include "analytics/AnalyticsSink.h"

#include <memory>
#include <string>

class CUmeng {
public:
    // Built-in defaults of the two settings.
    static constexpr const char* kDefaultAppKey = "5a1c3e7f9b2d4608ae13c5f7";
    static constexpr const char* kDefaultChannel = "SQ";

    // Session events: 0 start, 1 background, 2 foreground, 3 end; others nothing.
    void Init(int event);
    // Level events with the level number as text: 5 start, 6 finish, 7 fail.
    void InMap(int kind, int level);
    // Kind 4 gold gained; kinds 0-3 items gained.
    void GetItem(int kind, int value, int source);
    // Kinds 0-4: an item (or gold) used.
    void UseItem(int kind, int count);
    // Gold spent on an upgrade or unlock.
    void UseMoney(int amount);

    // No sink: calls go nowhere (the default until a host installs one).
    void SetSink(std::shared_ptr<CAnalyticsSink> sink) { m_sink = std::move(sink); }
    CAnalyticsSink* GetSink() const { return m_sink.get(); }
    void SetAppKey(std::string key) { m_appKey = std::move(key); }
    void SetChannel(std::string channel) { m_channel = std::move(channel); }
    const std::string& GetAppKey() const { return m_appKey; }
    const std::string& GetChannel() const { return m_channel; }

private:
    std::shared_ptr<CAnalyticsSink> m_sink;
    std::string m_appKey = kDefaultAppKey;
    std::string m_channel = kDefaultChannel;
};

CUmeng* GetUmeng();
