#pragma once
// A panel: a widget with an optional solid background colour or background
// picture, and optional clipping of its children.

#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

class Layout : public Widget {
public:
    static Layout* create();
    Layout();
    ~Layout() override;

    void setBackgroundColorEnabled(bool enabled) { m_hasBackgroundColor = enabled; }
    bool isBackgroundColorEnabled() const { return m_hasBackgroundColor; }
    void setBackgroundColor(Color3B color) {
        m_backgroundColor = color;
        m_hasBackgroundColor = true;
    }
    Color3B getBackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColorOpacity(uint8_t opacity) { m_backgroundOpacity = opacity; }
    uint8_t getBackgroundColorOpacity() const { return m_backgroundOpacity; }

    // A frame name or a picture file ("" removes it).
    void setBackgroundImage(const std::string& ref);
    const std::string& getBackgroundImage() const { return m_backgroundImageName; }
    void setBackgroundImageScale9Enabled(bool enabled) { m_backgroundScale9 = enabled; }
    void setBackgroundImageCapInsets(const CapInsets& insets) { m_capInsets = insets; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    bool m_hasBackgroundColor = false;
    Color3B m_backgroundColor = Color3B::black();
    uint8_t m_backgroundOpacity = 255;
    std::string m_backgroundImageName;
    RefPtr<SpriteFrame> m_backgroundImage;
    bool m_backgroundScale9 = false;
    CapInsets m_capInsets;
};

} // namespace eng::ui
