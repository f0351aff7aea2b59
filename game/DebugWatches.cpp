#include "game/DebugWatches.hpp"

#include "game/GameManager.hpp"
#include "platform/core/Transform.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

SPLITRAIL_COMPONENT(DebugWatches)

void DebugWatches::Start()
{
    if (!watcher) {
        watcher = &Kelvane::GUIDebugger::Instance();
    }
    // The scene's level does not change until the next load, so it is read once.
    const long long counter = Engine::StoredSettings::GetInt("Level");
    const int level = static_cast<int>(std::min<long long>(counter + 1, std::numeric_limits<int>::max()));
    const Engine::Ref<Player> player = GameManager::Instance().player;
    int index = 0;
    watcher->AddInt(
        "Level", [level] { return level; }, index);
    rows.push_back(index);
    watcher->AddFloat(
        "Position", [player] { return player->position; }, index);
    rows.push_back(index);
    watcher->AddFloat(
        "Speed", [player] { return player->CurrentSpeed(); }, index);
    rows.push_back(index);
    watcher->AddFloat(
        "Legs", [player] { return player->currentDelta; }, index);
    rows.push_back(index);
    watcher->AddInt(
        "Frame", [] { return Engine::Time::FrameCount(); }, index);
    rows.push_back(index);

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
