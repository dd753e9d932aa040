#pragma once
// A push button with normal, pressed and disabled looks and an optional title.
// It acts on release: a touch that began on it and ends on it (see Widget).

#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class SpriteFrame;
class Label;
} // namespace eng

namespace eng::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = std::string(),
                          const std::string& disabled = std::string());
    Button();
    ~Button() override;

    // Frame names or picture files; "" for pressed or disabled derives that look
    // from the normal one (darkened, greyed).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& ref);
    void loadTexturePressed(const std::string& ref);
    void loadTextureDisabled(const std::string& ref);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const CapInsets& insets) { m_insets = insets; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const { return m_titleText; }
    void setTitleFontName(const std::string& name);
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleFontSize; }
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return m_titleColor; }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    void onSizeChanged() override;

private:
    void updateTitle();

    RefPtr<SpriteFrame> m_normal, m_pressed, m_disabled;
    bool m_scale9 = false;
    CapInsets m_insets;
    std::string m_titleText;
    std::string m_titleFontName = "Arial";
    float m_titleFontSize = 20;
    Color3B m_titleColor = Color3B::white();
    Label* m_title = nullptr; // child node, created with the first title text
};

} // namespace eng::ui
