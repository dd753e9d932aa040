/*
 * Gathers what a manifest says the game loads, then tests each named item against files under one
 * asset folder. run() works in passes: atlases are put in their scenes, then atlas, armature and
 * layout files are read, and last the single names are looked up in what those reads recorded.
 * That order matters, because frame, widget, animation and armature checks consult m_scenes,
 * m_layoutWidgets and m_layoutAnimations rather than opening files on their own. Parsed atlases
 * are shared through atlas(), which remembers failures too. The checks return nothing: findings
 * gather in m_report, which run() returns at the end.
 */
#include "tools/validate/Validator.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/base/ImageHeader.h"
#include "engine/anim/ArmatureReader.h"
#include "engine/base/Log.h"
#include "engine/json/JsonDoc.h"
#include "engine/render/Plist.h"
#include "engine/render/SpriteSheet.h"

namespace fs = std::filesystem;

namespace assetkit {

namespace {

// Binary mode keeps the bytes unchanged, which the header checks rely on. False means the file did
// not open, and out is then untouched; an empty file gives true with an empty string.
bool readWhole(const std::string& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Width and height from a picture's header, read as the game reads it; false when
// the file is not of the kind asked for.
bool headerSize(const std::string& p, bool png, int& w, int& h) {
    std::string b;
    // The empty test must come before b[0] is looked at, since readWhole succeeds on an empty
    // file.
    if (!readWhole(p, b) || b.empty()) return false;
    // 0x89 is the first byte of the PNG signature. Comparing the test with png rejects both
    // mismatches: a PNG passed off as a JPEG, and anything else passed off as a PNG.
    if ((static_cast<unsigned char>(b[0]) == 0x89) != png) return false;
    return eng::ReadImageSize(reinterpret_cast<const uint8_t*>(b.data()), b.size(), w, h);
}
bool pngSize(const std::string& p, int& w, int& h) {
    return headerSize(p, true, w, h);
}
bool jpegSize(const std::string& p, int& w, int& h) {
    return headerSize(p, false, w, h);
}

// Looks at the first bytes only, so a file cut off later still passes. Extensions without a rule
// here pass as long as three bytes can be read.
bool hasMagic(const std::string& p, const std::string& ext) {
    std::string head;
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    head.resize(4);
    f.read(head.data(), 4);
    // Three bytes are the most that any rule below looks at, so a three-byte file is still judged;
    // a shorter one fails whatever its extension.
    if (f.gcount() < 3) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(head.data());
    if (ext == ".png") return b[0] == 0x89 && b[1] == 'P' && b[2] == 'N';
    if (ext == ".jpg") return b[0] == 0xff && b[1] == 0xd8;
    // An MP3 starts either with an ID3 tag or directly with a frame, whose first 11 bits are all
    // set: 0xff, then the top three bits of the next byte. For example 0xff 0xfb passes, as 0xfb &
    // 0xe0 is 0xe0.
    if (ext == ".mp3")
        return (b[0] == 'I' && b[1] == 'D' && b[2] == '3') || (b[0] == 0xff && (b[1] & 0xe0) == 0xe0);
    return true;
}

// The file as the game's JSON reader sees it; invalid when missing or not JSON.
eng::JsonDoc readJson(const std::string& file) {
    std::string text;
    if (!readWhole(file, text)) return eng::JsonDoc();
    return eng::JsonDoc::parse(text, file);
}

// Widget keys whose string values checkLayout resolves as pictures. A picture under a key that is
// not listed here goes unchecked, so a new widget property holding a picture has to be added.
const char* const kPictureKeys[] = {"image",         "normal",
                                    "pressed",       "disabled",
                                    "background",    "backgroundPressed",
                                    "cross",         "backgroundDisabled",
                                    "crossDisabled", "bar",
                                    "progressBar",   "thumbNormal",
                                    "thumbPressed",  "thumbDisabled",
                                    "charMap",       "backgroundImage"};

} // namespace

Validator::Validator(std::string assetDir) : m_dir(std::move(assetDir)) {}

// Messages and map keys use the relative name; this is applied only when touching the disk. An
// absolute rel replaces m_dir, as fs::path's / operator does.
std::string Validator::path(const std::string& rel) const {
    return (fs::path(m_dir) / rel).string();
}

// The entry does not add its position to the message. Callers that want the manifest line shown
// put e.where into the text themselves.
void Validator::problem(const ManifestEntry& e, const std::string& text) {
    (void)e;
    m_report.problems.push_back(text);
}

// Each atlas is parsed at most once, whether that works or not: good ones stay in m_atlases,
// failed ones are remembered in m_brokenAtlases. Entries are not removed from either, so the
// returned pointer, and frame pointers taken from it, hold as long as the Validator. checkFamily
// depends on this when it keeps a frame across further lookups. No problem is reported here; that
// is left to the caller.
const AtlasData* Validator::atlas(const std::string& rel) {
    auto it = m_atlases.find(rel);
    if (it != m_atlases.end()) return it->second.get();
    if (m_brokenAtlases.count(rel)) return nullptr;
    auto data = std::make_unique<AtlasData>();
    if (!fs::exists(path(rel)) || !AtlasPlist::readFile(path(rel), *data)) {
        m_brokenAtlases.insert(rel);
        return nullptr;
    }
    return (m_atlases[rel] = std::move(data)).get();
}

// Turns the scene word into scene names: "both" gives menu and battle, any other word stands for
// itself. It reads words[0], so the entry must have at least one word.
std::vector<std::string> Validator::scenesOf(const ManifestEntry& e) {
    const std::string& s = e.words[0];
    if (s == "both") return {"menu", "battle"};
    return {s};
}

void Validator::checkAtlasFile(const ManifestEntry& e, const std::string& rel) {
    ++m_report.checked;
    // atlas() gives null for a missing file as well as a broken one, so existence is tested first
    // to tell the two apart in the message.
    if (!fs::exists(path(rel))) {
        problem(e, "missing atlas " + rel);
        return;
    }
    const AtlasData* a = atlas(rel);
    if (!a) {
        problem(e, "broken atlas " + rel);
        return;
    }
    const std::string tex = eng::SheetTexturePath(rel, a->textureFileName);
    int w = 0, h = 0;
    if (!pngSize(path(tex), w, h)) {
        problem(e, "missing texture " + tex + " of atlas " + rel);
        return;
    }
    // A declared width or height of 0 counts as not given and is not compared. Each side is tested
    // by itself.
    if ((a->width && a->width != w) || (a->height && a->height != h))
        problem(e, "texture " + tex + " is " + std::to_string(w) + "x" + std::to_string(h) + " but " + rel +
                       " says " + std::to_string(a->width) + "x" + std::to_string(a->height));
    for (const AtlasFrame& f : a->frames) {
        // A rotated frame lies on its side in the texture while its w and h stay those of the
        // upright picture, so they are swapped for the bounds test. A rotated 30x50 frame at x=480
        // takes 50 pixels across and ends at 530, outside a 512-wide texture, though 480+30 would
        // have seemed to fit.
        int fw = f.rotated ? f.frame.h : f.frame.w, fh = f.rotated ? f.frame.w : f.frame.h;
        if (f.frame.x < 0 || f.frame.y < 0 || f.frame.x + fw > w || f.frame.y + fh > h)
            problem(e, "frame " + f.name + " of " + rel + " lies outside its texture");
    }
}

// Succeeds at the first atlas of the scene that holds the frame. With onlyAtlas set, the others
// are skipped. why is written only on failure and is the tail for checkFrame's message, such as ",
// atlas plist/Bullet.plist", or empty when any atlas would have done.
bool Validator::sceneHasFrame(const Scene& s, const std::string& frame, const std::string& onlyAtlas,
                              std::string& why) {
    for (const std::string& rel : s.atlases) {
        if (!onlyAtlas.empty() && rel != onlyAtlas) continue;
        const AtlasData* a = atlas(rel);
        // An unreadable atlas is passed over silently, because checkAtlasFile has already reported
        // it.
        if (a && a->find(frame)) return true;
    }
    why = onlyAtlas.empty() ? "" : ", atlas " + onlyAtlas;
    return false;
}

const AtlasFrame* Validator::sceneFrame(const Scene& s, const std::string& frame,
                                        const std::string& onlyAtlas) {
    const AtlasFrame* found = nullptr;
    for (const std::string& rel : s.atlases) {
        if (!onlyAtlas.empty() && rel != onlyAtlas) continue;
        const AtlasData* a = atlas(rel);
        // There is no early exit on purpose of the rule: a later atlas replaces an earlier hit, so
        // the result can differ from the atlas at which sceneHasFrame stopped.
        if (const AtlasFrame* f = a ? a->find(frame) : nullptr) found = f;
    }
    return found;
}

void Validator::checkFrame(const ManifestEntry& e, const std::string& scene, const std::string& name) {
    ++m_report.checked;
    std::string only = e.option("atlas");
    // The option is a bare stem, so atlas=Bullet becomes plist/Bullet.plist. It has to match the
    // path in the atlas line exactly, as paths are compared as text.
    if (!only.empty()) only = "plist/" + only + ".plist";
    Scene& s = m_scenes[scene];
    // An atlas the scene does not load is reported as such and ends the check, so the same entry
    // does not also give a missing frame. A scene name no atlas line mentioned gets an empty Scene
    // here, and its frames then come out as missing.
    if (!only.empty() && std::find(s.atlases.begin(), s.atlases.end(), only) == s.atlases.end()) {
        problem(e, e.where + ": atlas " + only + " is not loaded by the " + scene + " scene");
        return;
    }
    std::string why;
    if (!sceneHasFrame(s, name, only, why)) problem(e, "missing frame " + name + " (" + scene + why + ")");
}

// A bad picture or atlas does not stop the check, so one run can report all three files. A missing
// or unreadable JSON file does, as there are then no armatures to record. The names recorded in
// the scene at the end are what the armature lines of the manifest are tested against in run().
void Validator::checkArmatureFile(const ManifestEntry& e, const std::string& scene, const std::string& png,
                                  const std::string& plist, const std::string& json) {
    ++m_report.checked;
    int w = 0, h = 0;
    if (!pngSize(path(png), w, h)) problem(e, "missing armature picture " + png);
    const AtlasData* a = nullptr;
    if (!fs::exists(path(plist)))
        problem(e, "missing armature atlas " + plist);
    else if (!(a = atlas(plist)))
        problem(e, "broken armature atlas " + plist);
    if (!fs::exists(path(json))) {
        problem(e, "missing armature file " + json);
        return;
    }
    // Read by the game's own reader; what it complains about is a problem here.
    std::string text;
    std::vector<std::shared_ptr<eng::ArmatureData>> arms;
    bool read = false;
    std::vector<std::string> complaints;
    {
        // The capture lives only for this block, so the error lines are copied into complaints
        // before it ends.
        eng::ScopedLogCapture log;
        read = readWhole(path(json), text) && eng::ReadArmatures(text, json, arms);
        for (const auto& [level, line] : log.lines())
            if (level == eng::LogLevel::Error) complaints.push_back(line);
    }
    // Complaints are reported even when the read succeeded, and the armatures are then still
    // recorded below.
    for (const std::string& c : complaints)
        problem(e, "broken armature file " + json + ": " + c);
    if (!read) {
        // Covers a failure that logged no error, which would otherwise pass unreported.
        if (complaints.empty()) problem(e, "broken armature file " + json);
        return;
    }
    Scene& s = m_scenes[scene];
    for (const auto& arm : arms) {
        const std::string& armName = arm->name;
        if (arm->bones.empty()) problem(e, "armature " + armName + " in " + json + " has no bones");
        // With no usable atlas the display names are not looked up; the atlas problem above stands
        // for them, instead of one message per display.
        for (const eng::ArmatureBoneData& bone : arm->bones)
            for (const std::string& disp : bone.displays)
                if (a && !a->find(disp))
                    problem(e, "missing frame " + disp + " (armature " + armName + ", atlas " + plist + ")");
        const int anims = static_cast<int>(arm->animations.size());
        // The same file listed twice for a scene gives no note; two different files do. The later
        // file then overwrites the count and the file name, so run() compares against the last
        // one.
        if (s.armatureAnims.count(armName) && s.armatureFile[armName] != json)
            m_report.notes.push_back("armature " + armName + " is defined in both " +
                                     s.armatureFile[armName] + " and " + json);
        s.armatureAnims[armName] = anims;
        s.armatureFile[armName] = json;
    }
}

// Tests go from cheap to costly and stop at the first failure, so a file gets one message:
// missing, empty, wrong first bytes. JSON syntax and the wanted size come after these.
void Validator::checkPlainFile(const ManifestEntry& e, const std::string& rel) {
    ++m_report.checked;
    std::string p = path(rel);
    std::error_code ec;
    if (!fs::exists(p)) {
        problem(e, "missing " + e.kind + " " + rel);
        return;
    }
    // With an error code file_size does not throw; on failure it returns the largest value rather
    // than 0, so the file is not called empty and goes on to hasMagic.
    if (fs::file_size(p, ec) == 0) {
        problem(e, "empty " + e.kind + " " + rel);
        return;
    }
    std::string ext = fs::path(rel).extension().string();
    if (!hasMagic(p, ext)) {
        problem(e, "broken " + e.kind + " " + rel + " (not a " + ext + " file)");
        return;
    }
    if (ext == ".json") {
        eng::ScopedLogCapture quiet; // the problem below says it
        if (!readJson(p).isValid()) problem(e, "broken " + e.kind + " " + rel + " (not JSON)");
    }
    // size=WxH: a picture the code lays out by a fixed size (the grounds scroll by 800).
    std::string want = e.option("size");
    if (want.empty()) return;
    int w = 0, h = 0;
    // Only .png and .jpg have a size reader. A size option on any other extension ends up as
    // "cannot read its size".
    bool known = ext == ".png" ? pngSize(p, w, h) : ext == ".jpg" && jpegSize(p, w, h);
    // The sizes are compared as text, so the option must be written as plain WxH: 800x480 matches
    // a picture of that size, 0800x480 does not.
    std::string got = std::to_string(w) + "x" + std::to_string(h);
    if (!known)
        problem(e, "broken " + e.kind + " " + rel + " (cannot read its size)");
    else if (got != want)
        problem(e, e.kind + " " + rel + " is " + got + ", needs " + want);
}

void Validator::checkParticle(const ManifestEntry& e, const std::string& rel) {
    ++m_report.checked;
    if (!fs::exists(path(rel))) {
        problem(e, "missing particle " + rel);
        return;
    }
    // Read with the game's plist reader, numbers as the particle system takes them.
    eng::PlistValue root;
    // err starts with a text of its own so that a file that cannot be read, where the parser never
    // runs, still gives a reason.
    std::string text, err = "unreadable";
    if (!readWhole(path(rel), text) || !eng::PlistValue::parse(text, root, err) || !root.isDict()) {
        problem(e, "broken particle " + rel + " (" + err + ")");
        return;
    }
    auto number = [&](const char* k, double def) { return root.getFloat(k, static_cast<float>(def)); };
    // The fallback values decide what an absent key means: no emitterType counts as 0 and passes,
    // no maxParticles counts as 0 and is reported, no particleLifespan counts as 1 and passes.
    if (number("emitterType", 0) != 0)
        problem(e, "particle " + rel + ": only emitterType 0 (gravity) is supported");
    if (number("maxParticles", 0) <= 0) problem(e, "particle " + rel + ": maxParticles must be above 0");
    if (number("particleLifespan", 1) <= 0)
        problem(e, "particle " + rel + ": particleLifespan must be above 0");
    const std::string tex = root.getString("textureFileName");
    if (tex.empty()) {
        problem(e, "particle " + rel + " names no textureFileName");
        return;
    }
    // The texture name is relative to the particle file's folder: fx/a.plist naming a.png gives
    // fx/a.png. generic_string keeps forward slashes on each platform, as in the manifest.
    std::string texRel = (fs::path(rel).parent_path() / tex).generic_string();
    int w = 0, h = 0;
    if (!pngSize(path(texRel), w, h)) problem(e, "missing particle texture " + texRel + " (of " + rel + ")");
}

// Checks a layout and records its widget and animation names for checkWidget and
// checkLayoutAnimation, so it must run before them.
void Validator::checkLayout(const ManifestEntry& e, const std::string& scene, const std::string& rel) {
    (void)scene;
    ++m_report.checked;
    if (!fs::exists(path(rel))) {
        problem(e, "missing layout " + rel);
        return;
    }
    eng::JsonDoc doc;
    {
        eng::ScopedLogCapture quiet; // the problem below says it
        doc = readJson(path(rel));
    }
    const eng::JsonValue d = doc.root();
    if (!d.isObject()) {
        problem(e, "broken layout " + rel + " (not JSON)");
        return;
    }
    const eng::JsonValue root = d.member("root");
    if (!root.isObject()) {
        problem(e, "broken layout " + rel + " (no root widget)");
        return;
    }
    std::vector<const AtlasData*> atlases;
    const eng::JsonValue al = d.member("atlases");
    for (size_t i = 0; i < (al.isArray() ? al.childCount() : 0); ++i) {
        const eng::JsonValue a = al.childAt(i);
        if (!a.isString()) continue;
        // Layout atlases share the cache but are not added to any scene, so frame lines of the
        // manifest do not see them. A broken atlas is reported as missing here too.
        const AtlasData* data = atlas(a.asString());
        if (!data)
            problem(e, "missing atlas " + a.asString() + " (named by layout " + rel + ")");
        else
            atlases.push_back(data);
    }
    // The entry is created only once the root widget is known to be there. An absent entry
    // therefore tells the widget and animation checks that the layout failed or was not listed.
    std::set<std::string>& names = m_layoutWidgets[rel];
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(const eng::JsonValue&, int)> walk = [&](const eng::JsonValue& w, int depth) {
        if (!w.isObject()) return;
        // Bounds the recursion, so a deeply nested file gives a message instead of using up the
        // stack. The root is depth 0.
        if (depth > 64) {
            problem(e, "layout " + rel + " nests widgets deeper than 64 levels");
            return;
        }
        const eng::JsonValue n = w.member("name");
        if (n.isString()) names.insert(n.asString());
        // Tags share the set with names, marked by '#': a widget with tag 7 can be asked for as
        // #7.
        if (const eng::JsonValue t = w.member("tag"); t.isNumber())
            names.insert("#" + std::to_string(t.asInt()));
        const std::string widget = n.isString() ? n.asString() : "?";
        for (const char* key : kPictureKeys) {
            const std::string pic = w.getString(key);
            if (pic.empty()) continue;
            // A slash marks a file path under the asset folder; a value without one is a frame
            // name and must be in one of the layout's own atlases.
            if (pic.find('/') != std::string::npos) {
                if (!fs::exists(path(pic)))
                    problem(e, "missing picture " + pic + " (layout " + rel + ", widget " + widget + ")");
                continue;
            }
            bool found = false;
            for (const AtlasData* a : atlases)
                found = found || a->find(pic);
            if (!found) problem(e, "missing frame " + pic + " (layout " + rel + ", widget " + widget + ")");
        }
        const eng::JsonValue c = w.member("children");
        for (size_t i = 0; i < (c.isArray() ? c.childCount() : 0); ++i)
            walk(c.childAt(i), depth + 1);
    };
    // Has to finish before the tracks are checked below, since they are compared with the names it
    // collects.
    walk(root, 0);
    std::set<std::string>& animNames = m_layoutAnimations[rel];
    const eng::JsonValue an = d.member("animations");
    for (size_t i = 0; i < (an.isArray() ? an.childCount() : 0); ++i) {
        const eng::JsonValue a = an.childAt(i);
        if (const eng::JsonValue n = a.member("name"); n.isString()) animNames.insert(n.asString());
        const eng::JsonValue tracks = a.member("tracks");
        // Tracks are keyed by widget, so the child's name is the widget it moves. A "#tag" key is
        // accepted as well, because names holds those too.
        for (size_t t = 0; t < (tracks.isObject() ? tracks.childCount() : 0); ++t)
            if (!names.count(tracks.childName(t)))
                problem(e, "layout " + rel + ": an animation moves unknown widget " + tracks.childName(t));
    }
}

void Validator::checkWidget(const ManifestEntry& e, const std::string& layout, const std::string& name) {
    ++m_report.checked;
    auto it = m_layoutWidgets.find(layout);
    if (it == m_layoutWidgets.end()) return; // the layout itself is reported
    if (!it->second.count(name)) problem(e, "missing widget " + name + " in layout " + layout);
}

void Validator::checkLayoutAnimation(const ManifestEntry& e, const std::string& layout,
                                     const std::string& name) {
    ++m_report.checked;
    // Tests the widget map, not the animation map: checkLayout fills both for a layout it could
    // read, so a present entry here means the animation list is complete.
    if (!m_layoutWidgets.count(layout)) return; // the layout itself is reported
    if (!m_layoutAnimations[layout].count(name))
        problem(e, "missing animation " + name + " in layout " + layout);
}

// counts holds the number of frames for each kind, and kinds and frames both count from 1. With
// counts 3,2 the pattern is filled with (1,1) (1,2) (1,3) (2,1) (2,2). Besides existing, the
// frames of one kind must share a source size.
void Validator::checkFamily(const ManifestEntry& e, const std::string& scene,
                            const std::vector<int>& counts) {
    std::string only = e.option("atlas");
    if (!only.empty()) only = "plist/" + only + ".plist";
    const std::string& pattern = e.words[1];
    for (size_t k = 0; k < counts.size(); ++k) {
        // Reset for each kind, so different kinds may differ in size.
        const AtlasFrame* first = nullptr;
        for (int f = 1; f <= counts[k]; ++f) {
            std::string name = Manifest::format(pattern, static_cast<int>(k + 1), f);
            checkFrame(e, scene, name);
            const AtlasFrame* fr = sceneFrame(m_scenes[scene], name, only);
            // checkFrame has already reported a missing frame; the size comparison goes on with
            // the next one, and the first frame found becomes the measure.
            if (!fr) continue;
            if (!first) {
                first = fr;
                continue;
            }
            // A sprite takes each frame's size in turn: frames of one kind that differ make
            // the animation jump.
            if (fr->sourceW != first->sourceW || fr->sourceH != first->sourceH)
                problem(e, "frame " + name + " is " + std::to_string(fr->sourceW) + "x" +
                               std::to_string(fr->sourceH) + " but " + first->name + " is " +
                               std::to_string(first->sourceW) + "x" + std::to_string(first->sourceH) + " (" +
                               scene + ")");
        }
    }
}

void Validator::checkObstacles(const ManifestEntry& e, const std::string& scene) {
    // obstacles SCENE TABLE PATTERN BASE: rows with resID >= BASE need frame PATTERN(resID - BASE).
    if (e.words.size() < 4) {
        problem(e, e.where + ": obstacles needs SCENE TABLE PATTERN BASE");
        return;
    }
    eng::JsonDoc doc;
    {
        eng::ScopedLogCapture quiet; // the table line reports a broken table
        doc = readJson(path(e.words[1]));
    }
    const int base = std::atoi(e.words[3].c_str());
    // A set, so a resID used by many rows is checked once. With base 100, rows 98, 103 and 103
    // lead to a single check, of the pattern filled with 3.
    std::set<int> ids;
    // Rows of an array or the member values of an object, resID read as the game reads it.
    const eng::JsonValue rows = doc.root();
    for (size_t i = 0; i < rows.childCount(); ++i)
        if (const eng::JsonValue id = rows.childAt(i).member("resID"); id.isNumber() && id.asInt() >= base)
            ids.insert(id.asInt());
    for (int id : ids)
        checkFrame(e, scene, Manifest::format(e.words[2], id - base));
}

ValidationReport Validator::run(const Manifest& manifest) {
    // Each check adds to this member, so it is emptied before the first one.
    m_report = ValidationReport{};
    // Pass 1: what each scene loads, so order in the manifest does not matter.
    for (const ManifestEntry& e : manifest.entries) {
        if (e.kind == "atlas" && e.words.size() >= 2) {
            for (const std::string& s : scenesOf(e))
                m_scenes[s].atlases.push_back(e.words[1]);
        }
    }
    std::set<std::string> atlasesChecked;
    // insert().second is true only the first time a path is seen, so an atlas loaded by several
    // scenes is checked and reported once.
    for (const ManifestEntry& e : manifest.entries)
        if (e.kind == "atlas" && e.words.size() >= 2 && atlasesChecked.insert(e.words[1]).second)
            checkAtlasFile(e, e.words[1]);
    for (const ManifestEntry& e : manifest.entries) {
        if (e.kind != "armfile") continue;
        // The short form takes one stem for all three files: a stem of arm/hero means
        // arm/hero.png, arm/hero.plist and arm/hero.ExportJson. The long form names each file.
        if (e.words.size() == 2) {
            for (const std::string& s : scenesOf(e))
                checkArmatureFile(e, s, e.words[1] + ".png", e.words[1] + ".plist",
                                  e.words[1] + ".ExportJson");
        } else if (e.words.size() == 4) {
            for (const std::string& s : scenesOf(e))
                checkArmatureFile(e, s, e.words[1], e.words[2], e.words[3]);
        } else {
            problem(e, e.where + ": armfile needs SCENE STEM or SCENE PNG PLIST JSON");
        }
    }
    for (const ManifestEntry& e : manifest.entries)
        if (e.kind == "layout" && e.words.size() >= 2) checkLayout(e, e.words[0], e.words[1]);

    // Pass 2: the names.
    for (const ManifestEntry& e : manifest.entries) {
        const std::vector<std::string>& w = e.words;
        int from = 0, to = 0;
        // Only the last word can be a range, and an entry with a single word has none. A frame
        // line with battle, Hit_%d.png and 1..3 checks Hit_1.png, Hit_2.png and Hit_3.png.
        bool ranged = w.size() >= 2 && Manifest::parseRange(w.back(), from, to);
        if (e.kind == "frame" && w.size() >= 2) {
            for (const std::string& s : scenesOf(e)) {
                if (ranged)
                    for (int i = from; i <= to; ++i)
                        checkFrame(e, s, Manifest::format(w[1], i));
                else
                    checkFrame(e, s, w[1]);
            }
        } else if (e.kind == "family" && w.size() >= 3) {
            std::vector<int> counts;
            std::stringstream ss(w[2]);
            std::string c;
            // Splits a list such as 3,2 into one count per kind. atoi turns a piece that is not a
            // number into 0, and such a kind checks no frames.
            while (std::getline(ss, c, ','))
                counts.push_back(std::atoi(c.c_str()));
            for (const std::string& s : scenesOf(e))
                checkFamily(e, s, counts);
        } else if (e.kind == "armature" && w.size() >= 2) {
            // Without an anims option one animation is required, so an armature that exists but
            // has none is still a problem.
            int need = std::atoi(e.option("anims", "1").c_str());
            for (const std::string& s : scenesOf(e)) {
                ++m_report.checked;
                auto it = m_scenes[s].armatureAnims.find(w[1]);
                if (it == m_scenes[s].armatureAnims.end())
                    problem(e, "missing armature \"" + w[1] + "\" (" + s + ")");
                else if (it->second < need)
                    problem(e, "armature \"" + w[1] + "\" has " + std::to_string(it->second) +
                                   " animation(s), needs " + std::to_string(need) + " (" +
                                   m_scenes[s].armatureFile[w[1]] + ")");
            }
        } else if (e.kind == "picture" || e.kind == "sound" || e.kind == "table" || e.kind == "text" ||
                   e.kind == "file") {
            // These kinds have no scene word: the path or pattern comes first, and a range makes
            // exactly two words.
            if (ranged && w.size() == 2)
                for (int i = from; i <= to; ++i)
                    checkPlainFile(e, Manifest::format(w[0], i));
            else
                checkPlainFile(e, w[0]);
        } else if (e.kind == "particle") {
            checkParticle(e, w[0]);
        } else if (e.kind == "widget" && w.size() >= 2) {
            if (ranged)
                for (int i = from; i <= to; ++i)
                    checkWidget(e, w[0], Manifest::format(w[1], i));
            else
                checkWidget(e, w[0], w[1]);
        } else if (e.kind == "animation" && w.size() >= 2) {
            checkLayoutAnimation(e, w[0], w[1]);
        } else if (e.kind == "obstacles") {
            checkObstacles(e, w[0]);
        }
    }
    // Two atlases of one scene with the same frame name: the later one wins in the cache.
    for (auto& [scene, s] : m_scenes) {
        std::map<std::string, std::string> seen;
        for (const std::string& rel : s.atlases) {
            const AtlasData* a = atlas(rel);
            if (!a) continue;
            for (const AtlasFrame& f : a->frames) {
                // emplace keeps the first atlas that had the name, so a frame in A, B and C gives
                // two notes, A with B and A with C.
                auto [it, fresh] = seen.emplace(f.name, rel);
                // A name met again in the same atlas, or an atlas listed twice for the scene,
                // gives no note. Notes do not affect ok().
                if (!fresh && it->second != rel)
                    m_report.notes.push_back("frame " + f.name + " is in both " + it->second + " and " + rel +
                                             " (" + scene + ")");
            }
        }
    }
    return m_report;
}

} // namespace assetkit
