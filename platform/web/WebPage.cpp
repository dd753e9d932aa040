// The browser page over the desktop host: fingers as touches of their own, the page
// hidden as the game going to the background, the data folder's write-outs, and a
// window into the game's state for the page's own script and its tests.
//
// It installs itself before main (a static object of the page's program only), so
// the desktop host and the shared main know nothing of it.

#include "battle/GameAll.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/WebStore.h"
#include "engine/render/FontCache.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/web/WebTextInput.h"
#include "record/RecordHooks.h"
#include "record/SaveData.h"
#include "replay/Replay.h"

#include <SDL.h>
#include <emscripten.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cstring>
#include <string>

namespace {

host::DesktopHost* s_host = nullptr;

// Each finger on the glass is a touch of its own: ids from kFirstFinger up, after
// the mouse's and the keyboard's and gamepad's virtual fingers.
constexpr int kFirstFinger = 10;
std::array<SDL_FingerID, 10> s_fingers{};
std::array<bool, 10> s_fingerUsed{};
int s_fingersBegun = 0; // for the page's tests: touches that came as fingers

int FingerSlot(SDL_FingerID id, bool claim) {
    for (size_t i = 0; i < s_fingers.size(); ++i)
        if (s_fingerUsed[i] && s_fingers[i] == id) return static_cast<int>(i);
    if (!claim) return -1;
    for (size_t i = 0; i < s_fingers.size(); ++i)
        if (!s_fingerUsed[i]) {
            s_fingerUsed[i] = true;
            s_fingers[i] = id;
            return static_cast<int>(i);
        }
    return -1; // an eleventh finger: ignored
}

// Finger positions come as fractions of the canvas, which the page letterboxes to
// the design's shape: no margin to take off.
eng::Vec2 FingerToDesign(float x, float y) {
    const eng::Size design = eng::Director::getInstance()->getWinSize();
    return {x * design.width, (1.0f - y) * design.height};
}

// A finger's event as its own touch; false for every other event.
bool HandleEvent(const SDL_Event& e) {
    eReplayKind kind;
    switch (e.type) {
    case SDL_FINGERDOWN:
        kind = eReplayKind::TouchBegan;
        break;
    case SDL_FINGERMOTION:
        kind = eReplayKind::TouchMoved;
        break;
    case SDL_FINGERUP:
        kind = eReplayKind::TouchEnded;
        break;
    default:
        return false;
    }
    const int slot = FingerSlot(e.tfinger.fingerId, kind == eReplayKind::TouchBegan);
    if (slot < 0) return true; // an eleventh finger, or one whose start never came
    if (kind == eReplayKind::TouchBegan) ++s_fingersBegun;
    if (kind == eReplayKind::TouchEnded) s_fingerUsed[slot] = false;
    host::DesktopHost::Send(kind, kFirstFinger + slot, FingerToDesign(e.tfinger.x, e.tfinger.y));
    return true;
}

// The page hidden (another tab, the phone locked) is the game going to the
// background at once: no animation frame comes while hidden to read the event.
int WatchVisibility(void*, SDL_Event* e) {
    if (!s_host || e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN && !s_host->inBackground()) {
        for (size_t i = 0; i < s_fingerUsed.size(); ++i)
            if (s_fingerUsed[i]) {
                s_fingerUsed[i] = false;
                host::DesktopHost::Send(eReplayKind::TouchCancelled, kFirstFinger + static_cast<int>(i));
            }
        if (host::InputSources* inputs = s_host->inputs()) inputs->ReleaseAll();
        host::DesktopHost::Send(eReplayKind::Background);
    } else if (e->window.event == SDL_WINDOWEVENT_SHOWN && s_host->inBackground()) {
        host::DesktopHost::Send(eReplayKind::Foreground);
    }
    return 0;
}

// A write-out that failed is told once, until one holds again.
bool s_saveFailTold = false;
int s_saveFailsTold = 0; // for the page's tests
void OnDataFolderWritten(bool ok, const std::string&) {
    if (ok) {
        s_saveFailTold = false;
    } else if (!s_saveFailTold) {
        s_saveFailTold = true;
        ++s_saveFailsTold;
        GetRecordHooks()->SaveFailed();
    }
}

void Started(host::DesktopHost& host) {
    s_host = &host;
    InstallWebTextInput();
    SDL_AddEventWatch(WatchVisibility, nullptr);
    eng::webstore::setCommitListener(OnDataFolderWritten);
    EM_ASM({
        if (Module["gameStarted"]) Module["gameStarted"]();
    });
}

struct Install {
    Install() {
        // Fingers are touches of their own; the browser's mouse is the mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        host::SetHostPlatform({Started, HandleEvent});
    }
} s_install;

} // namespace

// For the page's script and its tests: where the game is, as one JSON object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* squadline_state() {
    static rapidjson::StringBuffer json;
    json.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> w(json);
    CGameAll* battle = PeekGameAll();
    CSaveData* record = GetSaveData();
    int down = 0;
    for (bool used : s_fingerUsed)
        down += used;
    w.StartObject();
    w.Key("frames");
    w.Uint64(eng::Director::getInstance()->getTotalFrames());
    w.Key("battle");
    w.Bool(battle != nullptr);
    w.Key("paused");
    w.Bool(battle && battle->IsPause());
    w.Key("background");
    w.Bool(s_host && s_host->inBackground());
    w.Key("gold");
    w.Int(record->nMoney);
    w.Key("name");
    w.String(record->szName, static_cast<rapidjson::SizeType>(strnlen(record->szName, sizeof record->szName)));
    w.Key("saving");
    w.Bool(eng::KeyValueStore::instance().saveRefusal().empty());
    w.Key("saveFailsTold");
    w.Int(s_saveFailsTold);
    w.Key("fingersBegun");
    w.Int(s_fingersBegun);
    w.Key("fingersDown");
    w.Int(down);
    w.EndObject();
    return json.GetString();
}

// For the page's tests: the record saved now, as the game saves it after a change.
extern "C" EMSCRIPTEN_KEEPALIVE void squadline_save_record() { GetSaveData()->SaveData(); }

// The full regular font is in the file system now (page.js loads it late): text
// drawn from here on uses it; what is on screen keeps the game's own cut.
extern "C" EMSCRIPTEN_KEEPALIVE void squadline_font_arrived(const char* path) {
    if (path && *path) eng::FontCache::instance().replaceDefaultFont(path);
}
