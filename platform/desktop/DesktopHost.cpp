#include "platform/desktop/DesktopHost.h"

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/FontCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "replay/Replay.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace host {

namespace {
constexpr int kDesignW = 480, kDesignH = 800;
constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxCatchUpSteps = 3;
// Names the data folder and the store file; the engine holds no name of its own.
constexpr const char* kApplicationName = "squadline";

HostPlatform& Platform() {
    static HostPlatform platform;
    return platform;
}
} // namespace

void SetHostPlatform(HostPlatform platform) { Platform() = std::move(platform); }

std::vector<std::string> MissingFromAssetTree(const std::string& dir) {
    // What the asset build adds to the copied sources: the font, compiled atlases,
    // synthesised sounds; and the tables and layouts every scene reads.
    static const char* const kEntries[] = {"fonts/wqy-microhei.ttc", "plist/Public.plist", "Sound",
                                           "json/PlayerBullet.json", "ui"};
    std::vector<std::string> missing;
    // With an error code, exists returns false instead of throwing, so an entry that cannot be
    // examined is listed as missing.
    std::error_code ec;
    for (const char* e : kEntries)
        if (!std::filesystem::exists(std::filesystem::path(dir) / e, ec)) missing.push_back(e);
    return missing;
}

DesktopHost::DesktopHost(const HostOptions& options) : m_opt(options) {}

DesktopHost::~DesktopHost() {
    // The input sources and automatic players go before the director and the application they act
    // on.
    m_inputs.reset();
    m_autoplayer.reset();
    m_campaign.reset();
    // The scene goes before the application object, the renderer after both.
    eng::Director::getInstance()->end();
    eng::Director::getInstance()->reset();
    m_app.reset();
    eng::Director::getInstance()->getTextInput().setService(nullptr);
    // Objects still waiting in the pool may hold pictures or fonts, so they are released while the
    // font cache and the renderer still exist.
    eng::AutoreleasePool::instance().drain();
    eng::AudioEngine::instance().shutdown();
    eng::FontCache::instance().clear();
    m_renderer.reset();
    // The renderer draws into this window, so it has been released first. A headless run has no
    // window.
    if (m_window) SDL_DestroyWindow(m_window);
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

// Picks the largest window that fits the first display, rounded down to a step of 0.05. With 1366
// x 728 usable, the height decides: (728 - 40) / 800 = 0.86, which becomes 0.85 and gives a 408 x
// 680 window. If the display cannot be queried the scale is 1.
float DesktopHost::defaultScale() const {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1.0f;
    // Leave room for the title bar; never below a quarter.
    float s =
        std::min(usable.w / static_cast<float>(kDesignW), (usable.h - 40) / static_cast<float>(kDesignH));
    return std::max(0.25f, std::floor(s * 20) / 20);
}

bool DesktopHost::init(std::unique_ptr<eng::Application> app) {
    // Paths first: everything after may load assets.
    std::string assets = m_opt.assets.empty() ? std::string(SQUADLINE_DEFAULT_ASSETS) : m_opt.assets;
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        eng::LogError("asset tree '%s' does not exist (build the project, or pass --assets DIR)",
                      assets.c_str());
        return false;
    }
    // The showcase draws from the test fixtures; everything else needs the built tree.
    if (!m_opt.showcase) {
        std::vector<std::string> missing = MissingFromAssetTree(assets);
        if (!missing.empty()) {
            std::string list;
            for (const std::string& m : missing)
                list += (list.empty() ? "" : ", ") + m;
            eng::LogError("'%s' is not a built asset tree: it has no %s (build with make and use its "
                          "build/assets, or pass --assets DIR)",
                          assets.c_str(), list.c_str());
            return false;
        }
    }
    eng::FileUtils::instance().setAssetRoot(assets);

    if (!m_opt.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            eng::LogError("cannot start the display: %s (try --headless)", SDL_GetError());
            return false;
        }
        m_sdlVideo = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            eng::LogError("no gamepads: %s", SDL_GetError());
    } else {
        SDL_Init(SDL_INIT_TIMER);
    }

    std::string dataDir = m_opt.dataDir;
    if (dataDir.empty()) {
        char* pref = SDL_GetPrefPath("", kApplicationName);
        if (pref) {
            dataDir = pref;
            SDL_free(pref);
        } else {
            dataDir = std::string("./") + kApplicationName + "-data/";
        }
    }
    eng::KeyValueStore::setApplicationName(kApplicationName);
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        eng::LogError("cannot create the data directory '%s': %s", dataDir.c_str(), ec.message().c_str());
        return false;
    }
    eng::FileUtils::instance().setWritablePath(dataDir);
    // SDL's own mapping database, plus the player's additions for pads it does not know.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        std::string db = (std::filesystem::path(dataDir) / "gamecontrollerdb.txt").string();
        if (std::filesystem::exists(db, ec)) {
            int added = SDL_GameControllerAddMappingsFromFile(db.c_str());
            if (added < 0)
                eng::LogError("gamepad mappings in '%s' could not be read: %s", db.c_str(), SDL_GetError());
            else
                eng::Log("gamepad mappings: %d from %s", added, db.c_str());
        }
    }

    eng::AudioEngine::instance().init(m_opt.headless ? eng::AudioEngine::Mode::Silent
                                                     : eng::AudioEngine::Mode::Device);
    eng::FontCache::instance().setDefaultFont("fonts/wqy-microhei.ttc");
    // Titles and buttons: the real bold face, its Simplified Chinese member (face 2).
    eng::FontCache::instance().setBoldFont("fonts/NotoSansCJK-Bold.ttc", 2);

    if (m_opt.headless) {
        float s = m_opt.scale > 0 ? m_opt.scale : 1.0f;
        m_renderer = eng::SdlRenderer::createOffscreen(
            m_opt.width > 0 ? m_opt.width : std::max(1, static_cast<int>(std::lround(kDesignW * s))),
            m_opt.height > 0 ? m_opt.height : std::max(1, static_cast<int>(std::lround(kDesignH * s))));
    } else {
#ifdef __EMSCRIPTEN__
        // The window is the page's canvas: the page sizes it (letterboxed) and SDL
        // must not resize it to the browser's window.
        float s = m_opt.scale > 0 ? m_opt.scale : 1.0f;
        Uint32 flags = 0;
#else
        float s = m_opt.scale > 0 ? m_opt.scale : defaultScale();
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        int w = m_opt.width > 0 ? m_opt.width : static_cast<int>(std::lround(kDesignW * s));
        int h = m_opt.height > 0 ? m_opt.height : static_cast<int>(std::lround(kDesignH * s));
        SDL_Rect screen;
        if (m_opt.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
            // Opened at the screen's size: without a window manager nobody answers
            // the request for full screen, and SDL would draw a screen-sized picture
            // into a window that stayed small.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            x = screen.x;
            y = screen.y;
            w = screen.w;
            h = screen.h;
        } else if (m_opt.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        m_window = SDL_CreateWindow("Squadline", x, y, w, h, flags);
        if (!m_window) {
            eng::LogError("cannot open the window: %s (try --headless)", SDL_GetError());
            return false;
        }
        m_renderer = eng::SdlRenderer::createForWindow(m_window, true);
        SDL_StopTextInput(); // on only while a text field asks for it
    }
    if (!m_renderer) return false;
    // Two pixels a point or more (a 2x window, a high-density screen): the pictures'
    // 2x versions, so they are drawn as sharp as the text.
    eng::Texture2D::setDensity(eng::Letterbox::fit(m_renderer->outputWidth(), m_renderer->outputHeight(),
                                                   {static_cast<float>(kDesignW), static_cast<float>(kDesignH)})
                                   .scaleX());
    // One renderer for the whole run: pictures need not stay decoded beside it.
    eng::Texture2D::setKeepPixelsAfterUpload(false);
    // A headless run that draws nothing (no --draw-all, no screenshot) needs each
    // picture's size only: decoding them was half of a level's run.
    if (m_opt.headless && !m_opt.drawAll && m_opt.screenshot.empty()) eng::Texture2D::setDecodePixels(false);

    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(kDesignW, kDesignH);
    d->setAnimationInterval(kStep);
    d->getTextInput().setService(&m_textInput);
    d->setDrawHook([this](eng::Scene* scene) {
        if (!m_drawThisStep) return;
        m_renderer->beginFrame();
        m_renderer->clear({0, 0, 0, 255});
        if (scene) scene->visit(*m_renderer, eng::Affine::identity());
        m_renderer->endFrame();
    });

    m_inputs = std::make_unique<InputSources>([](const sReplayEvent& e) { GetReplay()->Inject(e); });
    if (!m_opt.autoplay.empty()) {
        sAutoSettings settings;
        sAutoSettings::FromName(m_opt.autoplay, settings);
        settings.bRevive = !m_opt.giveUp;
        // Its touches take the live input's path, so a recording holds them.
        m_autoplayer = std::make_unique<CAutoPlayer>(settings, m_opt.seed,
                                                     [](const sReplayEvent& e) { GetReplay()->Inject(e); });
    }
    if (!m_opt.campaign.empty()) {
        sAutoSettings settings;
        sAutoSettings::FromName(m_opt.campaign, settings);
        m_campaign = std::make_unique<CAutoCampaign>(
            settings, m_opt.seed, [](const sReplayEvent& e) { GetReplay()->Inject(e); },
            [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            },
            true);
    }
    GetReplay()->SetBackgroundHandler([this](bool background) { setBackground(background); });
    m_app = std::move(app);
    if (m_fnBeforeLaunch && !m_fnBeforeLaunch()) return false;
    if (!m_app || !m_app->applicationDidFinishLaunching()) {
        eng::LogError("the application did not start");
        return false;
    }
    if (Platform().started) Platform().started(*this);
    return true;
}

eng::Letterbox DesktopHost::windowLetterbox() const {
    // Mouse positions come in window points, which a high-density screen draws with
    // more pixels each; the picture's proportions are the same in both.
    int w = 1, h = 1;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
    return eng::Letterbox::fit(w, h, {static_cast<float>(kDesignW), static_cast<float>(kDesignH)});
}

eng::Vec2 DesktopHost::windowToDesign(int x, int y) const {
    return windowLetterbox().toDesign({static_cast<float>(x), static_cast<float>(y)});
}

void DesktopHost::setBackground(bool background) {
    // One minimise can bring several window events; the application hears of each change of state
    // once.
    if (background == m_background || !m_app) return;
    m_background = background;
    if (background)
        m_app->applicationDidEnterBackground();
    else
        m_app->applicationWillEnterForeground();
}

void DesktopHost::Send(eReplayKind kind, int id, eng::Vec2 p) {
    sReplayEvent e;
    e.kind = kind;
    e.id = id;
    e.x = p.x;
    e.y = p.y;
    GetReplay()->Inject(e);
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    if (Platform().event && Platform().event(e)) return;
    if (m_inputs && m_inputs->HandleEvent(e, m_textInput.isOpen())) return;
    switch (e.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A press on a bar beside the picture touches nothing.
        if (e.button.button == SDL_BUTTON_LEFT && !m_mouseDown &&
            windowLetterbox().contains({static_cast<float>(e.button.x), static_cast<float>(e.button.y)})) {
            m_mouseDown = true;
            Send(eReplayKind::TouchBegan, 0, windowToDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION: {
        if (m_mouseDown) Send(eReplayKind::TouchMoved, 0, windowToDesign(e.motion.x, e.motion.y));
        // The pointer lights up the button under it; on a bar it hovers over nothing.
        const eng::Vec2 at{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        if (windowLetterbox().contains(at))
            eng::Director::getInstance()->setHoverPoint(windowToDesign(e.motion.x, e.motion.y));
        else
            eng::Director::getInstance()->clearHover();
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            Send(eReplayKind::TouchEnded, 0, windowToDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) {
            if (e.key.keysym.sym == SDLK_BACKSPACE && m_textInput.isOpen()) Send(eReplayKind::DeleteBackward);
            break;
        }
        if (e.key.keysym.sym == SDLK_BACKSPACE && m_textInput.isOpen())
            Send(eReplayKind::DeleteBackward);
        else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                 e.key.keysym.sym == SDLK_AC_BACK)
            Send(eReplayKind::Back);
        break;
    case SDL_TEXTINPUT:
        if (m_textInput.isOpen()) {
            sReplayEvent t;
            t.kind = eReplayKind::Text;
            t.text = e.text.text;
            GetReplay()->Inject(t);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (m_inputs) m_inputs->ReleaseAll();
            if (!m_background) Send(eReplayKind::Background);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (m_background) Send(eReplayKind::Foreground);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            eng::Director::getInstance()->clearHover();
            break;
        default:
            break;
        }
        // A finger lifted outside a window that lost focus still ends its touch.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_mouseDown) {
            m_mouseDown = false;
            Send(eReplayKind::TouchCancelled);
        }
        break;
    default:
        break;
    }
}

void DesktopHost::stepOnce(bool draw) {
    ++m_frame;
    // A player looking away for a second, the way a window losing focus sends it.
    if (m_opt.backgroundAt > 0 && (m_frame == m_opt.backgroundAt || m_frame == m_opt.backgroundAt + 60))
        Send(m_frame == m_opt.backgroundAt ? eReplayKind::Background : eReplayKind::Foreground);
    if (m_inputs) m_inputs->Update(static_cast<float>(kStep));
    if (m_autoplayer) m_autoplayer->Update();
    if (m_campaign) m_campaign->Update();
    const bool shotHere =
        !m_opt.screenshot.empty() &&
        (m_frame == m_opt.screenshotFrame || (m_opt.screenshotFrame < 0 && m_frame == m_opt.frames));
    m_drawThisStep = draw || shotHere;
    if (shotHere) m_renderer->requestCapture(m_opt.screenshot);
    eng::Director::getInstance()->step();
    if (m_check) m_check->AfterStep();
    m_drawThisStep = true;
    if (m_opt.busiest) m_busy.Observe(m_frame, review::CountBattleObjectsOnScreen(), review::CountHostilesHiddenUnderHud);
    if (shotHere) {
        if (m_renderer->captureResult() > 0)
            eng::Log("screenshot of frame %lld written to %s", static_cast<long long>(m_frame),
                     m_opt.screenshot.c_str());
        else
            eng::LogError("screenshot of frame %lld could not be written", static_cast<long long>(m_frame));
    }
}

bool DesktopHost::done() const {
    eng::Director* d = eng::Director::getInstance();
    if (m_quit || d->isEnded()) return true;
    bool over = (m_opt.frames > 0 && m_frame >= m_opt.frames) || GetReplay()->IsPlaybackDone() ||
                (m_check && m_check->Done()) ||
                (m_autoplayer && m_opt.level >= 0 && (m_autoplayer->IsFinished() || m_autoplayer->IsStalled())) ||
                (m_campaign && m_campaign->IsFinished());
    m_holding = over && m_fnHold && m_fnHold();
    return over && !m_holding;
}

void DesktopHost::windowFrame() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(e);
    if (m_quit) return;
    const Uint64 now = SDL_GetPerformanceCounter();
    m_acc += static_cast<double>(now - m_lastTick) / SDL_GetPerformanceFrequency();
    m_lastTick = now;
    int steps = static_cast<int>(m_acc / kStep);
    if (steps == 0) {
#ifndef __EMSCRIPTEN__
        // Asleep until the next step is due: without vsync the frames keep to
        // 60 Hz and the loop does not wake every millisecond to look.
        const double wait = (kStep - m_acc) * 1000.0;
        SDL_Delay(wait > 1.0 ? static_cast<Uint32>(wait) : 1);
#endif
        return; // in the browser the next animation frame comes back here
    }
    // Bounded catch-up: after a stall the game slows down instead of racing.
    if (steps > kMaxCatchUpSteps) {
        steps = kMaxCatchUpSteps;
        m_acc = steps * kStep;
    }
    for (int i = 0; i < steps && !done(); ++i) {
        stepOnce(i == steps - 1);
        if (!m_opt.screenshot.empty() && m_renderer->captureResult() < 0) m_shotFailed = true;
    }
    m_acc -= steps * kStep;
    if (m_acc < 0) m_acc = 0;
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser owns the loop: one pass per animation frame, and the end of the run
// ends the program from inside it.
void BrowserFrame(void* arg) {
    auto* host = static_cast<DesktopHost*>(arg);
    if (!host->done()) host->windowFrame();
    if (host->done()) {
        emscripten_cancel_main_loop();
        emscripten_force_exit(host->finish());
    }
}
} // namespace
#endif

int DesktopHost::run() {
    if (m_opt.headless) {
        // As fast as it goes; only the frame a screenshot asks for is drawn, unless
        // every frame is to be (what a window would cost, for measuring).
        while (!done()) {
            // Waiting on the network only: no need to spin.
            if (m_holding) SDL_Delay(1);
            stepOnce(m_opt.drawAll);
            if (!m_opt.screenshot.empty() && m_renderer->captureResult() < 0) m_shotFailed = true;
        }
        return finish();
    }
    m_lastTick = SDL_GetPerformanceCounter();
    m_acc = kStep; // draw the first frame at once
#ifdef __EMSCRIPTEN__
    // Never returns: the page calls back once per animation frame until the run ends.
    emscripten_set_main_loop_arg(BrowserFrame, this, 0, 1);
#endif
    while (!done())
        windowFrame();
    return finish();
}

int DesktopHost::finish() {
    eng::Director* d = eng::Director::getInstance();
    if (!m_opt.screenshot.empty() && m_opt.screenshotFrame < 0 && m_opt.frames < 0 && !d->isEnded()) {
        // No frame named and no frame count: the last frame shown before closing.
        m_renderer->requestCapture(m_opt.screenshot);
        m_renderer->beginFrame();
        m_renderer->clear({0, 0, 0, 255});
        if (eng::Scene* scene = d->getRunningScene()) scene->visit(*m_renderer, eng::Affine::identity());
        m_renderer->endFrame();
        if (m_renderer->captureResult() < 0) m_shotFailed = true;
    }
    if (!m_opt.screenshot.empty() && m_opt.screenshotFrame > m_frame) {
        eng::LogError("--screenshot frame %lld was never reached (ran %lld frames)",
                      static_cast<long long>(m_opt.screenshotFrame), static_cast<long long>(m_frame));
        m_shotFailed = true;
    }
    if (m_opt.busiest) {
        if (m_busy.Frame() > 0)
            std::printf("busiest frame %lld: %d objects, %d hidden under the HUD\n",
                        static_cast<long long>(m_busy.Frame()), m_busy.Count(), m_busy.Hidden());
        else
            std::printf("busiest frame none: no battle object was on screen\n");
    }
    if (m_autoplayer && m_opt.level >= 0) {
        std::printf("%s\n", m_autoplayer->ResultJson(m_opt.level, m_opt.seed).c_str());
        std::fflush(stdout);
    }
    if (m_campaign) m_campaign->Stop();
#ifdef __EMSCRIPTEN__
    // The wasm heap never shrinks: its size at the end is the run's peak (bench/web.sh).
    if (m_opt.headless)
        eng::Log("wasm heap: %zu bytes, %zu in use", emscripten_get_heap_size(),
                 static_cast<size_t>(mallinfo().uordblks));
#endif
    int replayCode = 0;
    if (m_check) {
        const sReplayCheckResult& verdict = m_check->Finish();
        std::printf("%s\n", CReplayCheck::Describe(verdict).c_str());
        std::fflush(stdout);
        replayCode = verdict.eVerdict == eReplayVerdict::Verified ? 0 : 3;
    } else {
        replayCode = GetReplay()->Finish();
    }
    return m_shotFailed ? 1 : replayCode;
}

} // namespace host
