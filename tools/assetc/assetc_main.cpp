// assetc: the asset compiler.
//   assetc sync SRC DST                      mirror SRC into DST (changed files only)
//   assetc build --root DIR [--root DIR...] --out DIR --stamps DIR [--jobs N] [--strict] [--force]
// Without --strict, sources that fail to compile are reported and left out, so a
// half-drawn art tree does not stop the build; the validator then names what is missing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "tools/assetc/AssetCompiler.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: assetc sync SRC DST\n"
                         "       assetc build --root DIR [--root DIR ...] --out DIR --stamps DIR [--jobs N] "
                         "[--strict] [--force]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "sync") {
        if (argc != 4) return usage();
        int copied = 0;
        bool ok = assetkit::AssetCompiler::syncTree(argv[2], argv[3], copied);
        if (copied > 0) std::printf("assetc: copied %d file(s) into %s\n", copied, argv[3]);
        return ok ? 0 : 1;
    }
    if (cmd != "build") return usage();
    assetkit::CompileOptions opt;
    bool strict = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--root" && (v = next()))
            opt.roots.push_back(v);
        else if (a == "--out" && (v = next()))
            opt.outDir = v;
        else if (a == "--stamps" && (v = next()))
            opt.stampDir = v;
        else if (a == "--jobs" && (v = next()))
            opt.jobs = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        else if (a == "--strict")
            strict = true;
        else if (a == "--force")
            opt.force = true;
        else
            return usage();
    }
    if (opt.roots.empty() || opt.outDir.empty() || opt.stampDir.empty()) return usage();
    auto t0 = std::chrono::steady_clock::now();
    assetkit::CompileReport r = assetkit::AssetCompiler::compile(opt);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "assetc: atlases %d built, %d up to date; pictures %d built, %d up to date; %d file(s) copied; "
        "%.2f s\n",
        r.atlasesBuilt, r.atlasesUpToDate, r.picturesBuilt, r.picturesUpToDate, r.copied, secs);
    if (r.errors > 0) {
        if (strict) {
            eng::LogError("assetc: %d source(s) failed to compile", r.errors);
            return 1;
        }
        eng::LogWarning("assetc: %d source(s) failed to compile (left out)", r.errors);
    }
    return 0;
}
