#pragma once
// A one-line text entry. A release on it (or attachWithIME from code) opens the
// platform's input method; typed text arrives as UTF-8. With a byte limit, text
// past it is cut at a character boundary, never inside a character. A line
// break from the input method (its return key) closes the input method.

#include "engine/input/TextInputDelegate.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace eng {
class Label;
}

namespace eng::ui {

enum class TextFieldEventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };

class TextField : public Widget, public TextInputDelegate {
public:
    using EventCallback = std::function<void(TextField*, TextFieldEventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    TextField();
    ~TextField() override;

    // Replaces the text (cut to the byte limit); reports nothing.
    void setText(const std::string& text);
    const std::string& getStringValue() const { return m_text; }
    const std::string& getString() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceHolderColor(Color3B color);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    // 0 width: sized to the text.
    void setTextAreaSize(Size size);

    // Most bytes of text; 0 for no limit.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int bytes);
    int getMaxLength() const { return m_maxLength; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return m_password; }
    void setPasswordStyleText(const std::string& symbol);

    // Opens or closes the input method for this field.
    bool attachWithIME();
    bool detachWithIME();

    void addEventListener(EventCallback callback) { m_listener = std::move(callback); }

    // TextInputDelegate
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;

    void setColor(Color3B color) override;

    // While the input method is open, a caret in the text's colour blinks after the
    // text (on for kCaretFrames drawn frames, off as long).
    static constexpr int kCaretFrames = 30;
    void draw(Renderer& renderer, const Affine& world) override;

protected:
    void onReleased() override;

private:
    void refresh();
    void fire(TextFieldEventType type);
    size_t byteLimit() const;

    std::string m_text;
    std::string m_placeholder;
    Color3B m_placeholderColor{160, 160, 160};
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    bool m_password = false;
    std::string m_passwordChar = "*";
    Size m_area;
    Label* m_label = nullptr; // child node
    EventCallback m_listener;
};

} // namespace eng::ui
