#pragma once
// Compiles the art sources of one or more roots into the runtime tree: packs atlases
// (atlases/ and armatures/), copies armature files, rasterises pictures/. Incremental:
// each atlas and picture carries a stamp of its sources' contents.
#include <map>
#include <string>
#include <vector>

#include "tools/assetc/AtlasPlist.h"

namespace assetkit {

struct AtlasSource {
    std::string stem;                          // runtime path without extension: "plist/Bullet", "act/che"
    std::map<std::string, std::string> frames; // "Bullet2_1.png" -> source svg path
    std::string sheet;                         // the shared texture it is packed into, or ""
};

// Atlases drawn together share one texture, so consecutive draws of their frames
// are one batch. Each member keeps its own .plist (its frames only, placed in the
// shared texture) and its own texture name, a link to the shared file.
// Listed in <root>/sheets.txt, one line each: "plist/BattleSheet: plist/Enemy act/Enemy*".
struct SheetSource {
    std::string stem;             // the shared texture, without ".png"
    std::vector<size_t> members;  // indices into SourceSet::atlases, in atlas order
};

struct PictureSource {
    std::string target; // runtime path: "Pic/Map1.jpg"
    std::string svg;
};

struct CopySource {
    std::string target; // runtime path: "act/che.ExportJson"
    std::string file;
};

struct SourceSet {
    std::vector<AtlasSource> atlases;
    std::vector<PictureSource> pictures;
    std::vector<CopySource> copies;
    std::vector<SheetSource> sheets;
    int warnings = 0;
};

struct CompileOptions {
    std::vector<std::string> roots; // earlier roots win over later ones
    std::string outDir;
    std::string stampDir;
    unsigned jobs = 0;
    int padding = 2;
    int maxSide = 4096;
    bool force = false;
};

struct CompileReport {
    int atlasesBuilt = 0;
    int atlasesUpToDate = 0;
    int picturesBuilt = 0;
    int picturesUpToDate = 0;
    int copied = 0;
    int errors = 0;
    int warnings = 0;
};

class AssetCompiler {
public:
    // Collects the sources of every root (missing roots are fine).
    static SourceSet discover(const std::vector<std::string>& roots);
    static CompileReport compile(const CompileOptions& options);

    // Rasterises, trims and packs one atlas into <out>/<stem>.png + .plist. Frames
    // that fail to rasterise are left out and counted in errors.
    static bool buildAtlas(const AtlasSource& src, const std::string& outDir, int padding, int maxSide,
                           int& errors, AtlasData* result = nullptr);
    // Packs the member atlases into <out>/<sheet>.png and writes each member's .plist
    // and its texture name as a link to that file.
    static bool buildSheet(const SheetSource& sheet, const std::vector<AtlasSource>& atlases,
                           const std::string& outDir, int padding, int maxSide, int& errors);
    static bool buildPicture(const PictureSource& src, const std::string& outDir);
    // Copies src over dst when dst is missing or differs in size or time; true on success.
    static bool copyIfChanged(const std::string& src, const std::string& dst, bool& copied);
    // Mirrors every file below srcDir into dstDir (nothing is deleted).
    static bool syncTree(const std::string& srcDir, const std::string& dstDir, int& copied);
};

} // namespace assetkit
