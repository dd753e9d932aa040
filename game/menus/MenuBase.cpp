#include "menus/MenuBase.h"

#include "audio/VoiceControl.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

void CMenuBase::OpenBase() {
    setVisible(true);
    SetTouchesEnabled(true);
    setPosition(0.0f, 0.0f);
}

void CMenuBase::CloseBase() {
    setVisible(false);
    SetTouchesEnabled(false);
    setPosition(kClosedX, kClosedY);
}

void CMenuBase::SetTouchesEnabled(bool enabled) {
    setTouchEnabled(enabled);
    for (const auto& child : getChildren())
        if (auto* layer = dynamic_cast<eng::Layer*>(child.get())) layer->setTouchEnabled(enabled);
}

eng::ui::TouchGroup* CMenuBase::AddLayout(const std::string& file, eng::ui::Widget** root) {
    *root = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(file);
    if (!*root) {
        eng::LogError("menu panel: layout %s could not be built", file.c_str());
        return nullptr;
    }
    eng::ui::TouchGroup* group = eng::ui::TouchGroup::create();
    group->addWidget(*root);
    addChild(group);
    return group;
}

eng::ui::Widget* CMenuBase::FindWidget(eng::ui::Widget* root, const std::string& name) {
    eng::ui::Widget* w = root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
    if (!w && root) eng::LogError("menu panel: widget %s is missing from its layout", name.c_str());
    return w;
}

eng::ui::Widget* CMenuBase::FindWidget(eng::ui::Widget* root, int tag) {
    eng::ui::Widget* w = root ? eng::ui::Helper::seekWidgetByTag(root, tag) : nullptr;
    if (!w && root) eng::LogError("menu panel: widget with tag %d is missing from its layout", tag);
    return w;
}

eng::ui::Widget* CMenuBase::BindButton(eng::ui::Widget* root, const std::string& name,
                                       std::function<void()> action) {
    eng::ui::Widget* button = FindWidget(root, name);
    if (!button) return nullptr;
    button->addTouchEventListener(
        [action = std::move(action)](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type != eng::ui::TouchEventType::Ended) return;
            GetVoiceControl()->ShowMenuButton();
            action();
        });
    return button;
}
