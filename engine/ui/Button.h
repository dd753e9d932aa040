#pragma once
// A push button with normal, pressed and disabled looks and an optional title.
// It acts on release: a touch that began on it and ends on it (see Widget).
// While pressed it is drawn shrunk about its centre (the touch area stays as it
// is) and its title a quarter darker; disabled, its title turns grey. Titles are
// bold with a dark outline, so a caption reads at a glance on any look.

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
    // The title's label (nullptr until a title is set).
    Label* getTitleLabel() const { return m_title; }

    // Drawn scale while pressed, about the centre; 1 switches the effect off.
    void setPressedScale(float scale);
    float getPressedScale() const { return m_pressedScale; }
    // Whether a press shows shrunk right now.
    bool showsPressedScale() const;

    // Looks derived from the normal picture when the layout gives none, and the title's tint.
    static constexpr uint8_t kPressedShade = 192; // a quarter darker
    static constexpr uint8_t kHoverLight = 72;    // added on under a hovering pointer
    static constexpr uint8_t kDisabledShade = 128;
    static constexpr float kDefaultPressedScale = 0.94f;
    // The title's colour in the current state.
    Color3B titleDrawColor() const;

    void visit(Renderer& renderer, const Affine& parentWorld) override;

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
    float m_pressedScale = kDefaultPressedScale;
    Label* m_title = nullptr; // child node, created with the first title text
};

} // namespace eng::ui
