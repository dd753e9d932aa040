// asset_validate: checks the runtime asset tree against tools/manifest/.
//   asset_validate --assets DIR --manifest DIR|FILE [--strict]
// Without --strict, missing items are warnings (the art is still being drawn); with it
// any missing or broken item fails.
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "tools/validate/Manifest.h"
#include "tools/validate/Validator.h"

int main(int argc, char** argv) {
    std::string assets, manifestPath;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (a == "--manifest" && i + 1 < argc)
            manifestPath = argv[++i];
        else if (a == "--strict")
            strict = true;
        else {
            std::fprintf(stderr, "usage: asset_validate --assets DIR --manifest DIR|FILE [--strict]\n");
            return 2;
        }
    }
    if (assets.empty() || manifestPath.empty()) {
        std::fprintf(stderr, "usage: asset_validate --assets DIR --manifest DIR|FILE [--strict]\n");
        return 2;
    }
    assetkit::Manifest manifest;
    if (!manifest.load(manifestPath)) return 1; // a broken manifest is always an error
    assetkit::Validator validator(assets);
    assetkit::ValidationReport r = validator.run(manifest);
    for (const std::string& p : r.problems) {
        if (strict)
            eng::LogError("%s", p.c_str());
        else
            eng::LogWarning("%s", p.c_str());
    }
    for (const std::string& n : r.notes)
        eng::LogWarning("%s", n.c_str());
    std::printf("asset_validate: %d item(s) checked, %zu missing or broken\n", r.checked, r.problems.size());
    return strict && !r.ok() ? 1 : 0;
}
