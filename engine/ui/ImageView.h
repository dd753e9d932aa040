#pragma once
// A picture (an atlas frame or a picture file), drawn at its own size or 9-sliced
// to the widget's size.

#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& ref);
    ImageView();
    ~ImageView() override;

    // A frame name or a picture file. Without 9-slicing the widget takes the
    // picture's size.
    void loadTexture(const std::string& ref);
    const std::string& getTextureName() const { return m_name; }
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const CapInsets& insets) { m_insets = insets; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    std::string m_name;
    RefPtr<SpriteFrame> m_frame;
    bool m_scale9 = false;
    CapInsets m_insets;
};

} // namespace eng::ui
