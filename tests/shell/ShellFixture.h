#pragma once
// A headless game environment for scene tests: the runtime asset tree, a fresh
// data directory, silent audio and a clean director.

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "shell/LoadPic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "squadline-shell-XXXXXX").string();
        m_dataDir = mkdtemp(tmpl.data());
        auto& fu = eng::FileUtils::instance();
        fu.setAssetRoot(SQUADLINE_ASSETS);
        fu.setWritablePath(m_dataDir);
        eng::KeyValueStore::resetInstance();
        eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
        director()->reset();
        if (!std::filesystem::exists(std::string(SQUADLINE_ASSETS) + "/plist/Public.plist"))
            GTEST_SKIP() << "runtime asset tree not built";
    }
    void TearDown() override {
        director()->reset();
        ClearLoadPic();
        DestroyGameData();
        DestroySaveData();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        eng::KeyValueStore::resetInstance();
        std::filesystem::remove_all(m_dataDir);
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static void frames(int n) { testsupport::StepFrames(n); }
    eng::SilentAudioBackend& audio() { return *eng::AudioEngine::instance().recorder(); }

    std::string m_dataDir;
};
