#pragma once
// The keyboard and the gamepad, turned into the same stream the mouse makes:
// touches in design points and the back key, handed to a sink (the replay
// session, which passes them on to the Director).
//
// Arrows/WASD and the left stick move one virtual finger (id kFingerId) at a
// steady speed, a relative drag like a finger on the field; 1/2/3 and the
// gamepad's A/X/Y tap the HUD's item buttons, P and Start its pause button (and,
// while the pause panel is up, resume as the back key does there); Escape, Backspace, the gamepad's B and Back are the back key.

#include "engine/base/Geometry.h"
#include "replay/ReplayFile.h"

#include <SDL.h>

#include <functional>
#include <map>

namespace host {

class InputSources {
public:
    static constexpr int kFingerId = 1; // the drag; the mouse is finger 0
    static constexpr int kTapId = 2;    // button taps, so a tap never breaks a drag
    static constexpr float kDragSpeed = 600.0f; // design points per second
    static constexpr float kStickDeadZone = 0.25f;
    static constexpr float kFingerStartX = 240.0f, kFingerStartY = 400.0f;

    using Sink = std::function<void(const sReplayEvent&)>;
    // Where a named HUD button is, in design points; false when there is none.
    using ButtonLocator = std::function<bool(const char* name, eng::Vec2& out)>;
    // Whether a drag may start (a battle is on); a drag in the menus would press buttons.
    using DragGate = std::function<bool()>;
    // Whether the battle's pause panel is up.
    using PauseCheck = std::function<bool()>;

    explicit InputSources(Sink sink);
    ~InputSources();
    InputSources(const InputSources&) = delete;
    InputSources& operator=(const InputSources&) = delete;

    // Defaults: the running battle's HUD.
    void SetButtonLocator(ButtonLocator locator) { m_locate = std::move(locator); }
    void SetDragGate(DragGate gate) { m_gate = std::move(gate); }
    void SetPauseCheck(PauseCheck paused) { m_paused = std::move(paused); }

    // Keys, controller buttons, sticks and hot-plugging; true when the event was
    // one of ours. Keys are left alone while a text field is open.
    bool HandleEvent(const SDL_Event& e, bool textOpen);
    // Once before every step: moves the finger, releases taps, lets go of the
    // drag when nothing holds it.
    void Update(float dt);
    // Focus lost: every held key and stick is let go (their releases never come).
    void ReleaseAll();

    int ControllerCount() const { return static_cast<int>(m_controllers.size()); }

private:
    enum Dir { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };
    void Emit(eReplayKind kind, int id, eng::Vec2 p);
    void Tap(const char* button);
    // P and Start: pause, or resume while paused.
    void PauseKey();
    void OpenController(int deviceIndex);
    static float StickValue(Sint16 raw);

    Sink m_sink;
    ButtonLocator m_locate;
    DragGate m_gate;
    PauseCheck m_paused;
    int m_nKeys = 0;
    float m_fStickX = 0, m_fStickY = 0;
    bool m_bFingerDown = false;
    eng::Vec2 m_ptFinger;
    bool m_bTapDown = false;
    eng::Vec2 m_ptTap;
    std::map<SDL_JoystickID, SDL_GameController*> m_controllers; // by instance id
};

} // namespace host
