#pragma once
// The platform's input method: the desktop host implements it over SDL text
// input, tests with a fake.

namespace eng {

class TextInputService {
public:
    virtual ~TextInputService() = default;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
};

} // namespace eng
