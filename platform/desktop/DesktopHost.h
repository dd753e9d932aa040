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
    eng::Vec2 windowToDesign(int x, int y) const;
    // Live input goes through the replay session, which records it.
    static void Send(eReplayKind kind, int id = 0, eng::Vec2 p = {});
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
};

} // namespace host
