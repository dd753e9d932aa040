// contact_sheet: renders review sheets of every atlas and armature of a runtime tree.
//   contact_sheet --assets DIR --out DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tools/assetc/ContactSheet.h"
#include "tools/assetc/Parallel.h"

namespace fs = std::filesystem;

namespace {

// Particle plists sit next to atlases in Particle/; only atlases have frames.
bool isAtlas(const fs::path& p) {
    // Looks only at the first 4096 bytes. A shorter file leaves the rest of head as NULs, and one
    // that does not open leaves it all NUL, so the search finds nothing.
    std::ifstream f(p, std::ios::binary);
    std::string head(4096, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    return head.find("<key>frames</key>") != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    std::string assets, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--assets")
            assets = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
    }
    if (assets.empty() || out.empty()) {
        std::fprintf(stderr, "usage: contact_sheet --assets DIR --out DIR\n");
        return 2;
    }
    // An empty json marks an atlas sheet. json and plist are relative to the assets directory,
    // while png already includes the output directory.
    struct Job {
        std::string json, plist, png;
    };
    std::vector<Job> jobs;
    std::error_code ec;
    for (const char* folder : {"plist", "act", "Particle"}) {
        // A missing folder sets ec and skips the loop, so a tree with just some of the three still
        // gets its sheets.
        for (auto it = fs::directory_iterator(fs::path(assets) / folder, ec);
             !ec && it != fs::directory_iterator(); it.increment(ec)) {
            fs::path p = it->path();
            std::string rel = std::string(folder) + "/" + p.filename().string();
            if (p.extension() == ".plist" && fs::exists(fs::path(p).replace_extension(".png")) &&
                isAtlas(p)) {
                // The folder is part of the name, so plist/a.plist and act/a.plist give
                // atlas_plist_a.png and atlas_act_a.png instead of one overwriting the other.
                jobs.push_back(
                    {"", rel,
                     (fs::path(out) / ("atlas_" + std::string(folder) + "_" + p.stem().string() + ".png"))
                         .string()});
            } else if (p.extension() == ".ExportJson") {
                // Decorations keep their atlas under the stem with a 0: yeshu.ExportJson -> yeshu0.plist.
                std::string plist = std::string(folder) + "/" + p.stem().string() + ".plist";
                if (!fs::exists(fs::path(assets) / plist))
                    plist = std::string(folder) + "/" + p.stem().string() + "0.plist";
                jobs.push_back(
                    {rel, plist,
                     (fs::path(out) / ("armature_" + std::string(folder) + "_" + p.stem().string() + ".png"))
                         .string()});
            }
        }
        ec.clear();
    }
    // Directory order is unspecified; sorting gives the same job order for the same tree.
    std::sort(jobs.begin(), jobs.end(), [](auto& a, auto& b) { return a.png < b.png; });
    // One char per job and not vector<bool>: workers write neighbouring elements at the same time,
    // and vector<bool> packs several into one shared word.
    std::vector<char> ok(jobs.size(), 0);
    assetkit::ParallelFor(jobs.size(), 0, [&](size_t i) {
        const Job& j = jobs[i];
        ok[i] = j.json.empty() ? assetkit::ContactSheet::atlasSheet(assets, j.plist, j.png)
                               : assetkit::ContactSheet::armatureSheet(assets, j.json, j.plist, j.png);
    });
    // ParallelFor has joined its threads by now, so the results are complete.
    int failed = static_cast<int>(std::count(ok.begin(), ok.end(), 0));
    std::printf("contact_sheet: %zu sheet(s) in %s, %d failed\n", jobs.size() - failed, out.c_str(), failed);
    return 0;
}
