/*
 * Turns source folders of SVG art into packed textures, plists and pictures. The source roots are
 * first scanned into one set of atlases, sheets, pictures and copies, where the earliest root to
 * supply a name wins. The build then works through that set in parallel, hashing the inputs of a
 * texture and skipping it when the stamp of its last build holds the same hash and the checked
 * outputs are in place. Packing comes after rasterising and trimming, and the same layout serves a
 * 1x and a 2x texture. Scanning must finish before building, because sheets refer to atlases by
 * position. Plain copies and the removal of stale outputs come last, on one thread.
 */
#include "tools/assetc/AssetCompiler.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <set>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "tools/assetc/ContentHash.h"
#include "tools/assetc/MaxRectsPacker.h"
#include "tools/assetc/Parallel.h"
#include "tools/assetc/SvgRaster.h"

namespace fs = std::filesystem;

namespace assetkit {

namespace {

// Bump when the output of the packer or rasteriser changes for the same sources.
const char* const kCompilerVersion = "assetc-6";

// Compares the last extension only, dot included and case-sensitive: "bg.png.svg" counts as
// ".svg", while "bg.SVG" does not.
bool hasExt(const fs::path& p, const char* ext) {
    return p.extension() == ext;
}

// Directory iteration has no defined order, so the paths are sorted to make the choice between
// duplicates repeatable. A missing or unreadable folder yields an empty list rather than an error,
// which lets a root leave out the subfolders it does not use.
std::vector<fs::path> sortedEntries(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// Looks at direct entries only. The scan uses this to tell an armature folder, which holds files,
// from a folder that merely groups armatures.
bool dirHasFiles(const fs::path& dir) {
    for (const fs::path& p : sortedEntries(dir))
        if (fs::is_regular_file(p)) return true;
    return false;
}

// Merges one folder into the atlas called stem, creating it on first sight. Several roots can feed
// the same atlas: a frame name already present keeps its earlier source, and new names are added.
// An empty copyDir means that ExportJson files in the folder are passed over.
void addAtlasFolder(SourceSet& set, std::map<std::string, size_t>& index, const std::string& stem,
                    const fs::path& dir, const fs::path& copyDir) {
    // The current size is the position the new atlas is about to take. If the stem is already
    // known, emplace changes nothing and returns the stored position.
    auto [it, fresh] = index.emplace(stem, set.atlases.size());
    if (fresh) set.atlases.push_back(AtlasSource{stem, {}, {}});
    AtlasSource& atlas = set.atlases[it->second];
    for (const fs::path& p : sortedEntries(dir)) {
        if (!fs::is_regular_file(p)) continue;
        if (hasExt(p, ".svg")) {
            // Frames are named as PNGs although the source is an SVG: "hero.svg" becomes
            // "hero.png".
            std::string frame = p.stem().string() + ".png";
            auto [fit, added] = atlas.frames.emplace(frame, p.string());
            if (!added) {
                eng::LogWarning("%s: frame %s already comes from %s; this copy is ignored",
                                p.string().c_str(), frame.c_str(), fit->second.c_str());
                ++set.warnings;
            }
        } else if (hasExt(p, ".ExportJson") && !copyDir.empty()) {
            std::string target = (copyDir / p.filename()).generic_string();
            // Copies are matched by target path across all folders scanned so far, so two armature
            // folders that hold a file of the same name also collide when they share a copyDir.
            bool dup = std::any_of(set.copies.begin(), set.copies.end(),
                                   [&](const CopySource& c) { return c.target == target; });
            if (dup) {
                eng::LogWarning("%s: %s already has a source; this copy is ignored", p.string().c_str(),
                                target.c_str());
                ++set.warnings;
            } else {
                set.copies.push_back(CopySource{target, p.string()});
            }
        }
    }
}

// One frame between rasterising and packing. The svg path is kept so that the 2x pass can render
// the source again; bounds is the trimmed area in 1x source pixels, and srcW and srcH are the size
// before trimming.
struct Piece {
    std::string name;
    std::string svg;
    Image trimmed;
    PixelRect bounds;
    int srcW = 0, srcH = 0;
};

// Rasterises and trims one frame; false (logged by the rasteriser) when it fails.
bool rasterise(const std::string& name, const std::string& svg, Piece& p) {
    Image full;
    if (!SvgRaster::render(svg, full)) return false;
    p.name = name;
    p.svg = svg;
    p.bounds = full.opaqueBounds();
    p.trimmed = full.crop(p.bounds);
    p.srcW = full.width();
    p.srcH = full.height();
    return true;
}

// "plist/Bullet.png" -> "plist/Bullet@2x.png".
std::string HdName(const std::string& file) {
    const size_t dot = file.rfind('.');
    const size_t slash = file.find_last_of('/');
    // A dot that belongs to a folder name is not an extension: "a.b/hero" has its last dot before
    // the slash and becomes "a.b/hero@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

// The same texture at twice the pixels, every frame rasterised again at 2x into
// twice its place: a screen that draws two pixels a point loads it instead of the
// 1x one, through the same plist (its coordinates, read as fractions, still fit).
bool writeHd(const std::vector<const Piece*>& pieces, const std::vector<PixelRect>& placed, int w, int h,
             const std::string& path) {
    // Expects pieces[i] and placed[i] to describe the same frame, with placed in 1x pixels.
    Image texture(2 * w, 2 * h);
    std::vector<Image> frames(pieces.size());
    // Worker threads write neighbouring elements at the same time. A vector of bool packs its
    // elements into shared bits, where such writes would race; separate chars do not.
    std::vector<char> good(pieces.size(), 0);
    ParallelFor(pieces.size(), 0, [&](size_t i) { good[i] = SvgRaster::render(pieces[i]->svg, frames[i], 2); });
    // Blitting runs on one thread after the parallel rendering, since the frames share one
    // texture. A single failed frame abandons the texture before anything is saved.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!good[i]) return false;
        // The crop doubles the 1x bounds instead of measuring the 2x image again, whose opaque
        // edge could differ by a pixel and no longer fit its place. Bounds {3, 5, 10, 8} placed at
        // (12, 20) crop {6, 10, 20, 16} and land at (24, 40).
        const PixelRect& b = pieces[i]->bounds;
        texture.blitExtruded(frames[i].crop({2 * b.x, 2 * b.y, 2 * b.w, 2 * b.h}), 2 * placed[i].x, 2 * placed[i].y,
                             2);
    }
    return texture.savePng(path);
}

// Records both where the trimmed frame lies in the texture and where it lay in the untrimmed
// source, so the transparent margin can be restored when drawing.
AtlasFrame frameOf(const Piece& p, const PixelRect& placed) {
    AtlasFrame f;
    f.name = p.name;
    f.frame = placed;
    f.sourceColor = p.bounds;
    f.sourceW = p.srcW;
    f.sourceH = p.srcH;
    return f;
}

// Carriage returns count as blanks, so a list with Windows line ends reads the same. A string of
// blanks alone gives an empty result.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The stem is joined to the output folder, so a leading slash, a ".." or a backslash is refused to
// keep the path from leading elsewhere. The test is on plain text: "a..b" is refused as well.
bool safeStem(const std::string& stem) {
    return !stem.empty() && stem[0] != '/' && stem.find("..") == std::string::npos &&
           stem.find('\\') == std::string::npos;
}

// <root>/sheets.txt: "<sheet stem>: <atlas stem or pattern> ...", "#" starts a comment.
// Every atlas joins the first sheet that names it; an earlier root's sheet wins.
void readSheets(SourceSet& set, const fs::path& root, std::map<std::string, std::vector<std::string>>& patterns,
                std::vector<std::string>& order) {
    // The list is optional, and a root without one adds nothing. The patterns and order are shared
    // between calls, which is how a sheet from an earlier root blocks a later one of the same
    // name.
    const fs::path list = root / "sheets.txt";
    std::ifstream in(list);
    if (!in) return;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Without a "#", find returns npos and substr keeps the whole line.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        size_t colon = line.find(':');
        // A line without a colon gets an empty stem, which the next check rejects. That matters
        // further down, where colon + 1 is used as a position and needs a real colon.
        std::string stem = colon == std::string::npos ? "" : trim(line.substr(0, colon));
        if (!safeStem(stem)) {
            eng::LogWarning("%s:%d: expected \"<sheet stem>: <atlas> ...\"; line ignored", list.string().c_str(), n);
            ++set.warnings;
            continue;
        }
        if (patterns.count(stem)) {
            eng::LogWarning("%s:%d: sheet %s is already listed; this line is ignored", list.string().c_str(), n,
                            stem.c_str());
            ++set.warnings;
            continue;
        }
        std::istringstream words(line.substr(colon + 1));
        // The entry is created even when no atlas follows the colon. Such a sheet matches nothing
        // and gets its warning when the sheets are resolved.
        std::vector<std::string>& pats = patterns[stem];
        for (std::string w; words >> w;)
            pats.push_back(w);
        // The map sorts by name and loses the order of the lists, but that order decides which
        // sheet claims an atlas first, so it is kept separately.
        order.push_back(stem);
    }
}

// Assigns atlases to sheets in listed order, storing members as positions in set.atlases. That
// vector must not be reordered or shortened afterwards.
void resolveSheets(SourceSet& set, const std::map<std::string, std::vector<std::string>>& patterns,
                   const std::vector<std::string>& order) {
    for (const std::string& stem : order) {
        // A sheet writes <stem>.png, the same file an atlas or PNG picture of that name would
        // write. A picture named <stem>.jpg does not clash.
        bool clash = std::any_of(set.atlases.begin(), set.atlases.end(),
                                 [&](const AtlasSource& a) { return a.stem == stem; }) ||
                     std::any_of(set.pictures.begin(), set.pictures.end(),
                                 [&](const PictureSource& p) { return p.target == stem + ".png"; });
        if (clash) {
            eng::LogWarning("sheet %s: an atlas or picture already has that name; sheet ignored", stem.c_str());
            ++set.warnings;
            continue;
        }
        SheetSource sheet{stem, {}};
        for (size_t i = 0; i < set.atlases.size(); ++i) {
            AtlasSource& a = set.atlases[i];
            // An earlier sheet has already claimed this atlas, so a broad pattern later in the
            // list picks up only what is left.
            if (!a.sheet.empty()) continue;
            for (const std::string& pat : patterns.at(stem))
                if (fnmatch(pat.c_str(), a.stem.c_str(), FNM_PATHNAME) == 0) {
                    a.sheet = stem;
                    sheet.members.push_back(i);
                    break;
                }
        }
        if (sheet.members.empty()) {
            eng::LogWarning("sheet %s: no atlas matches its list; nothing packed", stem.c_str());
            ++set.warnings;
            continue;
        }
        set.sheets.push_back(std::move(sheet));
    }
}

} // namespace

// Scans the roots in the order given, which is also their priority. Problems with single files are
// logged and counted in set.warnings, and the scan goes on.
SourceSet AssetCompiler::discover(const std::vector<std::string>& roots) {
    SourceSet set;
    std::map<std::string, size_t> atlasIndex;
    std::map<std::string, size_t> pictureIndex;
    for (const std::string& rootName : roots) {
        fs::path root(rootName);
        for (const fs::path& d : sortedEntries(root / "atlases"))
            if (fs::is_directory(d)) addAtlasFolder(set, atlasIndex, "plist/" + d.filename().string(), d, {});
        // armatures/<stem>/ -> act/<stem>.*; armatures/<folder>/<stem>/ -> <folder>/<stem>.*
        for (const fs::path& d : sortedEntries(root / "armatures")) {
            if (!fs::is_directory(d)) continue;
            // Files directly inside make this folder an armature of its own, and its subfolders
            // are then not visited. Otherwise it is a group, whose name replaces "act" in both the
            // atlas stems and the copy targets.
            if (dirHasFiles(d)) {
                addAtlasFolder(set, atlasIndex, "act/" + d.filename().string(), d, "act");
                continue;
            }
            for (const fs::path& sub : sortedEntries(d))
                if (fs::is_directory(sub))
                    addAtlasFolder(set, atlasIndex, d.filename().string() + "/" + sub.filename().string(),
                                   sub, d.filename());
        }
        fs::path pics = root / "pictures";
        std::error_code ec;
        if (fs::is_directory(pics)) {
            std::vector<fs::path> files;
            for (auto it = fs::recursive_directory_iterator(pics, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file() && hasExt(it->path(), ".svg")) files.push_back(it->path());
            std::sort(files.begin(), files.end());
            for (const fs::path& p : files) {
                fs::path rel = fs::relative(p, pics);
                // Dropping only ".svg" leaves the output name with its real extension:
                // "ui/bg.png.svg" becomes "ui/bg.png".
                std::string target = rel.parent_path().empty()
                                         ? rel.stem().string()
                                         : (rel.parent_path() / rel.stem()).generic_string();
                // The remaining extension later selects the PNG or JPEG writer, so a plain
                // "bg.svg", which leaves just "bg", cannot be built.
                fs::path t(target);
                if (t.extension() != ".png" && t.extension() != ".jpg") {
                    eng::LogWarning("%s: a picture source is named <file>.png.svg or <file>.jpg.svg; ignored",
                                    p.string().c_str());
                    ++set.warnings;
                    continue;
                }
                auto [it, fresh] = pictureIndex.emplace(target, set.pictures.size());
                if (!fresh) {
                    eng::LogWarning("%s: %s already comes from %s; this copy is ignored", p.string().c_str(),
                                    target.c_str(), set.pictures[it->second].svg.c_str());
                    ++set.warnings;
                    continue;
                }
                set.pictures.push_back(PictureSource{target, p.string()});
            }
        }
    }
    // Folders without a single frame make no atlas.
    set.atlases.erase(std::remove_if(set.atlases.begin(), set.atlases.end(),
                                     [](const AtlasSource& a) { return a.frames.empty(); }),
                      set.atlases.end());
    std::map<std::string, std::vector<std::string>> patterns;
    std::vector<std::string> order;
    for (const std::string& rootName : roots)
        readSheets(set, fs::path(rootName), patterns, order);
    // This has to follow the removal of empty atlases above: erasing shifts positions, and sheet
    // members are stored as positions.
    resolveSheets(set, patterns, order);
    return set;
}

// A frame that fails to rasterise adds to errors and is left out, while the others are still
// packed, so true with errors above zero means a partial atlas. False means that the build of this
// atlas stopped early.
bool AssetCompiler::buildAtlas(const AtlasSource& src, const std::string& outDir, int padding, int maxSide,
                               int& errors, AtlasData* result) {
    std::vector<Piece> pieces;
    for (auto& [name, svg] : src.frames) {
        Piece p;
        if (!rasterise(name, svg, p)) {
            ++errors;
            continue;
        }
        pieces.push_back(std::move(p));
    }
    if (pieces.empty()) {
        eng::LogError("%s: no frame could be rasterised", src.stem.c_str());
        return false;
    }
    std::vector<PixelRect> sizes;
    for (const Piece& p : pieces)
        sizes.push_back(PixelRect{0, 0, p.bounds.w, p.bounds.h});
    MaxRectsPacker::Result packed = MaxRectsPacker::pack(sizes, padding, maxSide);
    if (!packed.ok) {
        eng::LogError("%s: %zu frames do not fit in a %dx%d texture", src.stem.c_str(), pieces.size(),
                      maxSide, maxSide);
        return false;
    }
    Image texture(packed.width, packed.height);
    AtlasData atlas;
    fs::path stem(src.stem);
    // The plist sits beside its texture, so it names the file without a folder: stem
    // "plist/Bullet" gives "Bullet.png".
    atlas.textureFileName = stem.filename().string() + ".png";
    atlas.width = packed.width;
    atlas.height = packed.height;
    // Relies on the packer returning places in the order of the sizes it was given, so that index
    // i means the same frame in both lists.
    for (size_t i = 0; i < pieces.size(); ++i) {
        texture.blitExtruded(pieces[i].trimmed, packed.placed[i].x, packed.placed[i].y);
        atlas.frames.push_back(frameOf(pieces[i], packed.placed[i]));
    }
    fs::path base = fs::path(outDir) / stem;
    std::error_code ec;
    fs::create_directories(base.parent_path(), ec);
    // Textures first: a plist never names a texture that is not there yet.
    if (!texture.savePng(base.string() + ".png")) return false;
    std::vector<const Piece*> all;
    for (const Piece& p : pieces)
        all.push_back(&p);
    if (!writeHd(all, packed.placed, packed.width, packed.height, HdName(base.string() + ".png"))) return false;
    if (!AtlasPlist::writeFile(base.string() + ".plist", atlas)) return false;
    // The data is moved out only after the plist has been written, as atlas is empty or
    // unspecified from here on.
    if (result) *result = std::move(atlas);
    return true;
}

// Packs the frames of several atlases into one texture, yet gives each member that still has
// frames its own plist, so members can be loaded by their usual names. As with a single atlas,
// failed frames are counted in errors and left out.
bool AssetCompiler::buildSheet(const SheetSource& sheet, const std::vector<AtlasSource>& atlases,
                               const std::string& outDir, int padding, int maxSide, int& errors) {
    // The pointers refer to entries inside the atlases, which are const here and outlive the jobs.
    // The member number is a position in sheet.members, not in atlases.
    struct Job {
        size_t member;
        const std::string* name;
        const std::string* svg;
    };
    std::vector<Job> jobs;
    for (size_t m = 0; m < sheet.members.size(); ++m)
        for (auto& [name, svg] : atlases[sheet.members[m]].frames)
            jobs.push_back(Job{m, &name, &svg});
    // The frames of every member at once: one sheet is most of the battle's art.
    std::vector<Piece> pieces(jobs.size());
    std::vector<char> good(jobs.size(), 0);
    ParallelFor(jobs.size(), 0, [&](size_t i) { good[i] = rasterise(*jobs[i].name, *jobs[i].svg, pieces[i]); });
    // Holds the job numbers of the frames that succeeded, because places are numbered without the
    // failed ones. If job 1 of 0..3 fails, kept is {0, 2, 3} and placed[1] belongs to pieces[2].
    std::vector<size_t> kept;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (good[i])
            kept.push_back(i);
        else
            ++errors;
    }
    if (kept.empty()) {
        eng::LogError("%s: no frame could be rasterised", sheet.stem.c_str());
        return false;
    }
    std::vector<PixelRect> sizes;
    for (size_t i : kept)
        sizes.push_back(PixelRect{0, 0, pieces[i].bounds.w, pieces[i].bounds.h});
    MaxRectsPacker::Result packed = MaxRectsPacker::packCompact(sizes, padding, maxSide);
    if (!packed.ok) {
        eng::LogError("%s: %zu frames do not fit in a %dx%d texture", sheet.stem.c_str(), sizes.size(), maxSide,
                      maxSide);
        return false;
    }
    Image texture(packed.width, packed.height);
    std::vector<AtlasData> member(sheet.members.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const Piece& p = pieces[kept[k]];
        texture.blitExtruded(p.trimmed, packed.placed[k].x, packed.placed[k].y);
        member[jobs[kept[k]].member].frames.push_back(frameOf(p, packed.placed[k]));
    }
    const fs::path sheetPng = fs::path(outDir) / (sheet.stem + ".png");
    std::error_code ec;
    fs::create_directories(sheetPng.parent_path(), ec);
    if (!texture.savePng(sheetPng.string())) return false;
    // The 2x pass pairs pieces and places by index, so it needs the same filtered list that was
    // packed.
    std::vector<const Piece*> keptPieces;
    for (size_t i : kept)
        keptPieces.push_back(&pieces[i]);
    const fs::path sheetHd = HdName(sheetPng.string());
    if (!writeHd(keptPieces, packed.placed, packed.width, packed.height, sheetHd.string())) return false;
    bool ok = true;
    for (size_t m = 0; m < sheet.members.size(); ++m) {
        const fs::path base = fs::path(outDir) / atlases[sheet.members[m]].stem;
        // A member that lost all its frames makes the result false, but the remaining members are
        // still linked and written.
        if (member[m].frames.empty()) {
            eng::LogError("%s: no frame could be rasterised", atlases[sheet.members[m]].stem.c_str());
            ok = false;
            continue;
        }
        member[m].textureFileName = base.filename().string() + ".png";
        // Frame coordinates are relative to the shared texture, so the plist carries the size of
        // the sheet.
        member[m].width = packed.width;
        member[m].height = packed.height;
        // The member's texture name leads to the sheet, so every name loads one texture.
        bool linked = true;
        for (const auto& [png, to] : {std::pair<fs::path, fs::path>{base.string() + ".png", sheetPng},
                                      std::pair<fs::path, fs::path>{HdName(base.string() + ".png"), sheetHd}}) {
            fs::create_directories(png.parent_path(), ec);
            // Creating a symlink fails when the name exists, so a link or texture from an earlier
            // build is removed first. An absent file is no error, and ec is set anew by the next
            // call.
            fs::remove(png, ec);
            // The link is relative, so it survives moving the whole output folder. For a sheet
            // "sheets/battle", "plist/Bullet.png" points to "../sheets/battle.png".
            fs::create_symlink(to.lexically_relative(png.parent_path()), png, ec);
            if (ec) {
                eng::LogError("cannot link %s to %s: %s", png.string().c_str(), to.string().c_str(),
                              ec.message().c_str());
                linked = false;
            }
        }
        // No plist is written for a member whose texture names could not both be linked.
        if (!linked) {
            ok = false;
            continue;
        }
        if (!AtlasPlist::writeFile(base.string() + ".plist", member[m])) ok = false;
    }
    return ok;
}

// False may leave the 1x file behind when only the 2x step failed. The caller then writes no
// stamp.
bool AssetCompiler::buildPicture(const PictureSource& src, const std::string& outDir) {
    const fs::path out = fs::path(outDir) / src.target;
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    // At 1x under its own name, and at 2x beside it for high-density screens.
    for (int scale : {1, 2}) {
        Image img;
        if (!SvgRaster::render(src.svg, img, scale)) return false;
        const std::string name = scale == 1 ? out.string() : HdName(out.string());
        if (!(out.extension() == ".jpg" ? img.saveJpeg(name, 90) : img.savePng(name))) return false;
    }
    return true;
}

// A file counts as unchanged when its size and modification time match; the contents are not
// compared. True with copied left false means that there was nothing to do.
bool AssetCompiler::copyIfChanged(const std::string& src, const std::string& dst, bool& copied) {
    copied = false;
    std::error_code ec;
    auto srcTime = fs::last_write_time(src, ec);
    if (ec) {
        eng::LogError("cannot read %s", src.c_str());
        return false;
    }
    auto srcSize = fs::file_size(src, ec);
    std::error_code e2, e3;
    if (fs::exists(dst, e2) && fs::file_size(dst, e2) == srcSize && fs::last_write_time(dst, e3) == srcTime &&
        !e2 && !e3)
        return true;
    fs::create_directories(fs::path(dst).parent_path(), ec);
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        eng::LogError("cannot copy %s to %s: %s", src.c_str(), dst.c_str(), ec.message().c_str());
        return false;
    }
    // The copy takes over the source's time. Without this the times would differ on the next run
    // and the file would be copied again.
    fs::last_write_time(dst, srcTime, ec);
    copied = true;
    return true;
}

// Copies changed files but deletes nothing in dstDir. A missing source folder is a success with
// zero copies, and one failed file makes the result false without stopping the walk.
bool AssetCompiler::syncTree(const std::string& srcDir, const std::string& dstDir, int& copied) {
    copied = 0;
    std::error_code ec;
    if (!fs::is_directory(srcDir)) return true;
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(srcDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        fs::path rel = fs::relative(it->path(), srcDir);
        // Only a README.md at the top of the tree is skipped; one in a subfolder is copied.
        if (rel.filename() == "README.md" && rel.parent_path().empty()) continue; // notes for authors only
        bool did = false;
        if (!copyIfChanged(it->path().string(), (fs::path(dstDir) / rel).string(), did)) ok = false;
        if (did) ++copied;
    }
    if (ec) {
        eng::LogError("cannot walk %s: %s", srcDir.c_str(), ec.message().c_str());
        return false;
    }
    return ok;
}

// Failures are counted in the report rather than ending the run, so one broken source does not
// hold back the others.
CompileReport AssetCompiler::compile(const CompileOptions& options) {
    CompileReport report;
    SourceSet set = discover(options.roots);
    report.warnings = set.warnings;
    std::error_code ec;
    fs::create_directories(options.stampDir, ec);
    // Guards the report, which the worker threads share. It is held for counting and stamp
    // writing, not while rasterising, which would otherwise run one item at a time.
    std::mutex mu;

    // Stamps lie flat in one folder, so slashes become underscores, and the kind keeps an atlas
    // and a picture of one name apart: "atlas" with "plist/Bullet" gives
    // "atlas_plist_Bullet.stamp".
    auto stampPath = [&](const std::string& kind, const std::string& name) {
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '_');
        return (fs::path(options.stampDir) / (kind + "_" + flat + ".stamp")).string();
    };

    // Sheets, atlases and pictures form one work list so the threads stay busy to the
    // end; sheets and atlases first, since they take longest.
    std::vector<size_t> own; // atlases with a texture of their own
    for (size_t i = 0; i < set.atlases.size(); ++i)
        if (set.atlases[i].sheet.empty()) own.push_back(i);
    // One index covers three ranges. With 2 sheets, 3 own atlases and 4 pictures, total is 9: 0 to
    // 1 are sheets, 2 to 4 atlases and 5 to 8 pictures.
    const size_t nSheets = set.sheets.size(), nAtlases = nSheets + own.size();
    size_t total = nAtlases + set.pictures.size();
    // A sheet or atlas just built is counted; a partly failed one is rebuilt next time,
    // once its sources are mended.
    auto builtAtlas = [&](bool ok, int errors, const std::string& stamp, const ContentHash& h) {
        std::lock_guard<std::mutex> l(mu);
        report.errors += errors + (ok ? 0 : 1);
        if (ok) {
            ++report.atlasesBuilt;
            // "incomplete" can never equal a hex digest, so the next run builds this item again
            // even if its sources have not changed. A failed build writes no stamp here.
            ContentHash::writeStamp(stamp, errors == 0 ? h.hex() : "incomplete");
        }
    };
    ParallelFor(total, options.jobs, [&](size_t i) {
        ContentHash h;
        // Part of every hash, so raising the version makes all existing stamps out of date.
        h.add(kCompilerVersion);
        std::string stamp, outMain;
        if (i < nSheets) {
            const SheetSource& sh = set.sheets[i];
            h.add(std::to_string(options.padding) + "/" + std::to_string(options.maxSide) + "/" + sh.stem);
            bool outputs = fs::exists(fs::path(options.outDir) / (sh.stem + ".png"));
            for (size_t m : sh.members) {
                const AtlasSource& a = set.atlases[m];
                h.add(a.stem);
                for (auto& [name, svg] : a.frames) {
                    h.add(name);
                    h.addFile(svg);
                }
                const fs::path base = fs::path(options.outDir) / a.stem;
                // Member textures must be links. An atlas that left the sheet, was built alone and
                // then came back has a real PNG here, although the sheet's old stamp may match
                // again.
                outputs = outputs && fs::exists(base.string() + ".plist") && fs::is_symlink(base.string() + ".png");
            }
            stamp = stampPath("sheet", sh.stem);
            std::string old;
            if (!options.force && outputs && ContentHash::readStamp(stamp, old) && old == h.hex()) {
                std::lock_guard<std::mutex> l(mu);
                ++report.atlasesUpToDate;
                return;
            }
            int errors = 0;
            bool ok = buildSheet(sh, set.atlases, options.outDir, options.padding, options.maxSide, errors);
            builtAtlas(ok, errors, stamp, h);
            return;
        }
        if (i < nAtlases) {
            const AtlasSource& a = set.atlases[own[i - nSheets]];
            h.add(std::to_string(options.padding) + "/" + std::to_string(options.maxSide));
            for (auto& [name, svg] : a.frames) {
                h.add(name);
                h.addFile(svg);
            }
            stamp = stampPath("atlas", a.stem);
            outMain = (fs::path(options.outDir) / a.stem).string();
            std::string old;
            // A texture name still linked to a sheet the atlas has left is rebuilt.
            bool fresh = !options.force && ContentHash::readStamp(stamp, old) && old == h.hex() &&
                         fs::exists(outMain + ".png") && !fs::is_symlink(outMain + ".png") &&
                         fs::exists(outMain + ".plist");
            if (fresh) {
                std::lock_guard<std::mutex> l(mu);
                ++report.atlasesUpToDate;
                return;
            }
            int errors = 0;
            bool ok = buildAtlas(a, options.outDir, options.padding, options.maxSide, errors);
            builtAtlas(ok, errors, stamp, h);
            return;
        }
        // Pictures are not packed, so padding and maximum side stay out of their hash.
        const PictureSource& p = set.pictures[i - nAtlases];
        h.addFile(p.svg);
        stamp = stampPath("picture", p.target);
        outMain = (fs::path(options.outDir) / p.target).string();
        std::string old;
        if (!options.force && ContentHash::readStamp(stamp, old) && old == h.hex() && fs::exists(outMain)) {
            std::lock_guard<std::mutex> l(mu);
            ++report.picturesUpToDate;
            return;
        }
        bool ok = buildPicture(p, options.outDir);
        std::lock_guard<std::mutex> l(mu);
        if (ok) {
            ++report.picturesBuilt;
            ContentHash::writeStamp(stamp, h.hex());
        } else {
            ++report.errors;
        }
    });

    // The workers have finished by now, so the report is changed without the lock.
    for (const CopySource& c : set.copies) {
        bool did = false;
        if (!copyIfChanged(c.file, (fs::path(options.outDir) / c.target).string(), did)) ++report.errors;
        if (did) ++report.copied;
    }

    // Outputs of sources that are gone are removed, so an incremental build ends where
    // a build from scratch would.
    std::set<std::string> outputs;
    // The list is made from the sources, not from what was built, so an item that failed this time
    // keeps its earlier files.
    for (const AtlasSource& a : set.atlases) {
        outputs.insert(a.stem + ".png");
        outputs.insert(HdName(a.stem + ".png"));
        outputs.insert(a.stem + ".plist");
    }
    for (const SheetSource& sh : set.sheets) {
        outputs.insert(sh.stem + ".png");
        outputs.insert(HdName(sh.stem + ".png"));
    }
    for (const PictureSource& p : set.pictures) {
        outputs.insert(p.target);
        outputs.insert(HdName(p.target));
    }
    for (const CopySource& c : set.copies)
        outputs.insert(c.target);
    // Names the files of the previous run, relative to the output folder. Only names listed there
    // can be removed, so files put into the output folder by other means stay.
    fs::path listPath = fs::path(options.stampDir) / "outputs.list";
    {
        // The old list must be read to its end before it is reopened with trunc below, which
        // empties it; the inner scope also closes it in time.
        std::ifstream old(listPath);
        std::string line;
        while (std::getline(old, line))
            if (!line.empty() && !outputs.count(line) && line.find("..") == std::string::npos)
                fs::remove(fs::path(options.outDir) / line, ec);
    }
    std::ofstream list(listPath, std::ios::trunc);
    for (const std::string& o : outputs)
        list << o << "\n";
    return report;
}

} // namespace assetkit
