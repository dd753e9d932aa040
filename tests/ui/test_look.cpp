// How buttons and text read: the pressed and disabled looks, bold outlined
// titles, and text rendered at the pixel density it is drawn at.

#include "UiTestUtil.h"

#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace eng;
using namespace eng::ui;

namespace {

// Remembers the screen box of everything drawn with each texture.
class BoxRenderer : public NullRenderer {
public:
    std::map<const Texture2D*, Rect> boxes;

protected:
    void submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* v, int count, const int* idx,
                int idxCount, const SDL_Rect* clip) override {
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (int i = 0; i < count; ++i) {
            x0 = std::min(x0, v[i].position.x);
            x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y);
            y1 = std::max(y1, v[i].position.y);
        }
        boxes[texture] = Rect(x0, y0, x1 - x0, y1 - y0);
        NullRenderer::submit(texture, blend, v, count, idx, idxCount, clip);
    }
};

class LookTest : public uit::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadScreen();
    }
    void draw(Renderer& r) {
        r.beginFrame();
        r.clear({0, 0, 0, 255});
        scene->visit(r, Affine::identity());
        r.endFrame();
    }
    // Dark, opaque pixels (an outline) and lit, opaque pixels (the glyphs) of a label's texture.
    static std::pair<int, int> inkOf(Label* l) {
        Texture2D* t = l->getTexture(l->getTextureDensity());
        if (!t || !t->surface()) return {0, 0};
        SDL_Surface* s = t->surface();
        int dark = 0, lit = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                if (p[3] < 160) continue;
                (p[0] < 80 ? dark : lit) += 1;
            }
        return {dark, lit};
    }
};

TEST_F(LookTest, APressedButtonShrinksAboutItsCentreButKeepsItsTouchArea) {
    // One button alone in a scene, so its look is the only batch.
    Scene* alone = Scene::create();
    Button* b = Button::create("btn.png", "btn_down.png");
    ASSERT_NE(b, nullptr);
    b->setPosition(240, 400);
    alone->addChild(b);
    BoxRenderer r;
    auto box = [&] {
        r.boxes.clear();
        r.beginFrame();
        alone->visit(r, Affine::identity());
        r.endFrame();
        EXPECT_EQ(r.boxes.size(), 1u);
        return r.boxes.empty() ? Rect() : r.boxes.begin()->second;
    };
    const Rect normal = box();
    ASSERT_GT(normal.size.width, 10);

    ASSERT_TRUE(b->onTouchBegan({240, 400}));
    ASSERT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->showsPressedScale());
    const Rect pressed = box();
    EXPECT_NEAR(pressed.size.width, normal.size.width * Button::kDefaultPressedScale, 0.5f);
    EXPECT_NEAR(pressed.size.height, normal.size.height * Button::kDefaultPressedScale, 0.5f);
    EXPECT_NEAR(pressed.getMidX(), normal.getMidX(), 0.01f);
    EXPECT_NEAR(pressed.getMidY(), normal.getMidY(), 0.01f);

    // Released near the edge, outside the shrunk drawing but inside the button: still a click.
    int clicks = 0;
    b->addTouchEventListener([&](Widget*, TouchEventType t) { clicks += t == TouchEventType::Ended; });
    b->onTouchEnded({240 + normal.size.width * 0.49f, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(box().size.width, normal.size.width, 0.01f);

    // A layout can switch the effect off.
    b->setPressedScale(1.0f);
    b->onTouchBegan({240, 400});
    EXPECT_FALSE(b->showsPressedScale());
    EXPECT_NEAR(box().size.width, normal.size.width, 0.01f);
    b->onTouchEnded({240, 400});
}

TEST_F(LookTest, TitlesAreBoldOutlinedAndFollowThePressedAndDisabledLooks) {
    auto* ok = find<Button>("Button_ok");
    ASSERT_NE(ok, nullptr);
    Label* title = ok->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isBold());
    EXPECT_EQ(title->getOutline(), Label::kTitleOutline);
    ok->setTitleColor({58, 34, 4}); // dark captions (gold buttons) get the thin rim
    EXPECT_EQ(title->getOutline(), Label::kDarkTitleOutline);

    ok->setTitleColor({200, 240, 160});
    EXPECT_EQ(title->getOutline(), Label::kTitleOutline);
    NullRenderer r;
    draw(r);
    EXPECT_EQ(title->getColor(), Color3B({200, 240, 160}));
    td().touchBegan(0, {100, 100});
    draw(r);
    const uint8_t k = Button::kPressedShade;
    EXPECT_EQ(title->getColor(),
              Color3B({static_cast<uint8_t>(200 * k / 255), static_cast<uint8_t>(240 * k / 255),
                       static_cast<uint8_t>(160 * k / 255)}));
    td().touchEnded(0, {100, 100});
    ok->setEnabled(false);
    draw(r);
    const Color3B grey = title->getColor();
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_LT(grey.r, 200);
    // A disabled button never shows the press.
    td().touchBegan(0, {100, 100});
    EXPECT_FALSE(ok->showsPressedScale());
    td().touchEnded(0, {100, 100});

    // Ordinary text stays regular; the title size and up is bold and outlined.
    auto* name = find<Text>("text_name");
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->getLabel()->isBold());
    EXPECT_EQ(name->getLabel()->getOutline(), 0);
}

TEST_F(LookTest, TextIsRenderedAtThePixelDensityItIsDrawnAt) {
    Label* l = Label::create("\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\xB8\xE6\x88\x8F", "Arial", 24); // "开始游戏"
    l->setPosition(240, 400);
    scene->addChild(l);
    const Size points = l->getContentSize();

    auto window = SdlRenderer::createOffscreen(960, 1600); // a window twice the design size
    ASSERT_NE(window, nullptr);
    draw(*window);
    EXPECT_EQ(l->getTextureDensity(), 2.0f);
    Texture2D* t = l->getTexture(2.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->getPixelsWide(), points.width * 2, 6);
    EXPECT_NEAR(t->getPixelsHigh(), points.height * 2, 6);
    EXPECT_EQ(l->getContentSize(), points); // layout stays in design points
    const int renders = l->getRenderCount();
    draw(*window);
    EXPECT_EQ(l->getRenderCount(), renders);

    // Inside a node shown at half size the same window needs one pixel per point again.
    l->setScale(0.5f);
    draw(*window);
    EXPECT_EQ(l->getTextureDensity(), 1.0f);
    // And nothing finer than quarter steps, so a scaling animation does not re-render each frame.
    l->setScale(1.3f);
    NullRenderer plain;
    draw(plain);
    EXPECT_EQ(l->getTextureDensity(), 1.25f);
    EXPECT_EQ(Label::densityFor(plain, Affine::scaling(9, 9)), 4.0f);
}

TEST_F(LookTest, AnOutlineAddsDarkInkAroundTheGlyphsAndBoldAddsWeight) {
    auto label = [&](bool bold, float outline) {
        Label* l =
            Label::create("\xE6\xAF\x8F\xE6\x97\xA5\xE5\xA5\x96\xE5\x8A\xB1", "Arial", 28); // "每日奖励"
        l->setBold(bold);
        l->setOutline(outline);
        l->getTexture(1.0f);
        return l;
    };
    Label* plain = label(false, 0);
    Label* bold = label(true, 0);
    Label* outlined = label(true, 2);
    auto [plainDark, plainLit] = inkOf(plain);
    auto [boldDark, boldLit] = inkOf(bold);
    auto [rimDark, rimLit] = inkOf(outlined);
    EXPECT_EQ(plainDark, 0);
    EXPECT_GT(plainLit, 100);
    EXPECT_GT(boldLit, plainLit * 1.1);
    EXPECT_GT(rimDark, boldLit / 2);
    EXPECT_NEAR(rimLit, boldLit, boldLit * 0.25);
    // The outline spills outside the content box, which stays the plain text's.
    EXPECT_EQ(outlined->getContentSize(), bold->getContentSize());
    EXPECT_GT(outlined->getTexture(1.0f)->getPixelsWide(), bold->getTexture(1.0f)->getPixelsWide());
}

} // namespace
