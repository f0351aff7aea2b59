// A test fixture with its own assets directory: a runtime, a log capture and a scratch folder that
// Resources reads from while the test runs. Files are written by the test itself.
#pragma once

#include "platform/storage/Resources.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/TempDir.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class SceneDataTest : public RuntimeTest {
protected:
    SceneDataTest()
    {
        Engine::Resources::SetAssetsDirectory(assets.Path());
        WriteAsset("meshes/Leg.mesh", "mesh");
    }
    ~SceneDataTest() override { Engine::Resources::SetAssetsDirectory({}); }

    void WriteAsset(const std::string& name, std::string_view text)
    {
        const auto path = assets / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempDir assets{"splitrail-scene"};
};
