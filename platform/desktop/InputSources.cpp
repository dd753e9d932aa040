/*
 * Direction keys and sticks are only remembered by HandleEvent, while button presses go straight
 * to the sink, as a tap or a back event. Update, run once per step, ends the tap of the step
 * before and then starts, moves or ends the drag finger from what is held. Tap and drag have their
 * own ids and down flags, so they can overlap. The battle UI is consulted through three callbacks,
 * which have defaults here and can be replaced.
 */
#include "platform/desktop/InputSources.h"

#include "battle_ui/GaUiZanTing.h"
#include "battle_ui/GameUi.h"
#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

#include <cmath>

namespace host {

namespace {
constexpr const char* kItemButton[3] = {"Button_wudi", "Button_zhadan", "Button_jiaxue"};
constexpr const char* kPauseButton = "Button_zanting";

// The point is the button's centre: half its size in its own space, then converted. With no battle
// UI, no such widget or a hidden one, out is left alone and Tap does nothing.
bool LocateHudButton(const char* name, eng::Vec2& out) {
    CGameUi* ui = PeekGameUi();
    eng::ui::Widget* root = ui ? ui->GetLayout() : nullptr;
    eng::ui::Widget* w = root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
    if (!w || !w->isVisible()) return false;
    eng::Size size = w->getContentSize();
    out = w->convertToWorldSpace({size.width / 2, size.height / 2});
    return true;
}

bool PausePanelUp() {
    CGameUi* ui = PeekGameUi();
    return ui && ui->GetZanTing() && ui->GetZanTing()->isVisible();
}
} // namespace

InputSources::InputSources(Sink sink)
    : m_sink(std::move(sink)), m_locate(LocateHudButton), m_gate([] { return PeekGameUi() != nullptr; }),
      m_paused(PausePanelUp) {}

void InputSources::PauseKey() {
    // The pause button is off while its panel is up; the panel closes on the back key.
    if (m_paused && m_paused()) {
        sReplayEvent back;
        back.kind = eReplayKind::Back;
        if (m_sink) m_sink(back);
        return;
    }
    Tap(kPauseButton);
}

InputSources::~InputSources() {
    for (auto& [id, pad] : m_controllers)
        SDL_GameControllerClose(pad);
}

void InputSources::Emit(eReplayKind kind, int id, eng::Vec2 p) {
    sReplayEvent e;
    e.kind = kind;
    e.id = id;
    e.x = p.x;
    e.y = p.y;
    if (m_sink) m_sink(e);
}

void InputSources::Tap(const char* button) {
    if (m_bTapDown) return; // one tap at a time; the release comes next frame
    eng::Vec2 p;
    if (!m_locate || !m_locate(button, p)) return;
    m_bTapDown = true;
    // The point is kept so that the release comes where the press was, even if the button has
    // moved or gone by then.
    m_ptTap = p;
    Emit(eReplayKind::TouchBegan, kTapId, p);
}

float InputSources::StickValue(Sint16 raw) {
    // SDL's axis runs from -32768 to 32767, so the negative end would fall just below -1 without
    // the clamp. A raw value near 20480 gives 0.625 and then (0.625 - 0.25) / 0.75 = 0.5; one near
    // 8000 gives about 0.244 and counts as rest.
    float v = std::fmax(-1.0f, raw / 32767.0f);
    float a = std::fabs(v);
    if (a < kStickDeadZone) return 0;
    // Rescaled past the dead zone, so full deflection is exactly the key speed.
    float s = std::fmin(1.0f, (a - kStickDeadZone) / (1.0f - kStickDeadZone));
    return v < 0 ? -s : s;
}

void InputSources::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        eng::LogError("gamepad %d could not be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    // Pads are keyed by instance id because removal events carry that id, while an added event
    // carries a device index.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (m_controllers.count(id)) {
        SDL_GameControllerClose(pad); // already open (SDL reports present pads once more)
        return;
    }
    m_controllers[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    eng::Log("gamepad connected: %s", name ? name : "(unnamed)");
}

bool InputSources::HandleEvent(const SDL_Event& e, bool textOpen) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (textOpen) return false;
        int bit = 0;
        switch (e.key.keysym.sym) {
        case SDLK_LEFT: case SDLK_a: bit = kLeft; break;
        case SDLK_RIGHT: case SDLK_d: bit = kRight; break;
        case SDLK_UP: case SDLK_w: bit = kUp; break;
        case SDLK_DOWN: case SDLK_s: bit = kDown; break;
        default: break;
        }
        if (bit) {
            if (e.type == SDL_KEYDOWN)
                m_nKeys |= bit;
            else
                m_nKeys &= ~bit;
            return true;
        }
        // Item and pause keys act once per press; a repeat would tap again for as long as the key
        // is held.
        if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
        switch (e.key.keysym.sym) {
        case SDLK_1: case SDLK_KP_1: Tap(kItemButton[0]); return true;
        case SDLK_2: case SDLK_KP_2: Tap(kItemButton[1]); return true;
        case SDLK_3: case SDLK_KP_3: Tap(kItemButton[2]); return true;
        case SDLK_p: PauseKey(); return true;
        default: return false; // the back key stays with the host, which knows the text field
        }
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = m_controllers.find(e.cdevice.which);
        if (it != m_controllers.end()) {
            SDL_GameControllerClose(it->second);
            m_controllers.erase(it);
            eng::Log("gamepad disconnected");
        }
        // A pad pulled mid-drag lets go of the finger.
        if (m_controllers.empty()) m_fStickX = m_fStickY = 0;
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) m_fStickX = StickValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) m_fStickY = StickValue(e.caxis.value);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: Tap(kItemButton[0]); break;
        case SDL_CONTROLLER_BUTTON_X: Tap(kItemButton[1]); break;
        case SDL_CONTROLLER_BUTTON_Y: Tap(kItemButton[2]); break;
        case SDL_CONTROLLER_BUTTON_START: PauseKey(); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: {
            sReplayEvent back;
            back.kind = eReplayKind::Back;
            if (m_sink) m_sink(back);
            break;
        }
        default: break;
        }
        return true;
    case SDL_CONTROLLERBUTTONUP:
        return true;
    default:
        return false;
    }
}

void InputSources::Update(float dt) {
    if (m_bTapDown) {
        // The flag is cleared before the event goes out, so a sink that calls back in here cannot
        // release the same touch twice.
        m_bTapDown = false;
        Emit(eReplayKind::TouchEnded, kTapId, m_ptTap);
    }
    float dx = static_cast<float>(((m_nKeys & kRight) != 0) - ((m_nKeys & kLeft) != 0));
    float dy = static_cast<float>(((m_nKeys & kUp) != 0) - ((m_nKeys & kDown) != 0));
    float len = std::sqrt(dx * dx + dy * dy);
    // Held keys take over from the stick, and a diagonal is brought to length 1: right and up give
    // 0.707 each, no faster than one axis. Opposite keys cancel to 0 and leave the stick in
    // charge.
    if (len > 0) {
        dx /= len;
        dy /= len;
    } else {
        // The stick's y grows downwards; design points grow upwards.
        dx = m_fStickX;
        dy = -m_fStickY;
        len = std::sqrt(dx * dx + dy * dy);
        if (len > 1) {
            dx /= len;
            dy /= len;
        }
    }
    bool held = dx != 0 || dy != 0;
    if (!held) {
        if (m_bFingerDown) {
            m_bFingerDown = false;
            Emit(eReplayKind::TouchEnded, kFingerId, m_ptFinger);
        }
        return;
    }
    if (!m_bFingerDown) {
        // The gate is asked only at the start; a drag under way goes on until let go. A direction
        // held while it refuses starts the drag once it allows.
        if (m_gate && !m_gate()) return;
        m_bFingerDown = true;
        // The touch begins at a fixed point and moves only from the next update, so the press is
        // seen before any motion.
        m_ptFinger = {kFingerStartX, kFingerStartY};
        Emit(eReplayKind::TouchBegan, kFingerId, m_ptFinger);
        return;
    }
    m_ptFinger.x += dx * kDragSpeed * dt;
    m_ptFinger.y += dy * kDragSpeed * dt;
    Emit(eReplayKind::TouchMoved, kFingerId, m_ptFinger);
}

// Both touches go out as cancelled rather than ended, so the receiver can tell lost focus from a
// real release. The directions are cleared too, or the next Update would start a new drag.
void InputSources::ReleaseAll() {
    m_nKeys = 0;
    m_fStickX = m_fStickY = 0;
    if (m_bFingerDown) {
        m_bFingerDown = false;
        Emit(eReplayKind::TouchCancelled, kFingerId, m_ptFinger);
    }
    if (m_bTapDown) {
        m_bTapDown = false;
        Emit(eReplayKind::TouchCancelled, kTapId, m_ptTap);
    }
}

} // namespace host
