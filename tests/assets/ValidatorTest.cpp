// The validator on a small runtime tree: a complete tree passes; each removed or
// broken item fails and is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/base/Log.h"
#include "TestSupport.h"
#include "tools/assetc/AssetCompiler.h"
#include "tools/validate/Manifest.h"
#include "tools/validate/Validator.h"

using testsupport::TempDir;

using namespace assetkit;

namespace {

// The rectangle fills the picture, so nothing is trimmed. Cases below edit copies of this text by
// searching for width and height, and the first match is the size of the picture itself, not that
// of the rectangle.
const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";

// One entry of each kind, matched by the art and files below. The family counts 2,1 mean two
// frames of kind 1 and one of kind 2: Fx_1_1, Fx_1_2 and Fx_2_1. The obstacle line takes 1100 off
// the ids in the table, so 1103 needs Obs_3.png, while id 1 needs no frame. A # directly before a
// number is a widget tag; followed by a space it starts a comment.
const char* kManifest = R"(
atlas menu   plist/Menu.plist
atlas battle plist/Game.plist
atlas battle plist/Shared.plist
frame both   Shared_1.png
frame battle Boom_%d.png 1..2 atlas=Game
family battle Fx_%d_%d.png 2,1
armfile battle act/hero
armature battle "hero one" anims=2
picture Pic/Map%d.jpg 1..2 size=8x8
sound Sound/a.mp3
table json/T.json
text json/words.txt
file fonts/f.ttc
obstacles battle json/T.json Obs_%d.png 1100
particle Particle/fire.plist
layout menu ui/panel.ExportJson
widget ui/panel.ExportJson Button_%d 1..2
widget ui/panel.ExportJson #7 # a tag, then a comment
animation ui/panel.ExportJson Animation0
)";

// The cases cut and replace pieces of this text, down to the line break and indent before
// "attack". If its layout changes, those searches find nothing and replace() throws.
const char* kArmature = R"({ "version": 1, "armatures": [ { "name": "hero one",
  "bones": [ { "name": "root" }, { "name": "body", "parent": "root", "displays": ["hero_body.png"] } ],
  "animations": [ { "name": "move", "duration": 1, "tracks": { "body": [ { "t": 0, "y": 1 } ] } },
                  { "name": "attack", "duration": 1 } ] } ] })";

// Just one button has the tag 7 and just one animation is listed, so changing either in a case
// leaves nothing else that could satisfy the manifest.
const char* kLayout = R"({ "atlases": ["plist/Menu.plist"], "root": { "type": "Panel", "children": [
  { "type": "Button", "name": "Button_1", "tag": 7, "normal": "Menu_btn.png" },
  { "type": "Button", "name": "Button_2", "normal": "Menu_btn.png" },
  { "type": "ImageView", "name": "pic", "image": "Pic/Map1.jpg" } ] },
  "animations": [ { "name": "Animation0", "tracks": { "pic": [ { "t": 0, "x": 1 } ] } } ] })";

// The texture name is relative to the plist, so it means Particle/fire.png, which the art below
// supplies as a picture.
const char* kParticle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>maxParticles</key><integer>20</integer>
<key>particleLifespan</key><real>0.5</real><key>textureFileName</key><string>fire.png</string></dict></plist>)";

// Shared_1 is drawn in a menu atlas and in a battle atlas, because the manifest wants it in both
// scenes. Removing one of them must fail for that scene alone.
void writeArt(const TempDir& art) {
    for (const char* f :
         {"atlases/Menu/Menu_btn.svg", "atlases/Game/Boom_1.svg", "atlases/Game/Boom_2.svg",
          "atlases/Game/Fx_1_1.svg", "atlases/Game/Fx_1_2.svg", "atlases/Game/Fx_2_1.svg",
          "atlases/Game/Obs_3.svg", "atlases/Shared/Shared_1.svg", "atlases/Menu/Shared_1.svg",
          "armatures/hero/hero_body.svg", "armatures/hero/hero_gun.svg", "pictures/Pic/Map1.jpg.svg",
          "pictures/Pic/Map2.jpg.svg", "pictures/Particle/fire.png.svg"})
        art.write(f, kSvg);
    art.write("armatures/hero/hero.ExportJson", kArmature);
}

// Compiles the art into the tree through the real compiler and adds the plain files.
void buildTree(const TempDir& art, const TempDir& tree) {
    CompileOptions opt;
    opt.roots = {art.str()};
    opt.outDir = tree.str();
    opt.stampDir = tree / ".stamps";
    AssetCompiler::compile(opt);
    // These files have no source in the art folder, so they are written after the compile. The
    // sound needs only the ID3 mark at its start to count as an mp3. The space after \x03 ends the
    // escape; a hex digit there would be read as part of it.
    tree.write("Sound/a.mp3", "ID3\x03 fake but tagged");
    tree.write("json/T.json", R"([ { "resID": 1 }, { "ResID": 1103 } ])");
    tree.write("Particle/fire.plist", kParticle);
    tree.write("ui/panel.ExportJson", kLayout);
    tree.write("json/words.txt", "a;b");
    tree.write("fonts/f.ttc", "ttcf");
}

// The manifest stays the same for each case and only the tree differs. EXPECT is used because the
// ASSERT macros cannot return from a function that gives back a value.
ValidationReport validate(const TempDir& tree) {
    Manifest m;
    EXPECT_TRUE(m.parse(kManifest, "test.txt"));
    return Validator(tree.str()).run(m);
}

// Searches all the problems, since one broken item can cause several and the expected one need not
// come first.
bool mentions(const ValidationReport& r, const std::string& needle) {
    for (const std::string& p : r.problems)
        if (p.find(needle) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(Validator, CompleteTreePasses) {
    TempDir art, tree;
    writeArt(art);
    buildTree(art, tree);
    ValidationReport r = validate(tree);
    // Each problem becomes a failure of its own, so a broken fixture shows the whole list at once.
    for (const std::string& p : r.problems)
        ADD_FAILURE() << p;
    // Guards against an empty pass: a validator that looked at nothing would report no problems
    // either.
    EXPECT_GT(r.checked, 15);
}

TEST(Validator, EachRemovedOrBrokenItemFailsAndIsNamed) {
    // breakIt damages either the art or the finished tree, and named is a piece of text that one
    // of the problems must contain.
    struct Case {
        const char* what;
        std::function<void(const TempDir& art, const TempDir& tree)> breakIt;
        const char* named;
    };
    namespace fs = std::filesystem;
    // Each function is called twice, before and after the build, so it must work when its target
    // is not there yet or is already changed. remove() takes a missing file quietly, and the edits
    // start from the constants above, so a second run writes the same text again.
    const Case cases[] = {
        {"frame of a batch atlas", [](auto& a, auto&) { fs::remove(a / "atlases/Game/Boom_2.svg"); },
         "Boom_2.png"},
        // Present in the scene, but not in the batch's atlas.
        {"frame in the wrong atlas",
         [](auto& a, auto&) {
             // On the second call the file has already moved. Without the error code, rename()
             // would throw.
             std::error_code ec;
             fs::rename(a / "atlases/Game/Boom_1.svg", a / "atlases/Shared/Boom_1.svg", ec);
         },
         "Boom_1.png (battle, atlas plist/Game.plist)"},
        {"frame of a family", [](auto& a, auto&) { fs::remove(a / "atlases/Game/Fx_1_2.svg"); },
         "Fx_1_2.png"},
        {"frame for one scene only", [](auto& a, auto&) { fs::remove(a / "atlases/Shared/Shared_1.svg"); },
         "Shared_1.png (battle)"},
        {"obstacle frame from the table", [](auto& a, auto&) { fs::remove(a / "atlases/Game/Obs_3.svg"); },
         "Obs_3.png"},
        {"armature display frame", [](auto& a, auto&) { fs::remove(a / "armatures/hero/hero_body.svg"); },
         "hero_body.png"},
        {"armature animation",
         [](auto& a, auto&) {
             std::string j = kArmature;
             // Cuts from the comma before "attack" to the end and closes the brackets again, so
             // the file is still valid JSON with one animation.
             j.replace(j.find(",\n                  { \"name\": \"attack\""), std::string::npos, "] } ] }");
             a.write("armatures/hero/hero.ExportJson", j);
         },
         "\"hero one\" has 1 animation(s), needs 2"},
        // The game's reader drops a second bone of one name and a track of a bone it lacks.
        {"armature bone named twice",
         [](auto& a, auto&) {
             std::string j = kArmature;
             // A length of zero makes this an insertion: a second "root" goes in before "body".
             j.replace(j.find("{ \"name\": \"body\""), 0, "{ \"name\": \"root\" }, ");
             a.write("armatures/hero/hero.ExportJson", j);
         },
         "duplicate"},
        {"armature track of an unknown bone",
         [](auto& a, auto&) {
             std::string j = kArmature;
             // The search includes "tracks" because "body" alone would first match the bone
             // itself, and renaming the bone would be a different fault.
             const std::string track = "\"tracks\": { \"body\"";
             j.replace(j.find(track), track.size(), "\"tracks\": { \"legs\"");
             a.write("armatures/hero/hero.ExportJson", j);
         },
         "unknown bone 'legs'"},
        {"armature name",
         [](auto& a, auto&) {
             std::string j = kArmature;
             // The file keeps its name, so the armfile line still passes and just the armature
             // inside is missing.
             j.replace(j.find("hero one"), 8, "hero two");
             a.write("armatures/hero/hero.ExportJson", j);
         },
         "missing armature \"hero one\""},
        {"picture", [](auto&, auto& t) { fs::remove(t / "Pic/Map2.jpg"); }, "Pic/Map2.jpg"},
        {"picture of another size",
         [](auto& a, auto&) {
             std::string tall = kSvg;
             // Changes the first height, that of the picture, and leaves the rectangle at 8.
             tall.replace(tall.find("height=\"8\""), 10, "height=\"9\"");
             a.write("pictures/Pic/Map2.jpg.svg", tall);
         },
         "picture Pic/Map2.jpg is 8x9, needs 8x8"},
        {"sound", [](auto&, auto& t) { fs::remove(t / "Sound/a.mp3"); }, "Sound/a.mp3"},
        {"sound that is no mp3", [](auto&, auto& t) { t.write("Sound/a.mp3", "RIFF...."); }, "Sound/a.mp3"},
        {"table that is no JSON", [](auto&, auto& t) { t.write("json/T.json", "[ {"); }, "json/T.json"},
        {"atlas texture", [](auto&, auto& t) { fs::remove(t / "plist/Shared.png"); }, "plist/Shared.png"},
        {"particle texture", [](auto&, auto& t) { fs::remove(t / "Particle/fire.png"); },
         "Particle/fire.png"},
        {"layout frame", [](auto& a, auto&) { fs::remove(a / "atlases/Menu/Menu_btn.svg"); }, "Menu_btn.png"},
        {"layout widget",
         [](auto&, auto& t) {
             std::string l = kLayout;
             l.replace(l.find("Button_2"), 8, "Button_9");
             t.write("ui/panel.ExportJson", l);
         },
         "Button_2"},
        {"widget tag",
         [](auto&, auto& t) {
             std::string l = kLayout;
             l.replace(l.find("\"tag\": 7"), 8, "\"tag\": 8");
             t.write("ui/panel.ExportJson", l);
         },
         "missing widget #7"},
        {"layout animation",
         [](auto&, auto& t) {
             std::string l = kLayout;
             l.replace(l.find("Animation0"), 10, "Animation1");
             t.write("ui/panel.ExportJson", l);
         },
         "missing animation Animation0 in layout ui/panel.ExportJson"},
        // Each kind of file the manifest names, removed outright.
        {"atlas", [](auto&, auto& t) { fs::remove(t / "plist/Menu.plist"); },
         "missing atlas plist/Menu.plist"},
        {"armature file", [](auto&, auto& t) { fs::remove(t / "act/hero.ExportJson"); },
         "missing armature file act/hero.ExportJson"},
        {"armature picture", [](auto&, auto& t) { fs::remove(t / "act/hero.png"); }, "act/hero.png"},
        {"layout", [](auto&, auto& t) { fs::remove(t / "ui/panel.ExportJson"); },
         "missing layout ui/panel.ExportJson"},
        {"particle", [](auto&, auto& t) { fs::remove(t / "Particle/fire.plist"); },
         "missing particle Particle/fire.plist"},
        {"table", [](auto&, auto& t) { fs::remove(t / "json/T.json"); }, "missing table json/T.json"},
        {"text", [](auto&, auto& t) { fs::remove(t / "json/words.txt"); }, "missing text json/words.txt"},
        {"empty file", [](auto&, auto& t) { t.write("fonts/f.ttc", ""); }, "empty file fonts/f.ttc"},
        // One frame of an animated kind drawn at another size.
        {"family frame of another size",
         [](auto& a, auto&) {
             std::string big = kSvg;
             // The picture grows but the rectangle still covers 8 x 8, so the trimmed frames are
             // equal. The 8x9 in the message is therefore the source size. Fx_2_1 is not compared
             // with these two, being of another kind.
             big.replace(big.find("width=\"8\" height=\"8\""), 20, "width=\"8\" height=\"9\"");
             a.write("atlases/Game/Fx_1_2.svg", big);
         },
         "frame Fx_1_2.png is 8x9 but Fx_1_1.png is 8x8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New folders for each case, so no damage carries over to the next.
        TempDir art, tree;
        writeArt(art);
        eng::ScopedLogCapture quiet;
        // Art is broken before it is compiled, the tree after: like a fresh build of each.
        c.breakIt(art, tree);
        buildTree(art, tree);
        // The build has just written the plain files and the compiled ones, undoing any damage to
        // the tree from the first call. Damage to the art is already in the compiled files, so
        // repeating it changes nothing.
        c.breakIt(art, tree);
        ValidationReport r = validate(tree);
        EXPECT_FALSE(r.ok());
        // The message shows the first problem only, which is often enough to see what was reported
        // instead.
        EXPECT_TRUE(mentions(r, c.named)) << "problems: " << (r.problems.empty() ? "" : r.problems[0]);
    }
}

TEST(Validator, MalformedManifestLinesAreRefused) {
    eng::ScopedLogCapture log;
    Manifest m;
    // Four different faults: a frame without a name, an unknown kind of entry, a quote that is
    // never closed and an unknown scene. All four line numbers must be logged, so the parser has
    // to go on after a bad line rather than stop at the first.
    EXPECT_FALSE(m.parse("frame both\nbogus x\nsound \"unterminated\nframe lobby X.png\n", "bad.txt"));
    EXPECT_TRUE(log.contains("bad.txt:1"));
    EXPECT_TRUE(log.contains("bad.txt:2"));
    EXPECT_TRUE(log.contains("bad.txt:3"));
    EXPECT_TRUE(log.contains("bad.txt:4"));
}
