/*
 * Carries a level from its template to its result. Awake instantiates the template first and
 * searches for the runner afterwards, so a runner inside the new copy is found. StartGame,
 * LevelWin and LevelFail use the runner without a check, so player must be set before they are
 * called.
 */
#include "game/GameManager.hpp"

#include "game/Analytics.hpp"
#include "game/LevelProgress.hpp"
#include "kelvane/extensions/TransformExtensions.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/EventTrigger.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(GameManager)

void GameManager::Awake()
{
    built = LevelProgress::Stored();
    if (levels.empty()) {
        Log::Error("GameManager on '" + gameObject().Name() + "' has no level templates: nothing to build.");
        return;
    }
    // TemplateIndex gets the template count, and its result indexes the list unchecked, so it must
    // stay below that count.
    builtTemplate = levels[static_cast<std::size_t>(built.TemplateIndex(static_cast<int>(levels.size())))];
    // The template's content is read on its first instantiation: one that does not load is its one line,
    // and the scene stays up without a level. The copy goes to the template's own placement.
    try {
        Instantiate(*builtTemplate);
    } catch (const FormatError& error) {
        Log::Error(error.what());
        return;
    }
    // Reached only when Instantiate did not throw; after a FormatError, player keeps what the
    // scene gave it.
    levelBuilt = true;
    player = Runtime::Current().ActiveScene().FindFirstObjectByType<Player>();
    Application::SetTargetFrameRate(60);
}

void GameManager::Start()
{
    finishLine = Runtime::Current().ActiveScene().FindFirstObjectByType<FinishLine>();
}

void GameManager::StartGame()
{
    Analytics::SendLevelStart(LevelProgress::Stored().LevelText());
    // Only the trigger component goes; the InputPanel, whose drag events GameAudio listens to,
    // stays.
    Destroy(Kelvane::InputPanel::Instance().GetComponent<EventTrigger>());
    player->StartGame();
}

void GameManager::LevelWin()
{
    // The report must come before StoreWin: it reads the level text from the stored progress,
    // which StoreWin moves on.
    Analytics::SendLevelComplete(LevelProgress::Stored().LevelText(), 0.0f, true);
    LevelProgress::StoreWin();
    Kelvane::TransformExtensions::Show(wonPanel);
    player->GameWon();
    Log::Info("Level Win!");
}

void GameManager::LevelFail()
{
    // A loss stores nothing, so the next load starts from the same progress.
    Analytics::SendLevelComplete(LevelProgress::Stored().LevelText(), 0.0f, false);
    Kelvane::TransformExtensions::Show(lostPanel);
    player->GameLost();
    Log::Info("Level Fail!");
}

void GameManager::RetryLevel()
{
    SceneManager::LoadScene(0);
}
