/*
 * Turns a JSON layout into a live widget tree. GUIReader reads and parses the text, loads the
 * atlases it lists, and hands the root object to a Builder. The Builder recurses depth-first:
 * make() creates a widget by type, common() applies the shared properties, the children are built,
 * and attach() hangs each finished child on its parent. Once the tree stands, its animations are
 * parsed and registered with ActionManagerEx against the root. The small helpers on top read JSON
 * values with defaults and limits.
 */
#include "engine/ui/GUIReader.h"

#include "engine/base/Log.h"
#include "engine/json/JsonDoc.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

#include <algorithm>
#include <cstring>

namespace eng::ui {

namespace {

// Compares the whole word without regard to ASCII case, so "panel" and "PANEL" both match "Panel"
// but "Panels" does not.
bool is(const std::string& value, const char* word) {
    return EqualsIgnoreAsciiCase(value.data(), value.size(), word, std::strlen(word));
}

// The default stands in only for an absent key; an explicit 0 is kept.
float num(const JsonValue& j, const char* key, float def) {
    return j.hasMember(key) ? j.getFloat(key) : def;
}

bool flag(const JsonValue& j, const char* key, bool def) {
    return j.hasMember(key) ? j.getBool(key) : def;
}

// Clamps before the cast and drops the fraction: 300 gives 255, -5 gives 0 and 127.9 gives 127.
uint8_t byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Expects an array of red, green, blue. Anything else, or fewer than three entries, gives the
// default; entries after the third are ignored.
Color3B colour(const JsonValue& j, const char* key, Color3B def) {
    JsonValue c = j.member(key);
    if (!c.isArray() || c.childCount() < 3) return def;
    return {byte(c.childAt(0).asFloat()), byte(c.childAt(1).asFloat()), byte(c.childAt(2).asFloat())};
}

// Four numbers or nothing: a shorter array gives default insets rather than a partly filled set.
// Negative entries become 0.
CapInsets insets(const JsonValue& j) {
    JsonValue c = j.member("capInsets");
    if (!c.isArray() || c.childCount() < 4) return {};
    auto v = [&](size_t i) { return std::max(0.0f, c.childAt(i).asFloat()); };
    return {v(0), v(1), v(2), v(3)};
}

// Negative sizes are raised to 0.
Size size(const JsonValue& j) {
    return {std::max(0.0f, j.getFloat("width")), std::max(0.0f, j.getFloat("height"))};
}

Size area(const JsonValue& j) {
    return {std::max(0.0f, j.getFloat("areaWidth")), std::max(0.0f, j.getFloat("areaHeight"))};
}

// An unknown or empty word falls back to Left, without a log line.
TextHAlignment hAlign(const std::string& s) {
    if (is(s, "center")) return TextHAlignment::Center;
    if (is(s, "right")) return TextHAlignment::Right;
    return TextHAlignment::Left;
}

TextVAlignment vAlign(const std::string& s) {
    if (is(s, "center")) return TextVAlignment::Center;
    if (is(s, "bottom")) return TextVAlignment::Bottom;
    return TextVAlignment::Top;
}

// Reads the properties shared by panels, scroll views and page views; clipDefault applies when the
// layout does not mention clipping.
void readPanel(Layout* p, const JsonValue& j, bool clipDefault) {
    p->setSize(size(j));
    // Set only when the key is present, because setBackgroundColor also switches the fill on; a
    // panel without the key keeps no fill.
    if (j.hasMember("backgroundColor")) p->setBackgroundColor(colour(j, "backgroundColor", Color3B::black()));
    p->setBackgroundColorOpacity(byte(num(j, "backgroundOpacity", 255)));
    p->setBackgroundImageScale9Enabled(j.getBool("backgroundScale9"));
    p->setBackgroundImageCapInsets(insets(j));
    if (j.hasMember("backgroundImage")) p->setBackgroundImage(j.getString("backgroundImage"));
    p->setClippingEnabled(flag(j, "clipping", clipDefault));
}

// Builds one tree, carrying the layout's file name along for log messages.
class Builder {
public:
    explicit Builder(std::string file) : m_file(std::move(file)) {}

    // nullptr only when the tree is refused as a whole (too deep).
    Widget* widget(const JsonValue& j, int depth) {
        // The root is at depth 1, so level 64 is still built and level 65 is refused.
        if (depth > GUIReader::kMaxDepth) {
            LogError("UI: layout '%s' nests widgets deeper than %d levels", m_file.c_str(),
                     GUIReader::kMaxDepth);
            return nullptr;
        }
        std::string type = j.hasMember("type") ? j.getString("type") : "Widget";
        std::string name = j.getString("name");
        Widget* w = make(type, name, j);
        // Must follow make(): it uses the new widget's own anchor and touch setting as defaults.
        common(w, j);
        JsonValue children = j.member("children");
        for (size_t i = 0; i < children.childCount(); ++i) {
            JsonValue cj = children.childAt(i);
            if (!cj.isObject()) continue;
            Widget* child = widget(cj, depth + 1);
            // One refusal passes up through each caller, so a too deep branch discards the whole
            // tree instead of leaving a hole in it.
            if (!child) return nullptr;
            attach(w, child, cj);
        }
        // The page index waits until the children are attached, since the pages do not exist
        // before that.
        if (auto* pv = dynamic_cast<PageView*>(w)) pv->setCurPageIndex(j.getInt("page"));
        return w;
    }

private:
    // Creates the widget and sets what is particular to its type; position, scale, colour and the
    // like are left to common(). Types are tried in turn, and an unknown one ends up as a plain
    // widget.
    Widget* make(const std::string& type, const std::string& name, const JsonValue& j) {
        // The name goes on first so that logged picture errors can say whose they are.
        if (is(type, "Panel")) {
            Layout* p = Layout::create();
            p->setName(name);
            readPanel(p, j, false);
            return p;
        }
        if (is(type, "ScrollView")) {
            ScrollView* s = ScrollView::create();
            s->setName(name);
            readPanel(s, j, true);
            s->setDirection(is(j.getString("direction"), "horizontal") ? ScrollViewDirection::Horizontal
                                                                       : ScrollViewDirection::Vertical);
            s->setBounceEnabled(j.getBool("bounce"));
            // Read after readPanel has set the size, so a missing innerWidth or innerHeight falls
            // back to the view's own extent.
            Size inner = s->getContentSize();
            s->setInnerContainerSize(
                {num(j, "innerWidth", inner.width), num(j, "innerHeight", inner.height)});
            return s;
        }
        if (is(type, "PageView")) {
            PageView* p = PageView::create();
            p->setName(name);
            readPanel(p, j, true);
            // Overrides what readPanel just read: a page view clips even if the layout says
            // "clipping": false.
            p->setClippingEnabled(true);
            return p;
        }
        if (is(type, "Button")) {
            Button* b = Button::create();
            b->setName(name);
            bool scale9 = j.getBool("scale9");
            b->setScale9Enabled(scale9);
            b->setCapInsets(insets(j));
            b->loadTextures(j.getString("normal"), j.getString("pressed"), j.getString("disabled"));
            // Width and height count only for a 9-sliced button; otherwise the layout's values are
            // not read.
            if (scale9) b->setSize(size(j));
            b->setTitleFontName(j.hasMember("titleFontName") ? j.getString("titleFontName") : "Arial");
            b->setTitleFontSize(num(j, "titleFontSize", 20));
            b->setTitleColor(colour(j, "titleColor", Color3B::white()));
            b->setTitleText(j.getString("titleText"));
            b->setPressedScale(num(j, "pressedScale", Button::kDefaultPressedScale));
            return b;
        }
        if (is(type, "CheckBox")) {
            CheckBox* c = CheckBox::create();
            c->setName(name);
            // No width or height is read here: loadTextures sizes the box from its background
            // picture.
            c->loadTextures(j.getString("background"), j.getString("backgroundPressed"), j.getString("cross"),
                            j.getString("backgroundDisabled"), j.getString("crossDisabled"));
            c->setSelectedState(j.getBool("selected"));
            return c;
        }
        if (is(type, "Slider")) {
            Slider* s = Slider::create();
            s->setName(name);
            bool scale9 = j.getBool("scale9");
            s->setScale9Enabled(scale9);
            s->setCapInsets(insets(j));
            s->loadBarTexture(j.getString("bar"));
            s->loadProgressBarTexture(j.getString("progressBar"));
            s->loadSlidBallTextures(j.getString("thumbNormal"), j.getString("thumbPressed"),
                                    j.getString("thumbDisabled"));
            if (scale9) s->setSize(size(j));
            s->setPercent(j.getInt("percent"));
            return s;
        }
        if (is(type, "ImageView")) {
            ImageView* v = ImageView::create();
            v->setName(name);
            bool scale9 = j.getBool("scale9");
            v->setScale9Enabled(scale9);
            v->setCapInsets(insets(j));
            v->loadTexture(j.getString("image"));
            if (scale9) v->setSize(size(j));
            return v;
        }
        if (is(type, "Text")) {
            Text* t = Text::create();
            t->setName(name);
            t->setFontName(j.hasMember("fontName") ? j.getString("fontName") : "Arial");
            t->setFontSize(num(j, "fontSize", 20));
            t->setTextAreaSize(area(j));
            t->setTextHorizontalAlignment(hAlign(j.getString("hAlign")));
            t->setTextVerticalAlignment(vAlign(j.getString("vAlign")));
            // Titles (the title size and up) are bold with a dark outline unless told otherwise.
            const bool title = t->getFontSize() >= GUIReader::kTitleFontSize;
            const bool bold = flag(j, "bold", title);
            t->getLabel()->setBold(bold);
            // The outline is worked out from the text colour here, although common() applies that
            // colour only later. An explicit "outline" wins for titles and plain texts alike; a
            // plain text without one gets 0.
            const float rim = title ? Label::titleOutlineFor(colour(j, "color", Color3B::white())) : 0.0f;
            t->getLabel()->setOutline(num(j, "outline", rim));
            t->setText(j.getString("text"));
            return t;
        }
        if (is(type, "TextAtlas")) {
            TextAtlas* t = TextAtlas::create();
            t->setName(name);
            t->setProperty(j.getString("string"), j.getString("charMap"), j.getInt("itemWidth"),
                           j.getInt("itemHeight"), j.hasMember("startChar") ? j.getString("startChar") : "0");
            return t;
        }
        if (is(type, "LoadingBar")) {
            LoadingBar* l = LoadingBar::create();
            l->setName(name);
            bool scale9 = j.getBool("scale9");
            l->setScale9Enabled(scale9);
            l->setCapInsets(insets(j));
            l->loadTexture(j.getString("image"));
            if (scale9) l->setSize(size(j));
            l->setDirection(is(j.getString("direction"), "right") ? LoadingBarDirection::Right
                                                                  : LoadingBarDirection::Left);
            // A bar without a percent starts full.
            l->setPercent(num(j, "percent", 100));
            return l;
        }
        if (is(type, "TextField")) {
            TextField* f = TextField::create();
            f->setName(name);
            f->setFontName(j.hasMember("fontName") ? j.getString("fontName") : "Arial");
            f->setFontSize(num(j, "fontSize", 20));
            f->setTextAreaSize(area(j));
            f->setPlaceHolderColor(colour(j, "placeholderColor", {160, 160, 160}));
            f->setPlaceHolder(j.getString("placeholder"));
            int maxLength = j.getInt("maxLength");
            // A maxLength of 0 or below turns the limit off.
            f->setMaxLengthEnabled(maxLength > 0);
            f->setMaxLength(maxLength);
            f->setPasswordEnabled(j.getBool("password"));
            // Set only when given, so the field otherwise keeps its own password character.
            if (j.hasMember("passwordChar")) f->setPasswordStyleText(j.getString("passwordChar"));
            f->setText(j.getString("text"));
            return f;
        }
        // A missing type was already turned into "Widget" and is not logged. A misspelt one is,
        // but the widget is still built so that its children keep a parent.
        if (!is(type, "Widget"))
            LogError("UI: layout '%s': widget '%s' has unknown type '%s'; built as a plain widget",
                     m_file.c_str(), name.c_str(), type.c_str());
        Widget* w = Widget::create();
        w->setName(name);
        w->setSize(size(j));
        return w;
    }

    // Applies the properties that any widget type can have. Where types differ, the default comes
    // from the widget itself.
    void common(Widget* w, const JsonValue& j) {
        w->setTag(j.hasMember("tag") ? j.getInt("tag") : kNodeTagInvalid);
        Vec2 anchor = w->getAnchorPoint();
        w->setAnchorPoint({num(j, "anchorX", anchor.x), num(j, "anchorY", anchor.y)});
        w->setPosition(j.getFloat("x"), j.getFloat("y"));
        w->setVisible(flag(j, "visible", true));
        // Without the key the type's own choice stays; a CheckBox, for example, turns touch on in
        // its constructor.
        w->setTouchEnabled(flag(j, "touchEnabled", w->isTouchEnabled()));
        w->setEnabled(flag(j, "enabled", true));
        // "scale" is the fallback for each axis: scale 2 with scaleX 3 gives 3 across and 2 down.
        float scale = num(j, "scale", 1);
        w->setScaleX(num(j, "scaleX", scale));
        w->setScaleY(num(j, "scaleY", scale));
        w->setRotation(j.getFloat("rotation"));
        w->setOpacity(byte(num(j, "opacity", 255)));
        // Without the key the widget's colour is left untouched.
        if (j.hasMember("color")) w->setColor(colour(j, "color", Color3B::white()));
    }

    // Page views take only Layout children, through addPage, and ignore z. Scroll views pass the
    // Layout test too, since they derive from it.
    void attach(Widget* parent, Widget* child, const JsonValue& cj) {
        int z = cj.getInt("z");
        if (auto* pv = dynamic_cast<PageView*>(parent)) {
            if (auto* page = dynamic_cast<Layout*>(child)) {
                pv->addPage(page);
                return;
            }
            LogError("UI: layout '%s': page view '%s' holds '%s', which is not a panel; skipped",
                     m_file.c_str(), parent->getName().c_str(), child->getName().c_str());
            // The rejected child is left out together with everything below it, and the rest of
            // the tree goes on building.
            return;
        }
        // A scroll view puts it into its inner container.
        parent->addChild(child, z);
    }

    std::string m_file;
};

// Cuts the folders off: "ui/kaishi.ExportJson" becomes "kaishi.ExportJson", the key under which
// the animations are registered.
std::string baseName(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace

GUIReader* GUIReader::getInstance() {
    // Created on the first call and shared by later ones.
    static GUIReader reader;
    return &reader;
}

Widget* GUIReader::widgetFromJsonFile(const std::string& fileName) {
    std::string text;
    if (!FileUtils::instance().readFile(fileName, text)) {
        LogError("UI: layout '%s' cannot be read", fileName.c_str());
        return nullptr;
    }
    // The path goes along as the name used in logs and for the animations.
    return widgetFromJsonString(text, fileName);
}

Widget* GUIReader::widgetFromJsonString(const std::string& text, const std::string& fileName) {
    JsonDoc doc = JsonDoc::parse(text, fileName);
    if (!doc.isValid()) {
        LogError("UI: layout '%s' is not valid JSON", fileName.c_str());
        return nullptr;
    }
    return build(doc.root(), fileName);
}

// Order matters: the root is checked first, then come atlases, widgets and animations.
Widget* GUIReader::build(const JsonValue& doc, const std::string& fileName) {
    JsonValue rootJson = doc.member("root");
    // Checked before the atlases, so a layout without a root loads none of them.
    if (!rootJson.isObject()) {
        LogError("UI: layout '%s' has no root widget", fileName.c_str());
        return nullptr;
    }
    JsonValue atlases = doc.member("atlases");
    // Atlases must be in the cache before any widget is made, because pictures are looked up by
    // frame name during the build. One that fails is logged and skipped; the widgets are still
    // built.
    for (size_t i = 0; i < atlases.childCount(); ++i) {
        std::string plist = atlases.childAt(i).asString();
        if (plist.empty()) continue;
        if (!SpriteFrameCache::instance().addSpriteFramesWithFile(plist))
            LogError("UI: layout '%s': atlas '%s' cannot be loaded", fileName.c_str(), plist.c_str());
    }
    Widget* root = Builder(fileName).widget(rootJson, 1);
    // A refused tree registers no animations, but its atlases stay loaded.
    if (!root) return nullptr;

    auto animations = std::make_shared<std::vector<std::shared_ptr<const LayoutAnimation>>>();
    JsonValue list = doc.member("animations");
    for (size_t i = 0; i < list.childCount(); ++i) {
        auto anim = std::make_shared<LayoutAnimation>();
        // An entry that fails to parse is dropped and the others are kept.
        if (LayoutAnimation::parse(list.childAt(i), fileName, *anim)) animations->push_back(std::move(anim));
    }
    // Comes last, so only a fully built root is registered. A layout without animations is
    // registered too, with an empty list.
    ActionManagerEx::getInstance()->registerLayout(baseName(fileName), root, std::move(animations));
    return root;
}

} // namespace eng::ui
