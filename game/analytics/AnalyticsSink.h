#pragma once
// Where analytics calls end up. The phone build hands them to the vendor SDK;
// the desktop appends them to a log file; tests record them.

#include <string>
#include <vector>

class CAnalyticsSink {
public:
    virtual ~CAnalyticsSink() = default;
    virtual void StartWithAppkey(const std::string& appKey, const std::string& channel) = 0;
    virtual void EnterBackground() = 0;
    virtual void EnterForeground() = 0;
    virtual void End() = 0;
    virtual void StartLevel(const std::string& level) = 0;
    virtual void FinishLevel(const std::string& level) = 0;
    virtual void FailLevel(const std::string& level) = 0;
    // Gold gained.
    virtual void Bonus(double coins, int source) = 0;
    // Items gained: item text, amount, price.
    virtual void BonusItem(const std::string& item, int amount, double price, int source) = 0;
    // Items or gold spent: item text, amount, price.
    virtual void Use(const std::string& item, int amount, double price) = 0;
};

// Keeps every call as one text line, in order (tests).
class CRecordingAnalyticsSink : public CAnalyticsSink {
public:
    std::vector<std::string> calls;

    void StartWithAppkey(const std::string& appKey, const std::string& channel) override;
    void EnterBackground() override;
    void EnterForeground() override;
    void End() override;
    void StartLevel(const std::string& level) override;
    void FinishLevel(const std::string& level) override;
    void FailLevel(const std::string& level) override;
    void Bonus(double coins, int source) override;
    void BonusItem(const std::string& item, int amount, double price, int source) override;
    void Use(const std::string& item, int amount, double price) override;
};

// Appends one JSON object per call to a file (the desktop's analytics.log).
class CJsonLinesAnalyticsSink : public CAnalyticsSink {
public:
    explicit CJsonLinesAnalyticsSink(std::string path) : m_path(std::move(path)) {}

    void StartWithAppkey(const std::string& appKey, const std::string& channel) override;
    void EnterBackground() override;
    void EnterForeground() override;
    void End() override;
    void StartLevel(const std::string& level) override;
    void FinishLevel(const std::string& level) override;
    void FailLevel(const std::string& level) override;
    void Bonus(double coins, int source) override;
    void BonusItem(const std::string& item, int amount, double price, int source) override;
    void Use(const std::string& item, int amount, double price) override;

private:
    void Append(const std::string& event, const std::string& fieldsJson);
    std::string m_path;
};
