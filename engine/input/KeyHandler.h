#pragma once
// Receives the back key (Escape on the desktop) and the menu key.

namespace eng {

class Ref;

class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual void onBackKey() {}
    virtual void onMenuKey() {}
    // Kept alive while registered and during each call.
    virtual Ref* getKeyOwner() { return nullptr; }
};

} // namespace eng
