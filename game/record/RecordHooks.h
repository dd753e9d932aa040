#pragma once
// Where the player record hands things on: the Java bridge (leaderboard upload,
// further games), the ranking client (leaderboard text, device id), the title bar
// (money display) and the director (quitting). The shell installs the real
// implementation once those exist; until then the default only logs.

#include <memory>
#include <string>

class CRecordHooks {
public:
    virtual ~CRecordHooks() = default;
    // Java bridge "UploadRank": name, best endless score, hero index.
    virtual void UploadRank(const std::string& name, int score, int face);
    // Java bridge "MoreGames".
    virtual void MoreGames();
    // Ranking client SetAllRanking (the leaderboard JSON from the Java side).
    virtual void SetAllRanking(const std::string& text);
    // Ranking client SetMac (the device id; it also copies it into szMac).
    virtual void SetMac(const std::string& text);
    // Title bar UpdataMoney: gold or items changed outside a battle.
    virtual void UpdataMoney();
    // End the director, closing the application.
    virtual void EndDirector();
    // A save did not reach the disk: tell the player (once until a save holds again).
    virtual void SaveFailed();
};

// The hooks in use (the logging default until SetRecordHooks).
CRecordHooks* GetRecordHooks();
// Installs hooks (nullptr: back to the default); returns the previous ones.
std::unique_ptr<CRecordHooks> SetRecordHooks(std::unique_ptr<CRecordHooks> hooks);
