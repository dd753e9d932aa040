/*
 * Holds one sprite frame, resolved when a reference is loaded, and draws it through NineSlice at
 * the widget's content size.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

namespace eng::ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& ref) {
    ImageView* v = create();
    v->loadTexture(ref);
    return v;
}

ImageView::ImageView() {
    setAnchorPoint({0.5f, 0.5f});
}
ImageView::~ImageView() = default;

void ImageView::loadTexture(const std::string& ref) {
    m_name = ref;
    // A reference that does not resolve drops the old frame, so nothing is drawn, but the content
    // size stays.
    m_frame = ImageSource::resolve(ref, "image '" + getName() + "'");
    if (m_frame && !m_scale9) setContentSize(m_frame->getOriginalSize());
}

void ImageView::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    // Turning slicing off discards a size set for the sliced picture.
    if (!enabled && m_frame) setContentSize(m_frame->getOriginalSize());
}

void ImageView::draw(Renderer& renderer, const Affine& world) {
    if (!m_frame) return;
    NineSlice::draw(renderer, world, *m_frame, m_scale9 ? m_insets : CapInsets{}, getContentSize(),
                    drawColor());
}

} // namespace eng::ui
