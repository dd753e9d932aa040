#pragma once
// The platform side the game talks to ("the Java side" on the phone): the calls
// out (leaderboard upload, further games, quitting, a tip dialog) through an
// installable CJavaSide, and the calls that come back as free functions, which
// may arrive on any thread and reach the record only on the main thread.

#include <memory>
#include <string>

class CJavaSide {
public:
    virtual ~CJavaSide() = default;
    // "UploadRank": name, best endless score, hero index.
    virtual void UploadRank(const std::string& name, int score, int face);
    // "MoreGames": the further-games page.
    virtual void MoreGames();
    // "QuitGame".
    virtual void QuitGame(int value);
    // "showTipDialog".
    virtual void showTipDialog(const std::string& title, const std::string& message);
};

// The side in use (a logging default until SetJavaSide).
CJavaSide* GetJavaSide();
// Installs a side (nullptr: back to the default); returns the previous one.
std::unique_ptr<CJavaSide> SetJavaSide(std::unique_ptr<CJavaSide> side);

// Calls from the platform side, safe from any thread; each is queued and runs on
// the main thread at the start of the next frame.
// The device id (at most 31 bytes are kept), to CSaveData::JavaGetMac. The id
// owns the player's name on the ranking server, so the log shows only its
// length unless the host asks for it (the desktop's --verbose).
void GetMac(const std::string& text);
void SetLogDeviceId(bool show);
// The leaderboard as JSON, to CSaveData::GetAllRank. The integers are unused.
void OneRank(int a, int b, int c, int d, const std::string& text);
// The platform asks the game to quit: the record's menuCloseCallback.
void exitApp();
// No effect.
void GetMusic(int value);
// Only logs.
void setPackageName(const std::string& name);
