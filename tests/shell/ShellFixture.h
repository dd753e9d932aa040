/*
 * SetUp starts the engine on the built assets and skips the test if that fails. TearDown resets
 * the director first, then releases the load picture, game data and save data, and stops the
 * engine last.
 */
#pragma once
// A headless game environment for scene tests: the runtime asset tree, a fresh
// data directory, silent audio and a clean director.

#include "HeadlessEngine.h"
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
        m_dataDir = m_engine.dataDir();
        if (!m_engine.SetUp(SQUADLINE_ASSETS)) GTEST_SKIP() << "runtime asset tree not built";
    }
    // googletest calls this even after a skip in SetUp, so each step also runs when the engine did
    // not start.
    void TearDown() override {
        director()->reset();
        ClearLoadPic();
        DestroyGameData();
        DestroySaveData();
        m_engine.TearDown();
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static void frames(int n) { testsupport::StepFrames(n); }
    eng::SilentAudioBackend& audio() { return *eng::AudioEngine::instance().recorder(); }

    testsupport::HeadlessEngine m_engine;
    std::string m_dataDir;
};
