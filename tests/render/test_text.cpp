// Text layout: sizes measured without a window, wrapping, alignment.

#include "RenderTestUtil.h"

#include "engine/base/Utf8.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontCache::instance().setDefaultFont(rt::kSystemFont);
        font = FontCache::instance().font("Arial", 20);
        ASSERT_NE(font, nullptr);
    }
    TTF_Font* font = nullptr;
};

TEST_F(TextTest, AnyFontNameMapsToTheCjkFont) {
    EXPECT_EQ(FontCache::instance().font("Helvetica", 20), font);
    EXPECT_EQ(FontCache::instance().font("", 20), font);
    // The glyphs exist: Chinese text is wider than nothing and renders.
    TextLayout t;
    ASSERT_TRUE(t.layout(font, "\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\xB8\xE6\x88\x8F", {}, TextHAlignment::Left,
                         TextVAlignment::Top)); // "开始游戏"
    EXPECT_GT(t.size().width, 60);
    SDL_Surface* s = t.render();
    ASSERT_NE(s, nullptr);
    int opaque = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            opaque += rt::pixel(s, x, y).a > 128;
    EXPECT_GT(opaque, 40);
    SDL_FreeSurface(s);
}

TEST_F(TextTest, AFullerDefaultFontLeavesTheFacesHandedOutOpen) {
    // A label keeps its face: the late font must not close it under the label.
    TextLayout kept;
    ASSERT_TRUE(kept.layout(font, "\xE5\xBC\x80\xE5\xA7\x8B", {}, TextHAlignment::Left, TextVAlignment::Top));
    FontCache::instance().replaceDefaultFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
    TTF_Font* fuller = FontCache::instance().font("Arial", 20);
    ASSERT_NE(fuller, nullptr);
    EXPECT_NE(fuller, font);
    SDL_Surface* s = kept.render();
    EXPECT_NE(s, nullptr);
    SDL_FreeSurface(s);
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "Gold", &w, &h), 0);
    EXPECT_GT(w, 0);
    FontCache::instance().setDefaultFont(rt::kSystemFont);
}

TEST_F(TextTest, OneFaceServesEverySizeAndEachLayoutRendersAtItsOwn) {
    // A CJK face costs megabytes: every size shares it.
    TextLayout small, big;
    ASSERT_TRUE(small.layout(FontCache::instance().font("Arial", 12), "Gold 12", {}, TextHAlignment::Left,
                             TextVAlignment::Top));
    SDL_Surface* before = small.render();
    TTF_Font* large = FontCache::instance().font("Arial", 36);
    EXPECT_EQ(large, font);
    ASSERT_TRUE(big.layout(large, "Gold 12", {}, TextHAlignment::Left, TextVAlignment::Top));
    EXPECT_GT(big.size().height, 2.5f * small.size().height);
    // Rendered again after the face went to 36 points, the small text is the same.
    SDL_Surface* after = small.render();
    ASSERT_TRUE(before && after);
    ASSERT_EQ(after->w, before->w);
    ASSERT_EQ(after->h, before->h);
    int differing = 0;
    for (int y = 0; y < after->h; ++y)
        for (int x = 0; x < after->w; ++x)
            differing += !(rt::pixel(after, x, y) == rt::pixel(before, x, y));
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(before);
    SDL_FreeSurface(after);
}

TEST_F(TextTest, SizesFollowLinesAndBoxes) {
    TextLayout one, two, boxed, empty;
    ASSERT_TRUE(one.layout(font, "Score 100", {}, TextHAlignment::Left, TextVAlignment::Top));
    ASSERT_TRUE(two.layout(font, "Score 100\nGold", {}, TextHAlignment::Left, TextVAlignment::Top));
    ASSERT_TRUE(boxed.layout(font, "Score 100", {300, 50}, TextHAlignment::Center, TextVAlignment::Center));
    ASSERT_TRUE(empty.layout(font, "", {}, TextHAlignment::Left, TextVAlignment::Top));
    EXPECT_EQ(one.size().height, static_cast<float>(one.lineHeight()));
    EXPECT_EQ(two.size().height, 2.0f * one.lineHeight());
    EXPECT_EQ(two.size().width, one.size().width); // the first line is the wider one
    EXPECT_EQ(boxed.size(), Size(300, 50));
    EXPECT_EQ(empty.size(), Size(0, 0));
    EXPECT_EQ(empty.render(), nullptr);
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    TextLayout latin, cjk, longWord;
    ASSERT_TRUE(
        latin.layout(font, "alpha beta gamma delta", {90, 0}, TextHAlignment::Left, TextVAlignment::Top));
    for (const auto& l : latin.lines()) {
        EXPECT_LE(l.width, 90) << l.text;
        EXPECT_NE(l.text.front(), ' ');
        EXPECT_NE(l.text.back(), ' ');
    }
    EXPECT_GE(latin.lines().size(), 2u);
    // The first line is the longest run of whole words that fits.
    int w1 = 0, w2 = 0, h = 0;
    TTF_SizeUTF8(font, "alpha beta", &w2, &h);
    TTF_SizeUTF8(font, "alpha", &w1, &h);
    ASSERT_LE(w1, 90);
    EXPECT_EQ(latin.lines()[0].text, w2 <= 90 ? "alpha beta" : "alpha");

    // Ten ideographs at 20 points are about 200 wide: a 100-wide box needs lines.
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += "\xE4\xB8\xAD"; // "中"
    ASSERT_TRUE(cjk.layout(font, ten, {100, 0}, TextHAlignment::Left, TextVAlignment::Top));
    EXPECT_GE(cjk.lines().size(), 2u);
    size_t total = 0;
    for (const auto& l : cjk.lines()) {
        EXPECT_LE(l.width, 100);
        total += l.text.size();
    }
    EXPECT_EQ(total, ten.size()); // nothing lost, no character split

    // A word longer than the box is cut rather than dropped.
    ASSERT_TRUE(
        longWord.layout(font, "WWWWWWWWWWWWWWWW", {50, 0}, TextHAlignment::Left, TextVAlignment::Top));
    EXPECT_GE(longWord.lines().size(), 2u);
    EXPECT_EQ(cjk.size().height, static_cast<float>(cjk.lineHeight() * cjk.lines().size()));
}

TEST_F(TextTest, ChineseLinesNeverStartWithAClosingMarkNorEndWithAnOpeningOne) {
    const std::u32string kClosing = U"，。、；：？！）」』】》”,.!?)";
    const std::u32string kOpening = U"（「『【《“([";
    const char* const kTexts[] = {
        "拖动手指带领英雄前进，武器会自动开火。",
        "救出笼中的战友，最多十人组成阵型。",
        "敌人来了！（小心）「火力全开」，冲啊。",
        "欢迎加入突击小队,指挥官!击退敌军。",
        "金币、钻石、勋章：都在商店里（每日更新）。",
        "一二三四五六七八九十。",
    };
    for (const char* text : kTexts) {
        std::u32string all;
        for (char32_t c : utf8::decode(text))
            all += c;
        // Every width from a few characters up, so each mark meets a line's end.
        for (int width = 60; width <= 400; width += 7) {
            SCOPED_TRACE(std::string(text) + " in " + std::to_string(width));
            TextLayout t;
            ASSERT_TRUE(t.layout(font, text, {static_cast<float>(width), 0}, TextHAlignment::Left,
                                 TextVAlignment::Top));
            std::u32string joined;
            for (size_t i = 0; i < t.lines().size(); ++i) {
                std::vector<char32_t> line = utf8::decode(t.lines()[i].text);
                ASSERT_FALSE(line.empty());
                if (i > 0) {
                    EXPECT_EQ(kClosing.find(line.front()), std::u32string::npos) << t.lines()[i].text;
                }
                if (i + 1 < t.lines().size()) {
                    EXPECT_EQ(kOpening.find(line.back()), std::u32string::npos) << t.lines()[i].text;
                }
                // A stop never stands alone.
                EXPECT_FALSE(line.size() == 1 && line[0] == U'。');
                joined.append(line.begin(), line.end());
            }
            EXPECT_EQ(joined, all) << "nothing lost or repeated";
        }
    }
}

TEST_F(TextTest, AClosingMarkNeverStartsALine) {
    std::string nine;
    for (int i = 0; i < 9; ++i)
        nine += "\xE4\xB8\xAD"; // "中"
    int w = 0, h = 0;
    TTF_SizeUTF8(font, nine.c_str(), &w, &h);
    // Nine ideographs fill the box; the mark after them takes the ninth along.
    for (const char* mark : {"\xE3\x80\x82", "\xEF\xBC\x8C", "\xE3\x80\x81", "\xEF\xBC\x81", "!", "?", ","}) {
        SCOPED_TRACE(mark);
        TextLayout t;
        ASSERT_TRUE(t.layout(font, nine + mark + "\xE4\xB8\xAD", {static_cast<float>(w), 0},
                             TextHAlignment::Left, TextVAlignment::Top));
        ASSERT_EQ(t.lines().size(), 2u);
        EXPECT_EQ(t.lines()[0].text, nine.substr(0, 8 * 3));
        EXPECT_EQ(t.lines()[1].text, "\xE4\xB8\xAD" + std::string(mark) + "\xE4\xB8\xAD");
    }
    // A line of nothing but marks is still cut where it must be.
    std::string marks;
    for (int i = 0; i < 20; ++i)
        marks += "\xE3\x80\x82";
    TextLayout t;
    ASSERT_TRUE(t.layout(font, marks, {static_cast<float>(w), 0}, TextHAlignment::Left, TextVAlignment::Top));
    size_t total = 0;
    for (const auto& l : t.lines()) {
        EXPECT_LE(l.width, w);
        total += l.text.size();
    }
    EXPECT_EQ(total, marks.size());
}

} // namespace

TEST_F(TextTest, LongLinesInAWideBoxAreTheLongestRunOfWholeWordsThatFits) {
    // Lines of several hundred characters: longer than the measuring window's first size.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += (i % 3 ? "word " : "longerword ");
    TextLayout wide;
    ASSERT_TRUE(wide.layout(font, text, {3000, 0}, TextHAlignment::Left, TextVAlignment::Top));
    ASSERT_GE(wide.lines().size(), 3u);
    size_t letters = 0;
    for (size_t i = 0; i < wide.lines().size(); ++i) {
        const auto& l = wide.lines()[i];
        EXPECT_LE(l.width, 3000) << i;
        for (char c : l.text)
            letters += c != ' ';
        if (i + 1 < wide.lines().size()) {
            EXPECT_GT(l.text.size(), 256u) << i;
            // One more word would not have fitted.
            const std::string& next = wide.lines()[i + 1].text;
            std::string longer = l.text + " " + next.substr(0, next.find(' '));
            int w = 0, h = 0;
            TTF_SizeUTF8(font, longer.c_str(), &w, &h);
            EXPECT_GT(w, 3000) << i;
        }
    }
    size_t expected = 0;
    for (char c : text)
        expected += c != ' ';
    EXPECT_EQ(letters, expected);
}
