/*
 * Loads a check box's five pictures through ImageSource and draws the ones its state calls for. A
 * release flips the selected flag, which draw() reads on the next frame, and then calls the
 * listener. Missing pressed or disabled pictures are replaced by a darkened normal one.
 */
#include "engine/ui/CheckBox.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"
#include "engine/ui/NineSlice.h"

namespace eng::ui {

namespace {

// Scales the colour channels by k/255 and leaves alpha alone, so a picture darkens without fading:
// 200 with k = 128 gives 25600 / 255 = 100.
Color4B tint(Color4B c, uint8_t k) {
    return {static_cast<uint8_t>(c.r * k / 255), static_cast<uint8_t>(c.g * k / 255),
            static_cast<uint8_t>(c.b * k / 255), c.a};
}

} // namespace

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>();
}

CheckBox::CheckBox() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

CheckBox::~CheckBox() = default;

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundPressed,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    std::string ctx = "check box '" + getName() + "'";
    m_background = ImageSource::resolve(background, ctx);
    m_backgroundPressed = ImageSource::resolve(backgroundPressed, ctx);
    m_cross = ImageSource::resolve(cross, ctx);
    m_backgroundDisabled = ImageSource::resolve(backgroundDisabled, ctx);
    m_crossDisabled = ImageSource::resolve(crossDisabled, ctx);
    // Without a background the size stays as it was.
    if (m_background) setContentSize(m_background->getOriginalSize());
}

void CheckBox::onReleased() {
    m_selected = !m_selected;
    if (!m_listener) return;
    // The listener may drop the last other reference to this box or replace m_listener, so both
    // are held locally until the call returns.
    RefPtr<CheckBox> self(this);
    EventCallback listener = m_listener;
    listener(this, m_selected ? CheckBoxEventType::Selected : CheckBoxEventType::Unselected);
}

void CheckBox::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    Color4B color = drawColor();
    bool disabled = showsDisabledLook();
    SpriteFrame* box = m_background.get();
    Color4B boxColor = color;
    // Disabled wins over highlighted, so a disabled box does not show the pressed look.
    if (disabled) {
        if (m_backgroundDisabled)
            box = m_backgroundDisabled.get();
        else
            boxColor = tint(color, 128);
    } else if (isHighlighted()) {
        if (m_backgroundPressed)
            box = m_backgroundPressed.get();
        else
            boxColor = tint(color, 200);
    }
    if (box) NineSlice::draw(renderer, world, *box, {}, size, boxColor);
    if (!m_selected) return;
    SpriteFrame* cross = m_cross.get();
    Color4B crossColor = color;
    if (disabled) {
        if (m_crossDisabled)
            cross = m_crossDisabled.get();
        else
            crossColor = tint(color, 128);
    }
    if (cross) NineSlice::draw(renderer, world, *cross, {}, size, crossColor);
}

} // namespace eng::ui
