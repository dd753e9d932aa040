#pragma once
// `squadline --layout ui/NAME.ExportJson [--animation NAME]`: shows one layout
// alone, for authoring and review. It runs as the host's application, so the
// host's --headless, --frames and --screenshot FILE[@N] work with it as with the
// game (headless: `--headless --frames 1 --screenshot out.png`). Touches reach the
// widgets as in the game; the log lists every widget with its tag and screen box.

#include "engine/app/Application.h"

#include <memory>
#include <string>

namespace review {

class LayoutPreviewApp : public eng::Application {
public:
    // animation: played under the layout's file name once it is shown ("" for none).
    LayoutPreviewApp(std::string layoutPath, std::string animation);
    // False (logged) when the layout cannot be built: the host quits with an error.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_layout;
    std::string m_animation;
};

} // namespace review

std::unique_ptr<eng::Application>
CreateLayoutPreviewApplication(const std::string& layoutPath, const std::string& animation = std::string());
