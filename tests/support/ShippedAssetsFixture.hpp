// A fresh runtime over the game's own assets: the shipped scene list read, the stored settings empty, so
// each test starts from level 1 as a new player does.
#pragma once

#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "support/RuntimeFixture.hpp"

class ShippedAssetsTest : public RuntimeTest {
protected:
    ShippedAssetsTest()
    {
        Engine::Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        Engine::StoredSettings::DeleteAll();
        EXPECT_TRUE(Engine::SceneManager::LoadSceneList());
    }
};
