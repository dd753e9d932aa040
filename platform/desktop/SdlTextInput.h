#pragma once
// The platform input method on the desktop: SDL text input, switched on only
// while a text field wants the keyboard.

#include "engine/input/TextInputService.h"

namespace host {

class SdlTextInput : public eng::TextInputService {
public:
    void openKeyboard() override;
    void closeKeyboard() override;
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
};

} // namespace host
