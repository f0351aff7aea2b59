/*
 * Gives the value watcher a set of getters at start and takes their rows away on destruction. The
 * rows hold getters rather than values, so they can follow the runner, while the level number
 * stays as captured. The same start builds one name and passes it to whichever of the debug panel
 * and frame-rate counter is assigned.
 */
#include "game/DebugWatches.hpp"

#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/Transform.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

#include <cstdint>

SPLITRAIL_COMPONENT(DebugWatches)

void DebugWatches::Start()
{
    if (!watcher) {
        watcher = &Kelvane::GUIDebugger::Instance();
    }
    // The scene's level does not change until the next load, so it is read once.
    const std::int64_t level = LevelProgress::Stored().LevelNumber();
    const Engine::Ref<Player> player = GameManager::Instance().player;
    const auto levelNumber = [level] { return level; };
    const auto progress = [player] { return player->position; };
    const auto speed = [player] { return player->CurrentSpeed(); };
    const auto legs = [player] { return player->currentDelta; };
    const auto frame = [] { return Engine::Time::FrameCount(); };

    // Each Add call writes its row's index here, so it is saved before the next call overwrites
    // it.
    int index = 0;
    watcher->AddCustom<std::int64_t>("Level", levelNumber, index);
    rows.push_back(index);
    watcher->AddFloat("Position", progress, index);
    rows.push_back(index);
    watcher->AddFloat("Speed", speed, index);
    rows.push_back(index);
    watcher->AddFloat("Legs", legs, index);
    rows.push_back(index);
    watcher->AddInt("Frame", frame, index);
    rows.push_back(index);

    // The runner's topmost ancestor supplies the name; with no runner only the number is shown.
    const std::string name =
        player ? fmt::format("Level {}: {}", level, player->transform().Root().gameObject().Name())
               : fmt::format("Level {}", level);
    if (debugManager) {
        debugManager->SetCurrentLevelName(name);
    }
    if (fpsCounter) {
        fpsCounter->UpdateLevelText(name);
    }
}

void DebugWatches::OnDestroy()
{
    if (watcher) {
        for (int index : rows) {
            watcher->Remove(index);
        }
    }
}
