#pragma once
// A whole game launched headless in a test: reading its results panel, and
// letting everything it built go again.

#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "record/SaveData.h"
#include "shell/AppDelegate.h"
#include "shell/LoadPic.h"
#include "shell/SceneUtil.h"

#include <cstdlib>
#include <memory>

namespace testsupport {

// The battle's results panel once its figures have settled, else null.
inline CGaUiJieSuan* SettledResults() {
    CGameUi* hud = PeekGameUi();
    CGaUiJieSuan* results = hud ? hud->GetJieSuan() : nullptr;
    return results && results->IsSettled() ? results : nullptr;
}

// The score the results panel shows; -1 without its label.
inline int ShownScore(CGaUiJieSuan* results) {
    auto* label =
        dynamic_cast<eng::ui::TextAtlas*>(eng::ui::Helper::seekWidgetByName(results->GetLayout(), "shuzi_3"));
    return label ? std::atoi(label->getStringValue().c_str()) : -1;
}

// The scenes go before the app that made them, then the tables, the record,
// every picture and the store.
inline void ReleaseGame(std::unique_ptr<AppDelegate>& app) {
    eng::Director::getInstance()->reset();
    app.reset();
    ReleaseGameState();
}

} // namespace testsupport
