#pragma once
// A TrueType text widget. Its size is the text box where one is set, else the
// text's own extent; its colour is the widget's colour.

#include "engine/render/TextLayout.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class Label;
}

namespace eng::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    Text();
    ~Text() override;

    void setText(const std::string& text);
    const std::string& getStringValue() const;
    // Same as setText / getStringValue.
    void setString(const std::string& text) { setText(text); }
    const std::string& getString() const { return getStringValue(); }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float getFontSize() const;
    // 0 width: no wrapping; 0 height: as tall as the text.
    void setTextAreaSize(Size size);
    void setTextHorizontalAlignment(TextHAlignment a);
    void setTextVerticalAlignment(TextVAlignment a);

    void setColor(Color3B color) override;
    Label* getLabel() const { return m_label; }

private:
    void fit();

    Label* m_label = nullptr; // child node
};

} // namespace eng::ui
