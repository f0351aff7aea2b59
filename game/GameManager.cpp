#include "game/GameManager.hpp"

#include "game/Analytics.hpp"
#include "kelvane/extensions/TransformExtensions.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/EventTrigger.hpp"

#include <limits>
#include <string>

using namespace Engine;

SPLITRAIL_COMPONENT(GameManager)

namespace {

constexpr std::string_view LevelKey = "Level";

std::string LevelText()
{
    return std::to_string(static_cast<long long>(StoredSettings::GetInt(LevelKey)) + 1);
}

} // namespace

void GameManager::Awake()
{
    if (levels.empty()) {
        Log::Error("GameManager on '" + gameObject().Name() + "' has no level templates: nothing to build.");
        return;
    }
    const int counter = StoredSettings::GetInt(LevelKey);
    const int count = static_cast<int>(levels.size());
    // The game never stores a negative counter; one written by hand still selects a level.
    const int index = ((counter % count) + count) % count;
    const GameObject& level = *levels[static_cast<std::size_t>(index)];
    Instantiate(level, level.transform().Position(), level.transform().Rotation());
    player = Runtime::Current().ActiveScene().FindFirstObjectByType<Player>();
    Application::SetTargetFrameRate(60);
}

void GameManager::Start()
{
    finishLine = Runtime::Current().ActiveScene().FindFirstObjectByType<FinishLine>();
}

void GameManager::StartGame()
{
    Analytics::SendLevelStart(LevelText());
    Destroy(Kelvane::InputPanel::Instance().GetComponent<EventTrigger>());
    player->StartGame();
}

void GameManager::LevelWin()
{
    Analytics::SendLevelComplete(LevelText(), 0.0f, true);
    const int counter = StoredSettings::GetInt(LevelKey);
    StoredSettings::SetInt(LevelKey, counter < std::numeric_limits<int>::max() ? counter + 1 : counter);
    Kelvane::TransformExtensions::Show(wonPanel);
    player->GameWon();
    Log::Info("Level Win!");
}

void GameManager::LevelFail()
{
    Analytics::SendLevelComplete(LevelText(), 0.0f, false);
    Kelvane::TransformExtensions::Show(lostPanel);
    player->GameLost();
    Log::Info("Level Fail!");
}

void GameManager::RetryLevel()
{
    SceneManager::LoadScene(0);
}
