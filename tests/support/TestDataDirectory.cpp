// Every test binary run keeps its persistent data (stored settings, save files) in a scratch directory
// of its own, so no test ever reads or overwrites the player's real data.
#include "support/TempDir.hpp"

#include "platform/core/Application.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

class TestDataDirectory : public ::testing::Environment {
public:
    void SetUp() override
    {
        directory_.emplace("splitrail-data");
        Engine::Application::SetPersistentDataPath(directory_->Path());
        Engine::StoredSettings::Close();
    }

    void TearDown() override
    {
        Engine::StoredSettings::Close();
        Engine::Application::SetPersistentDataPath({});
        directory_.reset();
    }

private:
    std::optional<TempDir> directory_;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new TestDataDirectory);

} // namespace
