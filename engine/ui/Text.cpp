/*
 * Wraps a child Label as a widget whose content size follows the label's. The text, font and text
 * area setters pass their value to the label and then call fit(); the alignment and colour setters
 * leave the size alone. Text and font size are read back from the label, so there is no second
 * copy here to keep in step.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

namespace eng::ui {

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setText(text);
    return t;
}

Text::Text() {
    setAnchorPoint({0.5f, 0.5f});
    m_label = Label::create("", "Arial", 20);
    // With its anchor at the bottom-left corner, the label covers the same box as the widget,
    // whatever the widget's own anchor is.
    m_label->setAnchorPoint({0, 0});
    Node::addChild(m_label);
    fit();
}

Text::~Text() = default;

// Has to run after the label has changed, as it copies the size the label has at that moment.
void Text::fit() {
    setContentSize(m_label->getContentSize());
}

void Text::setText(const std::string& text) {
    m_label->setString(text);
    fit();
}

const std::string& Text::getStringValue() const {
    return m_label->getString();
}

void Text::setFontName(const std::string& name) {
    m_label->setFontName(name);
    fit();
}

void Text::setFontSize(float size) {
    m_label->setFontSize(size);
    fit();
}

float Text::getFontSize() const {
    return m_label->getFontSize();
}

void Text::setTextAreaSize(Size size) {
    m_label->setDimensions(size);
    fit();
}

void Text::setTextHorizontalAlignment(TextHAlignment a) {
    m_label->setHorizontalAlignment(a);
}
void Text::setTextVerticalAlignment(TextVAlignment a) {
    m_label->setVerticalAlignment(a);
}

void Text::setColor(Color3B color) {
    // The colour goes to both the widget and the label, since the label is what shows the text.
    Widget::setColor(color);
    m_label->setColor(color);
}

} // namespace eng::ui
