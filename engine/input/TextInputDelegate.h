#pragma once
// Something that takes typed text (a text field). While attached it receives
// the platform input method's text (UTF-8) and backspaces, one frame at a time.
// Destroying an attached delegate detaches it.

#include <string>

namespace eng {

class TextInputDispatcher;

class TextInputDelegate {
public:
    virtual ~TextInputDelegate();

    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;

    bool isAttachedWithIME() const { return m_dispatcher != nullptr; }

private:
    friend class TextInputDispatcher;
    TextInputDispatcher* m_dispatcher = nullptr;
};

} // namespace eng
