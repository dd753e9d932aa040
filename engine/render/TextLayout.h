#pragma once
// Lays out and renders UTF-8 text: lines broken at '\n' and, inside a wrapping
// width, after spaces or between CJK characters, never before a closing mark
// ("，", "。", "）" ...) nor after an opening one ("（", "「" ...); aligned inside an
// optional box.
// Measuring needs only the font, never a renderer or a window.

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class TextLayout {
public:
    struct Line {
        std::string text;
        int width = 0;
    };

    // box: 0 width = no wrapping; 0 height = as tall as the text.
    bool layout(TTF_Font* font, const std::string& text, Size box, TextHAlignment h, TextVAlignment v);

    const std::vector<Line>& lines() const { return m_lines; }
    // The label's size: the box where given, else the text's extent.
    Size size() const { return m_size; }
    int lineHeight() const { return m_lineHeight; }

    // White text on transparent pixels of size() (rounded up), for tinting;
    // nullptr when there is nothing to draw or rendering fails.
    SDL_Surface* render() const;

private:
    void wrap(const std::string& paragraph, int maxWidth);
    // How many code points from `start` fit in maxWidth; at least 1.
    size_t fitCount(const std::vector<char32_t>& cps, size_t start, int maxWidth) const;
    int measure(const std::string& s) const;

    TTF_Font* m_font = nullptr;
    int m_pointSize = 0; // the shared face is set back to it before rendering
    std::vector<Line> m_lines;
    Size m_size;
    int m_lineHeight = 0;
    TextHAlignment m_h = TextHAlignment::Left;
    TextVAlignment m_v = TextVAlignment::Top;
};

} // namespace eng
