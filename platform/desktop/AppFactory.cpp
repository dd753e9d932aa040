#include "platform/desktop/AppFactory.h"

#include "analytics/Umeng.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "platform/desktop/DesktopJavaSide.h"
#include "review/ShowcaseApp.h"
#include "shell/AppDelegate.h"

namespace {
// The game as the desktop runs it: analytics go to a log in the data folder,
// which the host has set up by the time the game launches.
class DesktopGameApp : public AppDelegate {
public:
    explicit DesktopGameApp(int level) : AppDelegate(level), m_level(level) {}
    bool applicationDidFinishLaunching() override {
        if (m_level >= 0)
            eng::Log("--level %d: straight into battle %d%s, past the menus", m_level, m_level,
                     m_level == 0 ? " (endless)" : "");
        std::string dir = eng::FileUtils::instance().getWritablePath();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        GetUmeng()->SetSink(std::make_shared<CJsonLinesAnalyticsSink>(dir + "analytics.log"));
        bool ok = AppDelegate::applicationDidFinishLaunching();
        // As the phone's Java side does at start: install, then hand over the device id.
        SetJavaSide(std::make_unique<host::DesktopJavaSide>());
        GetMac(host::DesktopJavaSide::DeviceId(eng::KeyValueStore::instance()));
        return ok;
    }

private:
    int m_level;
};
} // namespace

std::unique_ptr<eng::Application> CreateSquadlineApplication(int level) {
    return std::make_unique<DesktopGameApp>(level);
}

std::unique_ptr<eng::Application> CreateShowcaseApplication() {
    return std::make_unique<review::ShowcaseApp>();
}
