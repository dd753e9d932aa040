#pragma once
// Layout animations by layout file name and animation name:
//   ActionManagerEx::getInstance()->playActionByName("kaishi.ExportJson", "Animation0");
// The reader registers every layout it builds together with its animations; play
// acts on the instance of that file loaded last that still exists (a destroyed
// root unregisters itself).

#include "engine/base/Ref.h"
#include "engine/ui/LayoutAnimation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng::ui {

class Widget;
class LayoutAnimationAction;

class ActionManagerEx {
public:
    static ActionManagerEx* getInstance();

    // fileName without its folder ("kaishi.ExportJson"); a longer path is cut to it.
    void
    registerLayout(const std::string& fileName, Widget* root,
                   std::shared_ptr<const std::vector<std::shared_ptr<const LayoutAnimation>>> animations);
    // Called by a registered root when it is destroyed.
    void forgetRoot(Widget* root);

    // Starts (or restarts) the animation; nullptr (logged) when the file or the
    // animation is unknown. onComplete runs when a non-looping animation ends.
    LayoutAnimationAction* playActionByName(const std::string& fileName, const std::string& animationName,
                                            std::function<void()> onComplete = nullptr);
    // Freezes the widgets where they are.
    void stopActionByName(const std::string& fileName, const std::string& animationName);
    bool isPlaying(const std::string& fileName, const std::string& animationName) const;

private:
    ActionManagerEx() = default;

    struct Instance {
        Widget* root = nullptr; // not owned: a root unregisters itself when destroyed
        std::shared_ptr<const std::vector<std::shared_ptr<const LayoutAnimation>>> animations;
        std::map<std::string, RefPtr<LayoutAnimationAction>> running;
    };
    static std::string baseName(const std::string& fileName);
    Instance* latest(const std::string& fileName);
    const Instance* latest(const std::string& fileName) const;
    Instance* find(const std::string& fileName, const Widget* root);

    std::map<std::string, std::vector<Instance>> m_files;
};

} // namespace eng::ui
