// Keyboard and gamepad through the host's input sources: both must arrive as
// the same touches the mouse makes (the pad through SDL's virtual joystick).

#include "platform/desktop/InputSources.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// Flattens a list to "kind:id@x,y " per event, so two whole streams compare as one string and a
// failure prints both. Coordinates go through std::to_string, so differences past six decimals do
// not show.
std::string Describe(const std::vector<sReplayEvent>& events) {
    std::string out;
    for (const sReplayEvent& e : events)
        out += std::to_string(static_cast<int>(e.kind)) + ":" + std::to_string(e.id) + "@" + std::to_string(e.x) +
               "," + std::to_string(e.y) + " ";
    return out;
}

// Collects what one InputSources emits. The callback holds `this`, so a Capture must stay where it
// was built, and `events` is declared before `sources` so that it exists first and is destroyed
// last.
struct Capture {
    std::vector<sReplayEvent> events;
    host::InputSources sources{[this](const sReplayEvent& e) { events.push_back(e); }};
    Capture() {
        sources.SetDragGate([] { return true; });
        // x is ten times the length of the name: "Button_wudi" has 11 characters and lands at 110.
        // Two names of equal length would share a place.
        sources.SetButtonLocator([](const char* name, eng::Vec2& out) {
            // Each button somewhere of its own, so a wrong button shows.
            out = {static_cast<float>(std::string(name).size() * 10), 700};
            return std::string(name) != "Button_missing";
        });
    }
};

SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// Plugs a virtual pad into SDL for each test. `m_device` is the index used to attach and detach
// it, `m_joystick` the open handle through which a test moves its axes and buttons.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        m_device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_device);
        ASSERT_NE(m_joystick, nullptr);
    }
    // Undoes SetUp in reverse: the handle is closed before the device is detached, and the
    // subsystem quits last. A test that has closed the pad itself leaves `m_joystick` null, which
    // skips the close.
    void TearDown() override {
        if (m_joystick) SDL_JoystickClose(m_joystick);
        Pump(nullptr);
        SDL_JoystickDetachVirtual(m_device);
        Pump(nullptr);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL's queue into the sources (or dropped).
    void Pump(host::InputSources* sources) {
        // Virtual axis and button values only become events when the joystick is updated, so a
        // change to the pad reaches the sources only through a Pump.
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (sources) sources->HandleEvent(e, false);
    }
    int m_device = -1;
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(GamepadTest, StickAndButtonsArriveAsTheKeyboardsTouches) {
    Capture keys, pad;
    // Attaching the pad in SetUp queued its arrival; the sources open the pad when they are handed
    // that event.
    Pump(&pad.sources);
    ASSERT_EQ(pad.sources.ControllerCount(), 1) << "the plugged pad is opened";

    // A drag to the right and up for ten frames, then let go.
    keys.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_RIGHT), false);
    // One arrow and one letter on purpose: both key sets must feed the same drag.
    keys.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_w), false);
    // Full deflection on both axes. SDL's stick y grows downwards, so -32768 is up.
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Pump(&pad.sources);
    // The first Update begins the touch at the start point and the other nine each move it, which
    // gives events 0 to 9.
    for (int i = 0; i < 10; ++i) {
        keys.sources.Update(1 / 60.0f);
        pad.sources.Update(1 / 60.0f);
    }
    keys.sources.HandleEvent(Key(SDL_KEYUP, SDLK_RIGHT), false);
    keys.sources.HandleEvent(Key(SDL_KEYUP, SDLK_w), false);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    Pump(&pad.sources);
    keys.sources.Update(1 / 60.0f);
    pad.sources.Update(1 / 60.0f);

    // The items, pause and back: key and button side by side.
    const std::pair<SDL_Keycode, SDL_GameControllerButton> kPairs[] = {
        {SDLK_1, SDL_CONTROLLER_BUTTON_A},
        {SDLK_2, SDL_CONTROLLER_BUTTON_X},
        {SDLK_3, SDL_CONTROLLER_BUTTON_Y},
        {SDLK_p, SDL_CONTROLLER_BUTTON_START},
    };
    for (auto [key, button] : kPairs) {
        // No key-up follows: a key-down and one Update must give both ends of the tap.
        keys.sources.HandleEvent(Key(SDL_KEYDOWN, key), false);
        keys.sources.Update(1 / 60.0f);
        SDL_JoystickSetVirtualButton(m_joystick, button, 1);
        Pump(&pad.sources);
        // The press has had its own Pump by now. Set to 1 and back to 0 before a single Pump, the
        // button would show SDL no change at all.
        SDL_JoystickSetVirtualButton(m_joystick, button, 0);
        Pump(&pad.sources);
        pad.sources.Update(1 / 60.0f);
    }

    // Two empty lists would pass the comparison below.
    ASSERT_FALSE(keys.events.empty());
    EXPECT_EQ(Describe(keys.events), Describe(pad.events));
    // Began, nine moves at the steady speed (diagonal: no faster), ended; four taps.
    ASSERT_EQ(keys.events.size(), 11u + 8u);
    EXPECT_EQ(keys.events[0].kind, eReplayKind::TouchBegan);
    EXPECT_EQ(keys.events[0].id, host::InputSources::kFingerId);
    // Event 0 is the start, so event 9 is the ninth move.
    const sReplayEvent& last = keys.events[9];
    float dx = last.x - host::InputSources::kFingerStartX, dy = last.y - host::InputSources::kFingerStartY;
    // Straight-line distance: if the two directions simply added up, it would be longer by a
    // factor of about 1.41.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), host::InputSources::kDragSpeed * 9 / 60.0f, 0.01f);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0) << "up on the keys and the stick is up in design points";
    EXPECT_EQ(keys.events[10].kind, eReplayKind::TouchEnded);
    EXPECT_EQ(keys.events[11].kind, eReplayKind::TouchBegan);
    EXPECT_EQ(keys.events[11].id, host::InputSources::kTapId);
    EXPECT_EQ(keys.events[11].x, std::string("Button_wudi").size() * 10.0f);
    // The drag takes indices 0 to 10 and each tap two more, so the fourth tap is 17 and 18. Its
    // name has 14 characters, hence x = 140.
    EXPECT_EQ(keys.events[18].kind, eReplayKind::TouchEnded);
    EXPECT_EQ(keys.events[18].x, std::string("Button_zanting").size() * 10.0f);

    // Unplugged: the pad is closed and its stick lets go.
    SDL_JoystickClose(m_joystick);
    // Keeps TearDown from closing the same handle again.
    m_joystick = nullptr;
    SDL_JoystickDetachVirtual(m_device);
    Pump(&pad.sources);
    EXPECT_EQ(pad.sources.ControllerCount(), 0);
}

TEST(InputSourcesTest, KeysLeaveTextFieldsAloneAndFocusLossLetsGo) {
    Capture c;
    // While the naming field is open, WASD are letters.
    EXPECT_FALSE(c.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_a), true));
    c.sources.Update(1 / 60.0f);
    EXPECT_TRUE(c.events.empty());

    c.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_LEFT), false);
    c.sources.Update(1 / 60.0f);
    c.sources.Update(1 / 60.0f);
    c.sources.ReleaseAll(); // the key-up never comes to an unfocused window
    c.sources.Update(1 / 60.0f);
    // Began, one step left, cancelled. The Update after the release must not add a fourth event or
    // start a new drag.
    ASSERT_EQ(c.events.size(), 3u);
    EXPECT_EQ(c.events[1].x, host::InputSources::kFingerStartX - host::InputSources::kDragSpeed / 60.0f);
    EXPECT_EQ(c.events[2].kind, eReplayKind::TouchCancelled);

    // No battle: the drag never starts; no such button: no tap.
    c.events.clear();
    // The gate and then the locator are replaced on the same sources, so each refusal is tested by
    // a key that would otherwise produce touches.
    c.sources.SetDragGate([] { return false; });
    c.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_DOWN), false);
    c.sources.Update(1 / 60.0f);
    c.sources.SetButtonLocator([](const char*, eng::Vec2&) { return false; });
    c.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_1), false);
    c.sources.Update(1 / 60.0f);
    EXPECT_TRUE(c.events.empty()) << Describe(c.events);
}

TEST(InputSourcesTest, PauseKeyResumesWhilePaused) {
    // The pause button is switched off under its own panel, so a second P used to do
    // nothing; there it is the back key, which closes the panel and resumes.
    Capture c;
    bool paused = false;
    // The check captures `paused` by reference, so setting it between the two presses changes what
    // the same key does.
    c.sources.SetPauseCheck([&] { return paused; });
    c.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_p), false);
    c.sources.Update(1 / 60.0f);
    paused = true;
    c.sources.HandleEvent(Key(SDL_KEYDOWN, SDLK_p), false);
    c.sources.Update(1 / 60.0f);
    // Two events from the first press as a tap, and a single Back from the second.
    ASSERT_EQ(c.events.size(), 3u) << Describe(c.events);
    EXPECT_EQ(c.events[0].kind, eReplayKind::TouchBegan);
    EXPECT_EQ(c.events[0].x, std::string("Button_zanting").size() * 10.0f);
    EXPECT_EQ(c.events[1].kind, eReplayKind::TouchEnded);
    EXPECT_EQ(c.events[2].kind, eReplayKind::Back);
}

} // namespace

#include "platform/desktop/HostOptions.h"

namespace {

// Runs each command line through the parser with fresh options, and expects either acceptance or a
// refusal whose message contains the given fragment.
TEST(ReplayOptionsTest, CombinationsThatWouldDropOrClobberSomethingAreRefused) {
    struct Case {
        std::vector<const char*> args;
        const char* error; // nullptr: accepted
    };
    const Case kCases[] = {
        {{"--record", "r.rep", "--level", "3"}, nullptr},
        {{"--input", "r.rep", "--verify", "--headless"}, nullptr},
        {{"--verify"}, "--verify goes with --input"},
        {{"--input", "r.rep", "--record", "s.rep"}, "exclude each other"},
        {{"--input", "r.rep", "--level", "2"}, "plays the level its replay names"},
        {{"--input", "r.rep", "--data-dir", "/tmp/x"}, "scratch data folder"},
        {{"--record", ""}, "needs a file name"},
    };
    for (const Case& c : kCases) {
        // The program name fills argv[0], so the options under test start at index 1. The array
        // has no closing null; its length is passed instead.
        std::vector<const char*> argv{"squadline"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        host::HostOptions opt;
        std::string error;
        bool ok = host::ParseHostOptions(static_cast<int>(argv.size()), argv.data(), opt, error);
        // Both directions are checked: a row with a null `error` must parse, and a row with a text
        // must fail. "--verify" alone has to be refused, while the same flag beside "--input"
        // passes.
        EXPECT_EQ(ok, c.error == nullptr) << c.args[0] << " " << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

} // namespace
