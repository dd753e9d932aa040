#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

namespace eng::ui {

namespace {

Color4B tint(Color4B c, uint8_t k) {
    return {static_cast<uint8_t>(c.r * k / 255), static_cast<uint8_t>(c.g * k / 255),
            static_cast<uint8_t>(c.b * k / 255), c.a};
}

// Looks derived from the normal picture when the layout gives none.
constexpr uint8_t kPressedShade = 200;
constexpr uint8_t kDisabledShade = 128;

} // namespace

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

Button::~Button() = default;

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& ref) {
    m_normal = ImageSource::resolve(ref, "button '" + getName() + "'");
    if (m_normal && !m_scale9) setContentSize(m_normal->getOriginalSize());
}

void Button::loadTexturePressed(const std::string& ref) {
    m_pressed = ImageSource::resolve(ref, "button '" + getName() + "'");
}

void Button::loadTextureDisabled(const std::string& ref) {
    m_disabled = ImageSource::resolve(ref, "button '" + getName() + "'");
}

void Button::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    if (!enabled && m_normal) setContentSize(m_normal->getOriginalSize());
}

void Button::onSizeChanged() {
    updateTitle();
}

void Button::setTitleText(const std::string& text) {
    m_titleText = text;
    updateTitle();
}

void Button::setTitleFontName(const std::string& name) {
    m_titleFontName = name;
    updateTitle();
}

void Button::setTitleFontSize(float size) {
    m_titleFontSize = size;
    updateTitle();
}

void Button::setTitleColor(Color3B color) {
    m_titleColor = color;
    if (m_title) m_title->setColor(color);
}

void Button::updateTitle() {
    if (!m_title) {
        if (m_titleText.empty()) return;
        m_title = Label::create(m_titleText, m_titleFontName, m_titleFontSize);
        m_title->setAnchorPoint({0.5f, 0.5f});
        m_title->setColor(m_titleColor);
        // z 0 draws over the looks; child widgets added later draw over the title.
        Node::addChild(m_title, 0);
    }
    m_title->setString(m_titleText);
    m_title->setFontName(m_titleFontName);
    m_title->setFontSize(m_titleFontSize);
    Size s = getContentSize();
    m_title->setPosition(s.width * 0.5f, s.height * 0.5f);
}

void Button::draw(Renderer& renderer, const Affine& world) {
    SpriteFrame* look = m_normal.get();
    Color4B color = drawColor();
    if (showsDisabledLook()) {
        if (m_disabled)
            look = m_disabled.get();
        else
            color = tint(color, kDisabledShade);
    } else if (isHighlighted()) {
        if (m_pressed)
            look = m_pressed.get();
        else
            color = tint(color, kPressedShade);
    }
    if (look)
        NineSlice::draw(renderer, world, *look, m_scale9 ? m_insets : CapInsets{}, getContentSize(), color);
}

} // namespace eng::ui
