/*
 * Holds UTF-8 text and shows it, or the placeholder while it is empty, through one child label.
 * The setters for text and look end in refresh(), which rewrites the label and the content size
 * from the stored state. A release on the field opens the input method, whose typing arrives in
 * insertText and deleteBackward; these change the text and report to the listener, whereas setText
 * reports nothing. The byte limit is applied at both ways in, setText and insertText.
 */
#include "engine/ui/TextField.h"

#include "engine/app/Director.h"
#include "engine/base/Utf8.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"

#include <algorithm>

namespace eng::ui {

TextField* TextField::create() {
    return createAutoreleased<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* f = create();
    f->setFontName(fontName);
    f->setFontSize(fontSize);
    f->setPlaceHolder(placeholder);
    return f;
}

TextField::TextField() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    // The label has to exist before refresh() or a setter runs, since they use m_label without a
    // null check.
    m_label = Label::create("", "Arial", 20);
    m_label->setAnchorPoint({0, 0});
    Node::addChild(m_label);
    refresh();
}

TextField::~TextField() {
    // Close the input method while this is still a whole TextField, and without
    // reporting to a listener that may be gone.
    m_listener = nullptr;
    if (isAttachedWithIME()) Director::getInstance()->getTextInput().detach(this);
}

size_t TextField::byteLimit() const {
    // Both the switch and a positive length are needed for a limit; npos stands for none, so an
    // enabled limit of 0 cuts nothing.
    return m_maxLengthEnabled && m_maxLength > 0 ? static_cast<size_t>(m_maxLength) : std::string::npos;
}

void TextField::setText(const std::string& text) {
    // Invalid bytes go through a decode and encode round trip first, as cutting, counting and
    // deleting work on whole characters. The copy also lets text be m_text itself, as the limit
    // setters pass it.
    std::string clean = utf8::isValid(text) ? text : utf8::encode(utf8::decode(text));
    m_text = std::string(utf8::truncateBytes(clean, byteLimit()));
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    refresh();
}

void TextField::setPlaceHolderColor(Color3B color) {
    m_placeholderColor = color;
    refresh();
}

void TextField::setFontName(const std::string& name) {
    m_label->setFontName(name);
    refresh();
}

void TextField::setFontSize(float size) {
    m_label->setFontSize(size);
    refresh();
}

void TextField::setTextAreaSize(Size size) {
    m_area = size;
    m_label->setDimensions(size);
    refresh();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    m_maxLengthEnabled = enabled;
    // Passing the present text through setText cuts it at once if the limit now applies. Switching
    // the limit off later does not bring the cut part back.
    setText(m_text);
}

void TextField::setMaxLength(int bytes) {
    // A negative length becomes 0, which byteLimit() reads as no limit.
    m_maxLength = std::max(0, bytes);
    setText(m_text);
}

void TextField::setPasswordEnabled(bool enabled) {
    m_password = enabled;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& symbol) {
    // Four bytes hold the longest single UTF-8 character, but shorter ones are not reduced to one:
    // "ab" stays whole and masks each character with two letters.
    m_passwordChar = symbol.empty() ? "*" : std::string(utf8::truncateBytes(symbol, 4));
    refresh();
}

void TextField::setColor(Color3B color) {
    Widget::setColor(color);
    refresh();
}

void TextField::refresh() {
    if (m_text.empty()) {
        m_label->setString(m_placeholder);
        m_label->setColor(m_placeholderColor);
    } else {
        std::string shown;
        if (m_password) {
            // One symbol is shown per character, not per byte: a two-byte letter followed by a
            // digit gives two symbols, not three.
            for (size_t i = 0, n = utf8::length(m_text); i < n; ++i)
                shown += m_passwordChar;
        } else {
            shown = m_text;
        }
        m_label->setString(shown);
        m_label->setColor(getColor());
    }
    Size s = m_label->getContentSize();
    // The area acts as a minimum on each axis: a label of 120 by 24 with an area of 200 by 0 gives
    // 200 by 24.
    setContentSize({std::max(s.width, m_area.width), std::max(s.height, m_area.height)});
}

bool TextField::attachWithIME() {
    return Director::getInstance()->getTextInput().attach(this);
}

bool TextField::detachWithIME() {
    return Director::getInstance()->getTextInput().detach(this);
}

void TextField::didAttachWithIME() {
    fire(TextFieldEventType::AttachWithIME);
}

void TextField::didDetachWithIME() {
    fire(TextFieldEventType::DetachWithIME);
}

void TextField::draw(Renderer& renderer, const Affine& world) {
    Widget::draw(renderer, world);
    // Integer division makes the blink: frames 0 to 29 give 0 and draw the caret, frames 30 to 59
    // give 1 and skip it.
    if (!isAttachedWithIME() || (renderer.frameCount() / kCaretFrames) % 2 != 0) return;
    const float line = m_label->getFontSize() * 1.2f;
    // With no text the label holds the placeholder, so its width is ignored and the caret stands
    // at the start.
    const float x = m_text.empty() ? 0.0f : m_label->getContentSize().width + 1.0f;
    // At font size 20 the line is 24, so the bar runs from 2.4 to 21.6 and is 1.5 wide; above size
    // 21 the width grows with the font.
    const float y0 = line * 0.1f, y1 = line * 0.9f, w = std::max(1.5f, m_label->getFontSize() / 14);
    const Vec2 bar[4] = {world.apply({x, y0}), world.apply({x + w, y0}), world.apply({x + w, y1}),
                         world.apply({x, y1})};
    const Color3B c = m_text.empty() ? m_placeholderColor : getColor();
    renderer.drawSolidPolygon(bar, 4, {c.r, c.g, c.b, getDisplayedOpacity()});
}

void TextField::onReleased() {
    attachWithIME();
}

void TextField::insertText(const std::string& utf8In) {
    // The input method's return key arrives as a line break: take what came before it and close.
    size_t nl = utf8In.find_first_of("\r\n");
    // Without a line break nl is npos, and substr takes the whole input.
    std::string piece = utf8In.substr(0, nl);
    if (!utf8::isValid(piece)) piece = utf8::encode(utf8::decode(piece));
    size_t limit = byteLimit();
    // The comparison before subtracting keeps the unsigned result from wrapping. With a limit of
    // 10 and 8 bytes stored, room is 2, so a three-byte character is dropped whole.
    size_t room =
        limit == std::string::npos ? piece.size() : (limit > m_text.size() ? limit - m_text.size() : 0);
    std::string_view take = utf8::truncateBytes(piece, room);
    if (!take.empty()) {
        m_text.append(take.data(), take.size());
        refresh();
        fire(TextFieldEventType::InsertText);
    }
    // Closing comes last, so the text before the break is already stored and reported.
    if (nl != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (m_text.empty()) return;
    utf8::popBack(m_text);
    refresh();
    fire(TextFieldEventType::DeleteBackward);
}

void TextField::fire(TextFieldEventType type) {
    if (!m_listener) return;
    // The listener may remove this field or set another listener; the reference and the copy keep
    // both alive until the call returns.
    RefPtr<TextField> self(this);
    EventCallback listener = m_listener;
    listener(this, type);
}

} // namespace eng::ui
