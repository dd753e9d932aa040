// Cost of rendering a label's texture: a panel title ("每日奖励", 28 points) and a
// line of body text, plain or bold with the title outline, at 1, 2 and 3 pixels per
// point (a window 1x, 2x, 3x the design size). Prints the time per render; a label
// renders only when its text, style or density changes, so this is what a panel
// pays once when it is built or the window is resized.

#include "engine/render/FontCache.h"
#include "engine/scene/Label.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace eng;

namespace {

const char* kTitle = "\xE6\xAF\x8F\xE6\x97\xA5\xE5\xA5\x96\xE5\x8A\xB1"; // "每日奖励"
const char* kLine = "\xE6\xAF\x8F\xE5\xA4\xA9\xE7\x99\xBB\xE5\xBD\x95\xE5\x8F\xAF\xE9\xA2\x86\xE5\x8F\x96"
                    "\xE4\xB8\x80\xE6\xAC\xA1\xE9\x87\x91\xE5\xB8\x81"; // "每天登录可领取一次金币"

void setUpFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    FontCache::instance().setDefaultFont(std::string(SQUADLINE_ASSETS) + "/fonts/wqy-microhei.ttc");
    FontCache::instance().setBoldFont(std::string(SQUADLINE_ASSETS) + "/fonts/NotoSansCJK-Bold.ttc", 2);
}

// args: density, title (1) or body line (0), bold outlined (1) or plain (0)
void BM_LabelRender(benchmark::State& state) {
    setUpFonts();
    const float density = static_cast<float>(state.range(0));
    const bool title = state.range(1) != 0;
    const bool styled = state.range(2) != 0;
    RefPtr<Label> label = makeRef<Label>();
    label->setFontSize(title ? 28 : 18);
    label->setBold(styled);
    label->setOutline(styled ? Label::kTitleOutline : 0);
    int flip = 0;
    for (auto _ : state) {
        // A different text each time, so every iteration renders.
        label->setString(std::string(title ? kTitle : kLine) + ((++flip & 1) ? "" : " "));
        benchmark::DoNotOptimize(label->getTexture(density));
    }
    state.counters["renders"] = label->getRenderCount();
}

BENCHMARK(BM_LabelRender)
    ->ArgNames({"density", "title", "bold_outlined"})
    ->ArgsProduct({{1, 2, 3}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
