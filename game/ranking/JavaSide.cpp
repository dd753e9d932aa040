/*
 * Holds the one CJavaSide that calls out go through, and passes calls from the platform on to the
 * save record. GetMac, OneRank and exitApp only queue their work, so the record is not touched on
 * the calling thread.
 */
#include "ranking/JavaSide.h"

#include "engine/base/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "record/SaveData.h"

#include <atomic>

namespace {
std::unique_ptr<CJavaSide> s_pSide;
// Atomic because GetMac may read it on a different thread from the one that sets it.
std::atomic<bool> s_bLogDeviceId{false};
} // namespace

void CJavaSide::UploadRank(const std::string& name, int score, int face) {
    eng::Log("UploadRank: no platform side for name %s, score %d, face %d", name.c_str(), score, face);
}

void CJavaSide::MoreGames() {
    eng::Log("MoreGames: no platform side");
}

void CJavaSide::QuitGame(int value) {
    eng::Log("QuitGame(%d): no platform side", value);
}

void CJavaSide::showTipDialog(const std::string& title, const std::string& message) {
    eng::Log("showTipDialog: %s: %s", title.c_str(), message.c_str());
}

CJavaSide* GetJavaSide() {
    if (!s_pSide) s_pSide = std::make_unique<CJavaSide>();
    return s_pSide.get();
}

// The caller owns the returned side; it is null if none was made or installed before. Pointers
// taken from GetJavaSide earlier still refer to that side and die with it.
std::unique_ptr<CJavaSide> SetJavaSide(std::unique_ptr<CJavaSide> side) {
    std::unique_ptr<CJavaSide> previous = std::move(s_pSide);
    s_pSide = side ? std::move(side) : std::make_unique<CJavaSide>();
    return previous;
}

void SetLogDeviceId(bool show) {
    s_bLogDeviceId = show;
}

void GetMac(const std::string& text) {
    if (s_bLogDeviceId)
        eng::Log("GetMac: %s", text.c_str());
    else
        eng::Log("GetMac: a device id of %zu bytes", text.size());
    // The text is captured by value, since the caller's string may be gone when the queue runs.
    eng::MainThreadQueue::instance().post([text] { GetSaveData()->JavaGetMac(text); });
}

void OneRank(int, int, int, int, const std::string& text) {
    eng::Log("OneRank: %zu bytes", text.size());
    eng::MainThreadQueue::instance().post([text] { GetSaveData()->GetAllRank(text); });
}

void exitApp() {
    eng::MainThreadQueue::instance().post([] { GetSaveData()->menuCloseCallback(nullptr); });
}

void GetMusic(int) {}

void setPackageName(const std::string& name) {
    eng::Log("setPackageName: %s", name.c_str());
}
