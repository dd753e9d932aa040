/*
 * Links at most one delegate to the input method and forwards typed text and backspaces to it. The
 * link has two ends, m_attached here and m_dispatcher in the delegate, which are set and cleared
 * together so that whichever side dies first can undo the other.
 */
#include "engine/input/TextInputDispatcher.h"

namespace eng {

TextInputDispatcher::TextInputDispatcher() = default;

TextInputDispatcher::~TextInputDispatcher() {
    // Keeps the delegate's destructor from calling into a dispatcher that no longer exists.
    if (m_attached) m_attached->m_dispatcher = nullptr;
}

bool TextInputDispatcher::attach(TextInputDelegate* delegate) {
    if (!delegate) return false;
    if (m_attached == delegate) return true;
    // Asks the new delegate before touching the current one, so its refusal leaves the old
    // attachment as it was.
    if (!delegate->canAttachWithIME()) return false;
    if (m_attached && !detach(m_attached)) return false;
    m_attached = delegate;
    delegate->m_dispatcher = this;
    if (m_service) m_service->openKeyboard();
    delegate->didAttachWithIME();
    return true;
}

bool TextInputDispatcher::detach(TextInputDelegate* delegate) {
    if (!delegate || delegate != m_attached) return false;
    if (!delegate->canDetachWithIME()) return false;
    // Both ends are cleared before the callback, so didDetachWithIME already sees the delegate as
    // detached.
    m_attached = nullptr;
    delegate->m_dispatcher = nullptr;
    if (m_service) m_service->closeKeyboard();
    delegate->didDetachWithIME();
    return true;
}

void TextInputDispatcher::detachAll() {
    // Calls none of the delegate's virtual methods: this runs from its base destructor, when the
    // derived part is already gone.
    TextInputDelegate* d = m_attached;
    if (!d) return;
    // Forced: the delegate is going away (or everything is being reset).
    m_attached = nullptr;
    d->m_dispatcher = nullptr;
    if (m_service) m_service->closeKeyboard();
}

void TextInputDispatcher::dispatchInsertText(const std::string& utf8) {
    if (m_attached && !utf8.empty()) m_attached->insertText(utf8);
}

void TextInputDispatcher::dispatchDeleteBackward() {
    if (m_attached) m_attached->deleteBackward();
}

} // namespace eng
