#pragma once
// Opens the window (or the off-screen target), feeds input to the Director,
// paces the fixed 60 Hz step and supplies the platform services.

#include "autoplay/AutoCampaign.h"
#include "autoplay/AutoPlayer.h"
#include "engine/app/Application.h"
#include "engine/render/SdlRenderer.h"
#include "platform/desktop/HostOptions.h"
#include "platform/desktop/InputSources.h"
#include "platform/desktop/SdlTextInput.h"
#include "replay/ReplayCheck.h"
#include "review/BusyFrame.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The entries a built asset tree has and `dir` lacks (none: it is one).
std::vector<std::string> MissingFromAssetTree(const std::string& dir);

class DesktopHost;

// What a platform over this host adds (the browser page, platform/web): it
// installs itself before main runs, and is told once the host is up.
struct HostPlatform {
    std::function<void(DesktopHost&)> started; // window, renderer and application are up
    std::function<bool(const SDL_Event&)> event; // sees every event first; true: handled
};
void SetHostPlatform(HostPlatform platform);

class DesktopHost {
public:
    explicit DesktopHost(const HostOptions& options);
    ~DesktopHost();

    // Sets up SDL, the services, the renderer and the application; false (with
    // the reason on stderr) when the host cannot run.
    bool init(std::unique_ptr<eng::Application> app);
    // Runs until the window closes, the director ends or --frames is reached.
    // Returns the process exit code.
    int run();

    eng::Renderer* renderer() const { return m_renderer.get(); }
    const HostOptions& options() const { return m_opt; }
    bool inBackground() const { return m_background; }
    InputSources* inputs() const { return m_inputs.get(); }
    // Live input goes through the replay session, which records it.
    static void Send(eReplayKind kind, int id = 0, eng::Vec2 p = {});
    // One pass of the paced window loop: events, then the steps that are due.
    void windowFrame();
    // The run's end: --frames, the window, the director, a replay or the built-in
    // player (held off while SetHold's test says an answer is on its way).
    bool done() const;
    // After the loop: the last screenshot, the results line, the replay's verdict.
    int finish();
    // --input FILE --verify: the check plays along, step by step, and its
    // verdict is the exit code (0, or 3 when the replay diverged).
    void SetReplayCheck(CReplayCheck* check) { m_check = check; }
    // Runs in init() once the services are up, just before the game launches
    // (what must be in place before its first battle); false stops the host.
    void SetBeforeLaunch(std::function<bool()> before) { m_fnBeforeLaunch = std::move(before); }
    // While this says so, a run that would end now (the built-in player done,
    // --frames reached) goes on stepping: a ranked run's answer is on its way.
    void SetHold(std::function<bool()> hold) { m_fnHold = std::move(hold); }

private:
    void handleEvent(const SDL_Event& e);
    void setBackground(bool background);
    eng::Letterbox windowLetterbox() const;
    eng::Vec2 windowToDesign(int x, int y) const;
    // One Director step; drawn only when `draw` is true.
    void stepOnce(bool draw);
    float defaultScale() const;

    HostOptions m_opt;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<eng::SdlRenderer> m_renderer;
    std::unique_ptr<eng::Application> m_app;
    SdlTextInput m_textInput;
    std::unique_ptr<InputSources> m_inputs;
    std::unique_ptr<CAutoPlayer> m_autoplayer; // --autoplay
    std::unique_ptr<CAutoCampaign> m_campaign; // --campaign
    review::BusyFrame m_busy;                  // --busiest
    CReplayCheck* m_check = nullptr;           // --input --verify
    std::function<bool()> m_fnBeforeLaunch;
    std::function<bool()> m_fnHold;
    bool m_quit = false;
    bool m_background = false;
    bool m_mouseDown = false;
    bool m_drawThisStep = true;
    int64_t m_frame = 0;
    bool m_sdlVideo = false;
    bool m_shotFailed = false;
    mutable bool m_holding = false; // the run is over, its answer still on its way (SetHold)
    Uint64 m_lastTick = 0; // the window loop's clock
    double m_acc = 0;      // time not yet stepped
};

} // namespace host
