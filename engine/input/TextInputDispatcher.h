#pragma once
// Routes input-method text to the one attached delegate and opens or closes
// the platform keyboard as delegates attach and detach.

#include "engine/input/TextInputDelegate.h"
#include "engine/input/TextInputService.h"

#include <string>

namespace eng {

class TextInputDispatcher {
public:
    TextInputDispatcher();
    ~TextInputDispatcher();
    TextInputDispatcher(const TextInputDispatcher&) = delete;
    TextInputDispatcher& operator=(const TextInputDispatcher&) = delete;

    // Not owned; may be null (no keyboard to open, text still routed).
    void setService(TextInputService* service) { m_service = service; }
    TextInputService* getService() const { return m_service; }

    // Detaches the current delegate first. False when either side refuses.
    bool attach(TextInputDelegate* delegate);
    bool detach(TextInputDelegate* delegate);
    void detachAll();
    TextInputDelegate* getAttached() const { return m_attached; }

    void dispatchInsertText(const std::string& utf8);
    void dispatchDeleteBackward();

private:
    TextInputService* m_service = nullptr;
    TextInputDelegate* m_attached = nullptr;
};

} // namespace eng
