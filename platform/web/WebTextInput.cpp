// The naming field on the page: a real text box over the field (the phone's own
// keyboard, its input methods, paste), whose edits come back as the same typed text
// and deletions the desktop's keyboard makes, through the replay session.

#include "platform/web/WebTextInput.h"

#include "engine/app/Director.h"
#include "engine/input/TextInputService.h"
#include "engine/ui/TextField.h"
#include "platform/desktop/DesktopHost.h"
#include "replay/Replay.h"

#include <emscripten.h>

#include <algorithm>

namespace {

class WebTextInput : public eng::TextInputService {
public:
    void openKeyboard() override {
        eng::Director* d = eng::Director::getInstance();
        // The field's rect in fractions of the picture, from the top left; the box
        // keeps a usable size when the field is small or unknown.
        float x = 0.1f, y = 0.4f, w = 0.8f, h = 0.06f;
        std::string text;
        int limit = 0;
        if (auto* field = dynamic_cast<eng::ui::TextField*>(d->getTextInput().getAttached())) {
            const eng::Size win = d->getWinSize();
            const eng::Size size = field->getContentSize();
            const eng::Vec2 a = field->convertToWorldSpace({0, 0});
            const eng::Vec2 b = field->convertToWorldSpace({size.width, size.height});
            const float left = std::min(a.x, b.x), top = std::max(a.y, b.y);
            x = left / win.width;
            y = 1.0f - top / win.height;
            w = std::abs(b.x - a.x) / win.width;
            h = std::abs(b.y - a.y) / win.height;
            text = field->getString();
            if (field->isMaxLengthEnabled()) limit = field->getMaxLength();
        }
        EM_ASM({ if (window.squadline && window.squadline.openText)
                     window.squadline.openText($0, $1, $2, $3, UTF8ToString($4), $5); },
               x, y, w, h, text.c_str(), limit);
    }
    void closeKeyboard() override {
        EM_ASM({ if (window.squadline && window.squadline.closeText) window.squadline.closeText(); });
    }
};

} // namespace

void InstallWebTextInput() {
    static WebTextInput input;
    eng::Director::getInstance()->getTextInput().setService(&input);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void squadline_text_insert(const char* utf8) {
    sReplayEvent e;
    e.kind = eReplayKind::Text;
    e.text = utf8 ? utf8 : "";
    GetReplay()->Inject(e);
}

EMSCRIPTEN_KEEPALIVE void squadline_text_delete(int count) {
    for (int i = 0; i < std::min(count, 256); ++i)
        host::DesktopHost::Send(eReplayKind::DeleteBackward);
}

} // extern "C"
