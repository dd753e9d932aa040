/*
 * Draws a button as one picture chosen by its state, with the title as a child label. The loaders
 * and setters store pictures and title data, while visit and draw read the pressed, disabled and
 * hover state afresh on each call. visit recolours the title and applies the pressed shrink around
 * the base class's visit; draw picks the picture and its tint. Changes of title text, font and
 * content size go through updateTitle, which creates the label when it is first needed.
 */
#include "engine/ui/Button.h"

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

namespace eng::ui {

namespace {

// The products are computed as int, so they don't wrap at a byte: 200 with k = 192 gives 38400 /
// 255 = 150. Alpha is kept.
Color4B tint(Color4B c, uint8_t k) {
    return {static_cast<uint8_t>(c.r * k / 255), static_cast<uint8_t>(c.g * k / 255),
            static_cast<uint8_t>(c.b * k / 255), c.a};
}

Color3B shade(Color3B c, uint8_t k) {
    return {static_cast<uint8_t>(c.r * k / 255), static_cast<uint8_t>(c.g * k / 255),
            static_cast<uint8_t>(c.b * k / 255)};
}

// Disabled captions: grey of about their own brightness, pulled toward the middle.
Color3B greyed(Color3B c) {
    // White has lum 255 and gives 255 * 45 / 100 + 80 = 194, black gives 80, so the result stays
    // within 80 to 194 and fits the cast.
    const int lum = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
    const auto g = static_cast<uint8_t>(lum * 45 / 100 + 80);
    return {g, g, g};
}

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
    // With scale 9 on, the size already set survives a new picture; otherwise the button takes the
    // picture's size.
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
    // The title is placed from the content size, so it has to be centred again.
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
    if (m_title) {
        // The outline follows the base colour, the fill follows the current state.
        m_title->setOutline(Label::titleOutlineFor(color));
        m_title->setColor(titleDrawColor());
    }
}

void Button::setPressedScale(float scale) {
    m_pressedScale = scale > 0 ? scale : 1.0f;
}

bool Button::showsPressedScale() const {
    return m_pressedScale != 1.0f && isHighlighted() && !showsDisabledLook();
}

Color3B Button::titleDrawColor() const {
    // Disabled is tested first, so it wins over a press, as it does in draw.
    if (showsDisabledLook()) return greyed(m_titleColor);
    if (isHighlighted()) return shade(m_titleColor, kPressedShade);
    return m_titleColor;
}

void Button::visit(Renderer& renderer, const Affine& parentWorld) {
    // The title follows the state (its colour is only a tint: no re-render).
    if (m_title) m_title->setColor(titleDrawColor());
    if (!showsPressedScale()) {
        Widget::visit(renderer, parentWorld);
        return;
    }
    // Shrink about the centre: hand the node a parent transform P' with
    // N.then(P') == Z.then(N).then(P), Z the scaling in the node's own space.
    const Size s = getContentSize();
    const float cx = s.width * 0.5f, cy = s.height * 0.5f;
    // With width 100 and scale 0.94, the left edge goes 0, -50, -47, 3 and the right edge 100, 50,
    // 47, 97, so the centre stays at 50.
    const Affine zoom = Affine::translation(-cx, -cy)
                            .then(Affine::scaling(m_pressedScale, m_pressedScale))
                            .then(Affine::translation(cx, cy));
    const Affine n = nodeToParentTransform();
    Widget::visit(renderer, n.inverted().then(zoom).then(n).then(parentWorld));
}

void Button::updateTitle() {
    if (!m_title) {
        // An empty text creates no label; a font or size set before then waits in the members.
        // Once the label exists, an empty text only blanks it.
        if (m_titleText.empty()) return;
        m_title = Label::create(m_titleText, m_titleFontName, m_titleFontSize);
        m_title->setAnchorPoint({0.5f, 0.5f});
        m_title->setBold(true);
        m_title->setOutline(Label::titleOutlineFor(m_titleColor));
        m_title->setColor(titleDrawColor());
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
    // Without a picture for the state, the normal one stays and is darkened; a pressed or disabled
    // picture is drawn without that extra tint.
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
    // Happens when there is no normal picture and the current state has none of its own.
    if (!look) return;
    const CapInsets insets = m_scale9 ? m_insets : CapInsets{};
    NineSlice::draw(renderer, world, *look, insets, getContentSize(), color);
    // Under a hovering pointer: the same look again, added on faintly, so the button
    // a click would press lights up.
    if (!showsDisabledLook() && !isHighlighted() && Director::getInstance()->getHoverTarget() == this)
        NineSlice::draw(renderer, world, *look, insets, getContentSize(),
                        {kHoverLight, kHoverLight, kHoverLight, color.a}, nullptr, BlendMode::Additive);
}

} // namespace eng::ui
