#pragma once
// Builds widget trees from layout files (docs/formats/layout.md):
//   Widget* root = GUIReader::getInstance()->widgetFromJsonFile("ui/kaishi.ExportJson");
// loads the file's atlases, builds the tree and registers its animations with
// ActionManagerEx under the file's name. A missing or broken file is logged and
// gives nullptr; callers must check.

#include <string>

namespace eng {
class JsonValue;
}

namespace eng::ui {

class Widget;

class GUIReader {
public:
    static GUIReader* getInstance();

    // The root widget (autoreleased), or nullptr.
    Widget* widgetFromJsonFile(const std::string& fileName);
    // Same from text; `fileName` names it in logs and for its animations.
    Widget* widgetFromJsonString(const std::string& text, const std::string& fileName);

    // Deeper trees are refused (a hostile file cannot exhaust the stack).
    static constexpr int kMaxDepth = 64;
    // Texts this size and up are titles: bold with an outline unless the layout says otherwise.
    static constexpr float kTitleFontSize = 28;

private:
    GUIReader() = default;
    Widget* build(const JsonValue& doc, const std::string& fileName);
};

} // namespace eng::ui
