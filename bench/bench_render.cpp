// Frame cost of sprites drawn through the scene graph against the same quads sent
// straight to SDL_RenderGeometry, off-screen on the software renderer (and on the
// default renderer of a hidden window where the machine has one), plus the peak
// resident memory of headless runs of the host (the showcase, and the game's menus).
//
// Prints: sprites, backend, ms/frame ours, ms/frame raw, ratio ours/raw.

#include "engine/app/Director.h"
#include "engine/base/Random31.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

// The atlas is a 4 by 4 grid, which the % 4 and / 4 arithmetic below and in runCase depends on.
constexpr int kFramesAtlas = 16;
constexpr int kCell = 32;

// A 128 x 128 atlas of 16 frames of 32 x 32, each a disc of its own colour.
RefPtr<Texture2D> makeAtlas(std::vector<RefPtr<SpriteFrame>>& frames) {
    // RGBA32 puts red, green, blue and alpha in that byte order on any machine, so the pixels can
    // be written byte by byte.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Cells count left to right, then down: x 70, y 40 falls in column 2, row 1, which is
            // cell 6. The frames below are cut in the same order.
            int cell = (y / kCell) * 4 + x / kCell;
            float dx = x % kCell - 15.5f, dy = y % kCell - 15.5f;
            // Rows are stepped by the pitch, since SDL may pad them beyond 128 * 4 bytes.
            uint8_t* p = px + y * s->pitch + x * 4;
            // The factors keep all colours within a byte up to cell 15, which gets 240, 80 and
            // 225.
            p[0] = static_cast<uint8_t>(60 + cell * 12);
            p[1] = static_cast<uint8_t>(200 - cell * 8);
            p[2] = static_cast<uint8_t>(cell * 15);
            p[3] = dx * dx + dy * dy < 15 * 15 ? 255 : 0;
        }
    auto tex = makeRef<Texture2D>();
    tex->initWithSurface(s);
    for (int i = 0; i < kFramesAtlas; ++i)
        frames.push_back(makeRef<SpriteFrame>(tex.get(), Rect((i % 4) * kCell, (i / 4) * kCell, kCell, kCell),
                                              false, Vec2{}, Size{}));
    return tex;
}

// Both sides draw from the same list of these, so they show the same sprites at the same places.
struct Placement {
    Vec2 pos;
    float rotation;
    int frame;
};

// Returns the mean milliseconds per frame after one untimed call. It runs at least five frames and
// at least 0.4 s: a 30 ms frame is repeated 14 times, a 200 ms frame five times.
double timeFrames(const std::function<void()>& frame) {
    frame(); // warm-up (uploads, allocations)
    int n = 0;
    auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    while (n < 5 || elapsed < 0.4) {
        frame();
        ++n;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return elapsed * 1000.0 / n;
}

void runCase(SdlRenderer& r, const char* backend, int count, const std::vector<RefPtr<SpriteFrame>>& frames,
             Texture2D* tex) {
    // The fixed seed gives the same placements for the same count on each backend, so their rows
    // can be compared.
    Random31 rnd(42);
    std::vector<Placement> place(count);
    for (auto& p : place)
        p = {{static_cast<float>(rnd.modulo(480)), static_cast<float>(rnd.modulo(800))},
             static_cast<float>(rnd.modulo(360)),
             rnd.modulo(kFramesAtlas)};

    // Ours: a scene with a batch node of sprites, visited every frame.
    Director::getInstance()->reset();
    RefPtr<Scene> scene = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex);
    scene->addChild(batch);
    for (const auto& p : place) {
        Sprite* s = Sprite::createWithSpriteFrame(frames[p.frame].get());
        s->setPosition(p.pos);
        s->setRotation(p.rotation);
        batch->addSprite(s);
    }
    // Lets go of the creation references before timing starts. The scene survives through its
    // RefPtr, and the batch and sprites through their parents.
    AutoreleasePool::instance().drain();
    int calls = 0;
    double ours = timeFrames([&] {
        r.beginFrame();
        r.clear({0, 0, 0, 255});
        scene->visit(r, Affine::identity());
        r.endFrame();
        calls = r.lastFrameStats().drawCalls;
    });

    // Raw: the same quads built by hand and sent in one SDL_RenderGeometry call.
    SDL_Renderer* sdl = r.sdlRenderer();
    // A texture of its own from the same surface, so the raw side samples the same pixels.
    // Blending is needed for the transparent corners around each disc.
    SDL_Texture* raw = SDL_CreateTextureFromSurface(sdl, tex->surface());
    SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(raw, SDL_ScaleModeLinear);
    std::vector<SDL_Vertex> v(count * 4);
    std::vector<int> idx(count * 6);
    // Placements are in a 480 x 800 space with y pointing up, while SDL's y points down. An output
    // 960 wide doubles x, and subtracting from h flips y.
    const float sx = r.outputWidth() / 480.0f, sy = r.outputHeight() / 800.0f,
                h = static_cast<float>(r.outputHeight());
    double rawMs = timeFrames([&] {
        // The corners are worked out anew in each frame, so the raw time includes the transforms
        // and not just the draw call.
        for (int i = 0; i < count; ++i) {
            const Placement& p = place[i];
            float rad = degToRad(p.rotation), c = std::cos(rad), s = std::sin(rad);
            // Frame 6 is column 2, row 1, so its corner in the texture is u 0.5, v 0.25; each
            // frame spans a quarter of the atlas.
            float u0 = (p.frame % 4) * 0.25f, v0 = (p.frame / 4) * 0.25f;
            const float cx[4] = {-16, 16, 16, -16}, cy[4] = {-16, -16, 16, 16};
            // The first two corners are the lower ones and take the larger v, because v grows
            // downward in the texture.
            const float uu[4] = {u0, u0 + 0.25f, u0 + 0.25f, u0}, vv[4] = {v0 + 0.25f, v0 + 0.25f, v0, v0};
            for (int k = 0; k < 4; ++k) {
                // Turns clockwise for positive angles with y up: at 90 degrees the corner offset
                // (16, 0) becomes (0, -16).
                float x = cx[k] * c + cy[k] * s + p.pos.x, y = -cx[k] * s + cy[k] * c + p.pos.y;
                v[i * 4 + k] = {{x * sx, h - y * sy}, {255, 255, 255, 255}, {uu[k], vv[k]}};
            }
            // Two triangles share the diagonal from corner 0 to corner 2. Sprite 2 gets indices 8,
            // 9, 10, 8, 10, 11.
            const int q[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k)
                idx[i * 6 + k] = i * 4 + q[k];
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, raw, v.data(), count * 4, idx.data(), count * 6);
        // SDL queues its drawing, so without the flush the work could fall outside the frame being
        // timed.
        SDL_RenderFlush(sdl);
        if (!r.isSoftware() || !r.outputWidth()) SDL_RenderPresent(sdl);
    });
    // The raw texture belongs to this function and has to go while its renderer still exists.
    SDL_DestroyTexture(raw);
    std::printf("%8d  %-18s %10.3f %10.3f %8.2f   (draw calls: %d)\n", count, backend, ours, rawMs,
                ours / rawMs, calls);
    scene.reset();
    Director::getInstance()->reset();
}

// Peak resident memory of one headless host run. Run before this program grows:
// the child's high-water mark includes what it inherited at fork.
void peakMemoryOfHost(const char* what, bool showcase) {
    std::string assets = SQUADLINE_ASSETS;
    // Cuts the last path component, so /x/build/assets leads to /x/build/squadline.
    std::string build = assets.substr(0, assets.rfind('/'));
    std::string host = build + "/squadline";
    if (access(host.c_str(), X_OK) != 0) {
        std::printf("peak RSS of the headless %s: %s not built\n", what, host.c_str());
        return;
    }
    // The process id keeps benches running at the same time out of each other's data.
    std::string data = "/tmp/bench_render_data_" + std::to_string(getpid());
    pid_t pid = fork();
    if (pid == 0) {
        // Silences the host so that its output doesn't mix with the results. If /dev/null can't be
        // opened, the host simply prints as usual.
        int devnull = ::open("/dev/null", 1);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // The last frame is captured, so it is drawn and the renderer's memory counts.
        std::string shot = data + "/last.png";
        if (showcase)
            execl(host.c_str(), host.c_str(), "--headless", "--showcase", "--frames", "300", "--data-dir",
                  data.c_str(), "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
        else
            execl(host.c_str(), host.c_str(), "--headless", "--frames", "300", "--data-dir", data.c_str(),
                  "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    auto start = std::chrono::steady_clock::now();
    // The check for a failed fork must come first, since wait4 with -1 would wait for any child.
    // wait4 reports the usage of this one child, so the second run's peak isn't mixed with the
    // first.
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0) {
        std::printf("peak RSS of the headless %s: could not run it\n", what);
        return;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An exit of -1 stands for a host ended by a signal. Linux gives ru_maxrss in KiB, hence the
    // division by 1024.
    std::printf(
        "headless %s, 300 frames: exit %d, %.2f s (%.2f ms/frame incl. start-up), peak RSS %.1f MiB\n", what,
        WIFEXITED(status) ? WEXITSTATUS(status) : -1, secs, secs * 1000 / 300, ru.ru_maxrss / 1024.0);
    std::string rm = "rm -rf '" + data + "'";
    if (std::system(rm.c_str()) != 0) std::printf("(could not remove %s)\n", data.c_str());
}

} // namespace

int main() {
    peakMemoryOfHost("showcase", true);
    peakMemoryOfHost("game (menus)", false);
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Texture2D> tex = makeAtlas(frames);
    std::printf("bench_render: 32 x 32 sprites from one atlas, 480 x 800 output\n");
    std::printf("%8s  %-18s %10s %10s %8s\n", "sprites", "backend", "ours ms", "raw ms", "ratio");
    {
        // The block destroys this renderer before SDL's video is started for the window.
        auto soft = SdlRenderer::createOffscreen(480, 800);
        if (soft)
            for (int n : {500, 2000, 10000})
                runCase(*soft, "software/offscreen", n, frames, tex.get());
    }
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
        // Either step can fail, and both leave def null, so the message below covers a missing
        // window as well as a missing renderer.
        std::unique_ptr<SdlRenderer> def = w ? SdlRenderer::createForWindow(w, false) : nullptr;
        if (def) {
            std::string name = std::string(def->backendName()) + "/window";
            for (int n : {500, 2000, 10000})
                runCase(*def, name.c_str(), n, frames, tex.get());
        } else {
            std::printf("no default renderer on this machine (%s)\n", SDL_GetError());
        }
        // The renderer has to go before the window it draws to, and both before SDL_Quit.
        def.reset();
        if (w) SDL_DestroyWindow(w);
        SDL_Quit();
    } else {
        std::printf("no display: default renderer skipped (%s)\n", SDL_GetError());
    }
    return 0;
}
