#include "engine/render/TextLayout.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace eng {

namespace {
// Ideographs, kana, hangul and CJK punctuation allow a break on either side.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// Chinese line breaking: these never begin a line (closing marks, pauses, stops)...
bool noLineStart(char32_t c) {
    static constexpr char32_t kMarks[] = {
        U'，', U'。', U'、', U'；', U'：', U'？', U'！', U'）', U'」', U'』', U'】', U'》', U'〉', U'〕',
        U'］', U'｝', U'”', U'’', U'…', U'‥', U'·', U'・', U'～', U'％', U'｡', U'､', U',', U'.', U';',
        U':', U'?', U'!', U')', U']', U'}', U'%', U'~'};
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}
// ...and these never end one (opening brackets and quotes).
bool noLineEnd(char32_t c) {
    static constexpr char32_t kMarks[] = {U'（', U'「', U'『', U'【', U'《', U'〈', U'〔', U'［',
                                          U'｛', U'“', U'‘', U'(', U'[', U'{'};
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}
constexpr int kMaxTextBytes = 64 * 1024;
constexpr int kMaxSurfaceSide = 4096;
} // namespace

int TextLayout::measure(const std::string& s) const {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(m_font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// `start` must lie inside `cps`, which the loop in wrap() ensures. The result is never 0, or that
// loop would not advance.
size_t TextLayout::fitCount(const std::vector<char32_t>& cps, size_t start, int maxWidth) const {
    // The font measures how much fits in one pass; it is handed a window that
    // doubles only while all of it fits, so each line costs about its own length.
    size_t window = 256;
    // With 600 code points left that all fit, the windows are 256, 512 and then 600, where the end
    // of the text stops the loop.
    for (;;) {
        const size_t n = std::min(window, cps.size() - start);
        std::string chunk = utf8::encode(std::vector<char32_t>(cps.begin() + start, cps.begin() + start + n));
        int extent = 0, count = 0;
        // The font stops at a width it reaches; one more pixel lets a line of exactly maxWidth fit.
        if (TTF_MeasureUTF8(m_font, chunk.c_str(), maxWidth + 1, &extent, &count) != 0) return 1;
        const size_t fits = static_cast<size_t>(std::max(count, 0));
        if (fits < n || start + n == cps.size()) return std::max<size_t>(fits, 1);
        window *= 2;
    }
}

void TextLayout::wrap(const std::string& paragraph, int maxWidth) {
    if (maxWidth <= 0 || measure(paragraph) <= maxWidth) {
        m_lines.push_back({paragraph, measure(paragraph)});
        return;
    }
    std::vector<char32_t> cps = utf8::decode(paragraph);
    size_t start = 0;
    while (start < cps.size()) {
        // The longest prefix that fits (at least one character), cut back to the
        // last place a break is allowed when the paragraph goes on.
        size_t end = start + fitCount(cps, start, maxWidth);
        if (end < cps.size()) {
            // A break after a space or beside a CJK character, unless it would start
            // the next line with a closing mark or end this one with an opening mark
            // (so a stop that does not fit takes the character before it along).
            size_t lastBreak = start;
            for (size_t k = start + 1; k <= end; ++k)
                if ((cps[k - 1] == ' ' || isCjk(cps[k - 1]) || isCjk(cps[k])) && !noLineStart(cps[k]) &&
                    !noLineEnd(cps[k - 1]))
                    lastBreak = k;
            if (lastBreak > start) end = lastBreak;
        }
        std::vector<char32_t> part(cps.begin() + start, cps.begin() + end);
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        std::string text = utf8::encode(part);
        m_lines.push_back({text, measure(text)});
        start = end;
        while (start < cps.size() && cps[start] == ' ')
            ++start;
    }
}

bool TextLayout::layout(TTF_Font* font, const std::string& text, Size box, TextHAlignment h,
                        TextVAlignment v) {
    // Reset before the font check, so after a failed call there are no lines and render() returns
    // nullptr.
    m_lines.clear();
    m_size = {};
    m_font = font;
    m_pointSize = FontCache::instance().sizeOf(font);
    m_h = h;
    m_v = v;
    if (!font) return false;
    std::string s(utf8::truncateBytes(text, kMaxTextBytes));
    if (s.size() < text.size()) LogError("label text cut to %d bytes", kMaxTextBytes);
    m_lineHeight = TTF_FontLineSkip(font);
    // A width below 1 becomes 0 here, which wrap() takes as no limit.
    int maxWidth = static_cast<int>(std::floor(box.width));
    size_t pos = 0;
    // Runs at least once, and text ending in '\n' yields a final empty line: "a\n" gives two.
    for (;;) {
        size_t nl = s.find('\n', pos);
        std::string para = s.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        wrap(para, maxWidth);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    int widest = 0;
    for (const Line& l : m_lines)
        widest = std::max(widest, l.width);
    float textH = static_cast<float>(m_lineHeight * static_cast<int>(m_lines.size()));
    // Empty text still produced one empty line, which must not count as height.
    if (s.empty()) textH = 0;
    m_size = {box.width > 0 ? box.width : static_cast<float>(widest), box.height > 0 ? box.height : textH};
    return true;
}

// The caller owns the returned surface and has to free it.
SDL_Surface* TextLayout::render() const {
    int w = static_cast<int>(std::ceil(m_size.width)), h = static_cast<int>(std::ceil(m_size.height));
    if (!m_font || w <= 0 || h <= 0) return nullptr;
    // Line widths and height were measured at this size; glyphs drawn at another would not match
    // them.
    FontCache::instance().setSize(m_font, m_pointSize);
    // Larger layouts are cropped, not scaled, while size() keeps reporting the full extent.
    w = std::min(w, kMaxSurfaceSide);
    h = std::min(h, kMaxSurfaceSide);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    // White even though transparent: blending white glyphs over it leaves the colour white, so
    // soft edges get no dark fringe.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int textH = m_lineHeight * static_cast<int>(m_lines.size());
    int y = 0;
    // Text taller than the surface gives a negative start: 60 in 40 starts at -10 when centred,
    // and the blit clips both ends.
    if (m_v == TextVAlignment::Center)
        y = (h - textH) / 2;
    else if (m_v == TextVAlignment::Bottom)
        y = h - textH;
    for (const Line& l : m_lines) {
        if (!l.text.empty()) {
            SDL_Surface* glyphs =
                TTF_RenderUTF8_Blended(m_font, l.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (glyphs) {
                int x = 0;
                if (m_h == TextHAlignment::Center)
                    x = (w - glyphs->w) / 2;
                else if (m_h == TextHAlignment::Right)
                    x = w - glyphs->w;
                SDL_Rect dst{x, y, glyphs->w, glyphs->h};
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(glyphs, nullptr, out, &dst);
                SDL_FreeSurface(glyphs);
            }
        }
        y += m_lineHeight;
    }
    return out;
}

} // namespace eng
