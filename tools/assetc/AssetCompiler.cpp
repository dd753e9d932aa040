#include "tools/assetc/AssetCompiler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <mutex>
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
const char* const kCompilerVersion = "assetc-3";

bool hasExt(const fs::path& p, const char* ext) {
    return p.extension() == ext;
}

std::vector<fs::path> sortedEntries(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

bool dirHasFiles(const fs::path& dir) {
    for (const fs::path& p : sortedEntries(dir))
        if (fs::is_regular_file(p)) return true;
    return false;
}

void addAtlasFolder(SourceSet& set, std::map<std::string, size_t>& index, const std::string& stem,
                    const fs::path& dir, const fs::path& copyDir) {
    auto [it, fresh] = index.emplace(stem, set.atlases.size());
    if (fresh) set.atlases.push_back(AtlasSource{stem, {}});
    AtlasSource& atlas = set.atlases[it->second];
    for (const fs::path& p : sortedEntries(dir)) {
        if (!fs::is_regular_file(p)) continue;
        if (hasExt(p, ".svg")) {
            std::string frame = p.stem().string() + ".png";
            auto [fit, added] = atlas.frames.emplace(frame, p.string());
            if (!added) {
                eng::LogWarning("%s: frame %s already comes from %s; this copy is ignored",
                                p.string().c_str(), frame.c_str(), fit->second.c_str());
                ++set.warnings;
            }
        } else if (hasExt(p, ".ExportJson") && !copyDir.empty()) {
            std::string target = (copyDir / p.filename()).generic_string();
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

} // namespace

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
                std::string target = rel.parent_path().empty()
                                         ? rel.stem().string()
                                         : (rel.parent_path() / rel.stem()).generic_string();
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
    return set;
}

bool AssetCompiler::buildAtlas(const AtlasSource& src, const std::string& outDir, int padding, int maxSide,
                               int& errors, AtlasData* result) {
    struct Piece {
        std::string name;
        Image trimmed;
        PixelRect bounds;
        int srcW = 0, srcH = 0;
    };
    std::vector<Piece> pieces;
    for (auto& [name, svg] : src.frames) {
        Image full;
        if (!SvgRaster::render(svg, full)) {
            ++errors;
            continue;
        }
        Piece p;
        p.name = name;
        p.bounds = full.opaqueBounds();
        p.trimmed = full.crop(p.bounds);
        p.srcW = full.width();
        p.srcH = full.height();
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
    atlas.textureFileName = stem.filename().string() + ".png";
    atlas.width = packed.width;
    atlas.height = packed.height;
    for (size_t i = 0; i < pieces.size(); ++i) {
        texture.blit(pieces[i].trimmed, packed.placed[i].x, packed.placed[i].y);
        AtlasFrame f;
        f.name = pieces[i].name;
        f.frame = packed.placed[i];
        f.sourceColor = pieces[i].bounds;
        f.sourceW = pieces[i].srcW;
        f.sourceH = pieces[i].srcH;
        atlas.frames.push_back(f);
    }
    fs::path base = fs::path(outDir) / stem;
    std::error_code ec;
    fs::create_directories(base.parent_path(), ec);
    // Texture first: a plist never names a texture that is not there yet.
    if (!texture.savePng(base.string() + ".png")) return false;
    if (!AtlasPlist::writeFile(base.string() + ".plist", atlas)) return false;
    if (result) *result = std::move(atlas);
    return true;
}

bool AssetCompiler::buildPicture(const PictureSource& src, const std::string& outDir) {
    Image img;
    if (!SvgRaster::render(src.svg, img)) return false;
    fs::path out = fs::path(outDir) / src.target;
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    if (out.extension() == ".jpg") return img.saveJpeg(out.string(), 90);
    return img.savePng(out.string());
}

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
    fs::last_write_time(dst, srcTime, ec);
    copied = true;
    return true;
}

bool AssetCompiler::syncTree(const std::string& srcDir, const std::string& dstDir, int& copied) {
    copied = 0;
    std::error_code ec;
    if (!fs::is_directory(srcDir)) return true;
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(srcDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        fs::path rel = fs::relative(it->path(), srcDir);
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

CompileReport AssetCompiler::compile(const CompileOptions& options) {
    CompileReport report;
    SourceSet set = discover(options.roots);
    report.warnings = set.warnings;
    std::error_code ec;
    fs::create_directories(options.stampDir, ec);
    std::mutex mu;

    auto stampPath = [&](const std::string& kind, const std::string& name) {
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '_');
        return (fs::path(options.stampDir) / (kind + "_" + flat + ".stamp")).string();
    };

    // Atlases and pictures form one work list so the threads stay busy to the end;
    // atlases first, since they take longest.
    size_t total = set.atlases.size() + set.pictures.size();
    ParallelFor(total, options.jobs, [&](size_t i) {
        ContentHash h;
        h.add(kCompilerVersion);
        std::string stamp, outMain;
        if (i < set.atlases.size()) {
            const AtlasSource& a = set.atlases[i];
            h.add(std::to_string(options.padding) + "/" + std::to_string(options.maxSide));
            for (auto& [name, svg] : a.frames) {
                h.add(name);
                h.addFile(svg);
            }
            stamp = stampPath("atlas", a.stem);
            outMain = (fs::path(options.outDir) / a.stem).string();
            std::string old;
            bool fresh = !options.force && ContentHash::readStamp(stamp, old) && old == h.hex() &&
                         fs::exists(outMain + ".png") && fs::exists(outMain + ".plist");
            if (fresh) {
                std::lock_guard<std::mutex> l(mu);
                ++report.atlasesUpToDate;
                return;
            }
            int errors = 0;
            bool ok = buildAtlas(a, options.outDir, options.padding, options.maxSide, errors);
            std::lock_guard<std::mutex> l(mu);
            report.errors += errors + (ok ? 0 : 1);
            if (ok) {
                ++report.atlasesBuilt;
                // A partly failed atlas is rebuilt next time, once its sources are mended.
                ContentHash::writeStamp(stamp, errors == 0 ? h.hex() : "incomplete");
            }
            return;
        }
        const PictureSource& p = set.pictures[i - set.atlases.size()];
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

    for (const CopySource& c : set.copies) {
        bool did = false;
        if (!copyIfChanged(c.file, (fs::path(options.outDir) / c.target).string(), did)) ++report.errors;
        if (did) ++report.copied;
    }

    // Outputs of sources that are gone are removed, so an incremental build ends where
    // a build from scratch would.
    std::set<std::string> outputs;
    for (const AtlasSource& a : set.atlases) {
        outputs.insert(a.stem + ".png");
        outputs.insert(a.stem + ".plist");
    }
    for (const PictureSource& p : set.pictures)
        outputs.insert(p.target);
    for (const CopySource& c : set.copies)
        outputs.insert(c.target);
    fs::path listPath = fs::path(options.stampDir) / "outputs.list";
    {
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
