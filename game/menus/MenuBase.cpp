/*
 * Gives the menu panels their open and closed states, layout loading, widget lookup, label writing
 * and tutorial gates. A panel calls AddLayout first and hands the root it gets back to FindWidget
 * and BindButton. A failed load leaves that root null; the lookups then return null, and the label
 * helpers ignore null widgets, so a panel with missing pieces keeps running.
 */
#include "menus/MenuBase.h"

#include "audio/VoiceControl.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "data/Globals.h"
#include "menus/MenuTeach.h"

#include <cstdio>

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

// A layout's touch group is a child layer with a touch flag of its own, so switching the panel
// alone would leave the buttons of a closed panel live.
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
    // A null root was reported when its layout failed, so it does not add one more line per
    // widget.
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
    // The listener owns the action, so whatever the action captures must live as long as the
    // button.
    button->addTouchEventListener(
        [action = std::move(action)](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type != eng::ui::TouchEventType::Ended) return;
            GetVoiceControl()->ShowMenuButton();
            action();
        });
    return button;
}

void CMenuBase::SetNumber(eng::ui::Widget* label, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetText(label, text);
}

void CMenuBase::SetText(eng::ui::Widget* label, const char* text) {
    // A null label fails both casts and nothing is written.
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(label))
        atlas->setStringValue(text);
    else if (auto* plain = dynamic_cast<eng::ui::Text*>(label))
        plain->setText(text);
}

void CMenuBase::SetShown(eng::ui::Widget* widget, bool shown) {
    if (!widget) return;
    widget->setVisible(shown);
    widget->setEnabled(shown);
}

// Goes through world space because the widget and the node may have different parents. The result
// is a snapshot and does not follow later moves.
eng::Vec2 CMenuBase::PosIn(const eng::Node* node, eng::ui::Widget* widget) {
    if (!widget) return {0.0f, 0.0f};
    return node->convertToNodeSpace(widget->convertToWorldSpace(widget->getAnchorPointInPoints()));
}

bool CMenuBase::TeachEndOnce(int step) {
    IMenuTeach* teach = FindMenuTeach();
    // With no tutorial object the gate opens only while g_bTeach is off.
    return teach ? teach->EndOnce(static_cast<char>(step), 0) : !g_bTeach;
}

bool CMenuBase::TeachIsTeach(int step) {
    IMenuTeach* teach = FindMenuTeach();
    return teach && teach->IsTeach(static_cast<char>(step));
}

int CMenuBase::TeachNowStep() {
    IMenuTeach* teach = FindMenuTeach();
    return teach ? teach->GetNowStep() : -1;
}
