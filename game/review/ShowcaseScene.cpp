/*
 * Fills one screen with samples of the engine's drawing: batched atlas sprites, labels, particles,
 * a skeleton, progress timers and clipping. create() calls build(), which adds the sections once,
 * and a section whose asset will not load returns early while the others are still added. onEnter
 * connects keys, touches and the per-frame update, onExit disconnects the keys and touches, and
 * update moves the bars and the strip from one running clock.
 */
#include "review/ShowcaseScene.h"

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/TouchListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Plist.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace review {

using namespace eng;

namespace {
const std::string kFixtures = SQUADLINE_SHOWCASE_FIXTURES;
constexpr const char* kFireFile = "Particle/penhuo1.plist";

// The order of -10 puts the panel behind content added at the default order and in front of the
// ground at -100.
void panel(Node* parent, Rect r, Color4F fill) {
    DrawNode* d = DrawNode::create();
    Vec2 pts[4] = {{r.getMinX(), r.getMinY()},
                   {r.getMaxX(), r.getMinY()},
                   {r.getMaxX(), r.getMaxY()},
                   {r.getMinX(), r.getMaxY()}};
    d->drawPolygon(pts, 4, fill, 2, {0.75f, 0.72f, 0.55f, 1});
    parent->addChild(d, -10);
}

// The anchor is the middle of the left edge, so `at` is where the text begins and a longer text
// grows to the right, as the frame counter's does.
Label* caption(Node* parent, const std::string& text, Vec2 at, float size = 16) {
    Label* l = Label::create(text, "Arial", size);
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(at);
    l->setColor({235, 225, 180});
    parent->addChild(l);
    return l;
}
} // namespace

ShowcaseScene* ShowcaseScene::create() {
    ShowcaseScene* s = createAutoreleased<ShowcaseScene>();
    s->build();
    return s;
}

// Returns the folder and file name without the search root, so the loaders find the file through
// the search paths again. A directory is listed in no fixed order; sorting makes the choice the
// same on every run. An empty string means no match.
std::string ShowcaseScene::firstAsset(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> roots = FileUtils::instance().searchPaths();
    std::vector<std::string> found;
    std::error_code ec;
    for (const std::string& root : roots) {
        // Root and folder are joined as plain text, so the root has to bring its own separator.
        // With the error code, a folder missing under one root gives an empty loop instead of an
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(root + folder, ec)) {
            if (e.path().extension() == extension) found.push_back(folder + e.path().filename().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

void ShowcaseScene::build() {
    // Ground: olive bands.
    DrawNode* bg = DrawNode::create();
    // Eight bands of 100 points cover the height of 800, their green alternating between 0.20 and
    // 0.22.
    for (int i = 0; i < 8; ++i) {
        float y = i * 100.0f, g = 0.20f + 0.02f * (i % 2);
        Vec2 band[4] = {{0, y}, {480, y}, {480, y + 100}, {0, y + 100}};
        bg->drawPolygon(band, 4, {0.16f, g, 0.12f, 1}, 0, {});
    }
    addChild(bg, -100);
    addTitle();
    addAtlasSprites();
    addLabels();
    addParticles();
    addArmature();
    addProgress();
    addClipping();
}

void ShowcaseScene::addTitle() {
    Label* title =
        Label::create("\xE5\xBC\x95\xE6\x93\x8E\xE5\xB1\x95\xE7\xA4\xBA  Squadline", "Arial", 30); // 引擎展示
    title->setPosition(240, 770);
    title->setColor({255, 214, 90});
    addChild(title);
    m_counter = caption(this, "", {12, 740}, 14);
}

void ShowcaseScene::addAtlasSprites() {
    panel(this, {10, 560, 460, 160}, {0.10f, 0.13f, 0.09f, 0.85f});
    std::string plist = firstAsset("plist/", ".plist");
    // Without a sheet among the assets the section shows the test one.
    if (plist.empty()) plist = kFixtures + "/atlas.plist";
    auto& frames = SpriteFrameCache::instance();
    if (!frames.addSpriteFramesWithFile(plist)) return;
    caption(this, "\xE5\x9B\xBE\xE9\x9B\x86 " + plist, {20, 705}); // 图集
    // The frames of that sheet, in one batch; their names come from the sheet itself.
    std::vector<std::string> names;
    std::string xml;
    ReadAssetText(plist, xml);
    PlistValue root;
    std::string err;
    if (PlistValue::parse(xml, root, err) && root.get("frames"))
        for (const auto& [name, v] : root.get("frames")->dict()) {
            // Sixteen frames fill the two rows of eight laid out below.
            if (names.size() >= 16) break;
            names.push_back(name);
        }
    if (names.empty()) return;
    SpriteFrame* first = frames.getSpriteFrameByName(names[0]);
    SpriteBatchNode* batch = first ? SpriteBatchNode::createWithTexture(first->getTexture()) : nullptr;
    if (!batch) return;
    addChild(batch);
    for (size_t i = 0; i < names.size(); ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(names[i]);
        Size cs = s->getContentSize();
        // Shrinks the longer side to 50 points and enlarges nothing: 200 x 80 gets 0.25 and
        // becomes 50 x 20. The 1.0f among the sizes prevents a division by zero for an empty
        // frame.
        float fit = std::min(1.0f, 50.0f / std::max({cs.width, cs.height, 1.0f}));
        if (cs.width < 20 && cs.height < 20) fit = 3; // tiny test frames
        s->setScale(fit);
        // The row comes from a whole-number division: sprite 9 is in column 1 of row 1, at x =
        // 100, y = 600.
        s->setPosition(45 + (i % 8) * 55.0f, 660 - (i / 8) * 60.0f);
        // Every third sprite turns, each a little slower than the last: 2 seconds a turn for the
        // first, 3.5 for sprite 15, so they drift apart.
        if (i % 3 == 0) s->runAction(RepeatForever::create(RotateBy::create(2.0f + i * 0.1f, 360)));
        batch->addSprite(s);
    }
}

void ShowcaseScene::addLabels() {
    panel(this, {10, 410, 460, 140}, {0.10f, 0.13f, 0.09f, 0.85f});
    caption(this, "\xE6\x96\x87\xE5\xAD\x97 TrueType", {20, 535}); // 文字
    // 小队前进！解救俘虏，击退敌军。
    Label* big = Label::create("\xE5\xB0\x8F\xE9\x98\x9F\xE5\x89\x8D\xE8\xBF\x9B\xEF\xBC\x81", "Arial", 36);
    big->setPosition(240, 495);
    big->setColor({255, 140, 40});
    addChild(big);
    // The text wraps within 420 points, which leaves 20 on either side inside the 460 wide panel.
    Label* para =
        Label::create("\xE8\xA7\xA3\xE6\x95\x91\xE4\xBF\x98\xE8\x99\x8F\xEF\xBC\x8C\xE8\xAE\xA9\xE4\xBB\x96"
                      "\xE4\xBB\xAC\xE5\x8A\xA0\xE5\x85\xA5\xE5\xB0\x8F\xE9\x98\x9F\xEF\xBC\x9B\xE5\x87\xBB"
                      "\xE9\x80\x80\xE6\x95\x8C\xE5\x86\x9B\xEF\xBC\x8C\xE6\x94\xB6\xE9\x9B\x86\xE9\x87\x91"
                      "\xE5\xB8\x81\xE3\x80\x82 Wrapped, centred, UTF-8.",
                      "Arial", 18, {420, 0}, TextHAlignment::Center);
    para->setPosition(240, 445);
    addChild(para);
}

void ShowcaseScene::addParticles() {
    panel(this, {10, 220, 225, 180}, {0.06f, 0.07f, 0.06f, 0.9f});
    // Particle/ also holds the swaying decorations' atlases: the flamethrower's fire
    // is the one emitter there.
    const std::string file = FileUtils::instance().isFileExist(kFireFile) ? kFireFile : "";
    caption(this, "\xE7\xB2\x92\xE5\xAD\x90", {20, 385}); // 粒子
    // The test emitter stands in both when the fire file is missing and when it cannot be loaded.
    ParticleSystem* p = file.empty() ? nullptr : ParticleSystem::create(file);
    if (!p) p = ParticleSystem::create(kFixtures + "/particle.plist");
    if (!p) return;
    // An emitter with a duration of its own would run out and leave the panel empty.
    p->setDuration(ParticleSystem::kDurationInfinity);
    p->setPositionType(ParticleSystem::PositionType::Relative);
    p->setPosition(122, 245);
    addChild(p);
}

void ShowcaseScene::addArmature() {
    panel(this, {245, 220, 225, 180}, {0.06f, 0.07f, 0.06f, 0.9f});
    caption(this, "\xE9\xAA\xA8\xE9\xAA\xBC  (drag)", {255, 385}); // 骨骼
    // A hero reads best at this size; any armature will do.
    std::string json = FileUtils::instance().isFileExist("act/zhujue1.ExportJson")
                           ? "act/zhujue1.ExportJson"
                           : firstAsset("act/", ".ExportJson");
    std::string png, plist;
    if (json.empty()) {
        json = kFixtures + "/rig.ExportJson";
        png = kFixtures + "/atlas.png";
        plist = kFixtures + "/atlas.plist";
    } else {
        // A game armature keeps its picture and sheet beside it under one name:
        // act/zhujue1.ExportJson goes with act/zhujue1.png and act/zhujue1.plist. The test rig
        // uses the shared atlas instead, so its three paths are spelled out.
        std::string stem = json.substr(0, json.size() - std::string(".ExportJson").size());
        png = stem + ".png";
        plist = stem + ".plist";
    }
    auto& mgr = ArmatureDataManager::instance();
    // When this or the next check returns, no armature is made; the touch callbacks test
    // m_armature for that reason.
    if (!mgr.addArmatureFileInfo(png, plist, json)) return;
    std::vector<std::string> names = mgr.armatureNamesInFile(json);
    if (names.empty()) return;
    m_armature = Armature::create(names.front());
    m_armature->setPosition(357, 300);
    Size cs = m_armature->getContentSize();
    // Brings the longer side to 130 points within limits: 260 gives 0.5, while 40 would give 3.25
    // and is held at 2.
    m_armature->setScale(std::clamp(130.0f / std::max({cs.width, cs.height, 1.0f}), 0.2f, 2.0f));
    m_armature->getAnimation()->playByIndex(0);
    // The higher order keeps the skeleton in front of the other sections when it is dragged across
    // them.
    addChild(m_armature, 5);
    caption(this, names.front(), {255, 235}, 12);
}

void ShowcaseScene::addProgress() {
    panel(this, {10, 110, 460, 100}, {0.10f, 0.13f, 0.09f, 0.85f});
    caption(this, "\xE8\xBF\x9B\xE5\xBA\xA6", {20, 195}); // 进度
    // A white picture tinted by the bars; the test sheet always has one.
    SpriteFrameCache::instance().addSpriteFramesWithFile(kFixtures + "/atlas.plist");
    Sprite* back = Sprite::createWithSpriteFrameName("white.png");
    back->setScaleX(20);
    back->setScaleY(1.2f);
    back->setColor({50, 50, 40});
    back->setPosition(200, 150);
    addChild(back);
    Sprite* fill = Sprite::createWithSpriteFrameName("white.png");
    fill->setColor({90, 220, 90});
    m_bar = ProgressTimer::create(fill);
    m_bar->setType(ProgressTimer::Type::Bar);
    // A midpoint on the left edge and a change along x only make the bar grow from left to right.
    // It shares the position and scale of the dark sprite behind it, which shows as the part not
    // yet filled.
    m_bar->setMidpoint({0, 0.5f});
    m_bar->setBarChangeRate({1, 0});
    m_bar->setScaleX(20);
    m_bar->setScaleY(1.2f);
    m_bar->setPosition(200, 150);
    addChild(m_bar);
    Sprite* pie = Sprite::createWithSpriteFrameName("white.png");
    pie->setColor({255, 200, 60});
    m_radial = ProgressTimer::create(pie);
    m_radial->setType(ProgressTimer::Type::Radial);
    m_radial->setScale(4);
    m_radial->setPosition(420, 150);
    addChild(m_radial);
}

void ShowcaseScene::addClipping() {
    panel(this, {10, 10, 460, 90}, {0.10f, 0.13f, 0.09f, 0.85f});
    caption(this, "\xE8\xA3\x81\xE5\x89\xAA", {20, 85}); // 裁剪
    DrawNode* stencil = DrawNode::create();
    // The window starts at x = 90 to leave the caption clear. Only the strip hangs under the
    // clipping node, so it can slide while the window stays put.
    Vec2 box[4] = {{90, 20}, {460, 20}, {460, 80}, {90, 80}};
    stencil->drawPolygon(box, 4, {1, 1, 1, 1}, 0, {});
    ClippingNode* clip = ClippingNode::create(stencil);
    addChild(clip);
    m_strip = Node::create();
    clip->addChild(m_strip);
    DrawNode* shapes = DrawNode::create();
    // Twenty shapes 45 points apart reach from x = 60 to 915. update moves the strip left by less
    // than 90, so the window's right edge at 460 stays covered.
    for (int i = 0; i < 20; ++i) {
        float x = 60.0f + i * 45;
        Color4F c = i % 2 ? Color4F{0.9f, 0.3f, 0.2f, 1} : Color4F{0.2f, 0.7f, 0.9f, 1};
        shapes->drawDot({x, 50}, 16, c);
        shapes->drawSegment({x, 28}, {x + 22, 72}, 2, {1, 1, 1, 0.7f});
    }
    m_strip->addChild(shapes);
}

void ShowcaseScene::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
    Director::getInstance()->getKeyDispatcher().addHandler(this);
    TouchListener* t = TouchListener::create();
    // A touch anywhere brings the skeleton to the finger; after that it follows by the distance
    // moved.
    t->began = [this](const Touch& touch) {
        if (m_armature) m_armature->setPosition(touch.getLocation());
        return true;
    };
    t->moved = [this](const Touch& touch) {
        if (m_armature) m_armature->setPosition(m_armature->getPosition() + touch.getDelta());
    };
    Director::getInstance()->getTouchDispatcher().addTargetedHandler(t, 0, true);
    // Kept so that onExit can remove this very listener. Its callbacks hold `this`, so it must not
    // stay registered after the scene has left.
    m_touch = t;
}

void ShowcaseScene::onExit() {
    Director::getInstance()->getKeyDispatcher().removeHandler(this);
    if (m_touch)
        Director::getInstance()->getTouchDispatcher().removeHandler(
            static_cast<TouchListener*>(m_touch.get()));
    // Cleared only now, because the removal above still needs the pointer.
    m_touch.reset();
    Scene::onExit();
}

void ShowcaseScene::onBackKey() {
    Director::getInstance()->end();
}

void ShowcaseScene::update(float dt) {
    m_time += dt;
    ++m_frames;
    // Rises from 0 to 1 every four seconds and starts over: at 5 seconds it is 0.25, and both
    // timers show 25 percent.
    float phase = std::fmod(m_time, 4.0f) / 4.0f;
    if (m_bar) m_bar->setPercentage(phase * 100);
    if (m_radial) m_radial->setPercentage(phase * 100);
    // Slides left at 40 points a second and jumps back after 90. That is two shapes of 45, after
    // which the colours repeat, so the jump does not show. At 3 seconds, 120 leaves 30 and the
    // strip is at -30.
    if (m_strip) m_strip->setPositionX(-std::fmod(m_time * 40, 90.0f));
    // Sets the text at counts 1, 31, 61 and so on, about twice a second at 60 steps, rather than
    // rebuilding the label on every frame.
    if (m_counter && m_frames % 30 == 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "\xE5\xB8\xA7 %ld", m_frames); // 帧
        m_counter->setString(buf);
    }
}

} // namespace review
