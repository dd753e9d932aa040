#include "platform/desktop/AppFactory.h"

#include "analytics/Umeng.h"
#include "engine/platform/FileUtils.h"
#include "platform/desktop/ShowcaseApp.h"
#include "shell/AppDelegate.h"

namespace {
// The game as the desktop runs it: analytics go to a log in the data folder,
// which the host has set up by the time the game launches.
class DesktopGameApp : public AppDelegate {
public:
    explicit DesktopGameApp(int level) : AppDelegate(level) {}
    bool applicationDidFinishLaunching() override {
        std::string dir = eng::FileUtils::instance().getWritablePath();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        GetUmeng()->SetSink(std::make_shared<CJsonLinesAnalyticsSink>(dir + "analytics.log"));
        return AppDelegate::applicationDidFinishLaunching();
    }
};
} // namespace

std::unique_ptr<eng::Application> CreateSquadlineApplication(int level) {
    return std::make_unique<DesktopGameApp>(level);
}

std::unique_ptr<eng::Application> CreateShowcaseApplication() {
    return std::make_unique<host::ShowcaseApp>();
}
