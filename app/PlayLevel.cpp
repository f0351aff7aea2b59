/*
 * Loads what a command-line run needs and plays one level headless with an autoplay session.
 * PlayOneLevel loads scene 0 but not the scene list, so LoadSceneList has to come first, as it
 * does in ReplayRun.
 */
#include "app/PlayLevel.hpp"

#include "game/GameManager.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/SceneManager.hpp"

#include <cstdio>
#include <utility>

using namespace Engine;

bool LoadSceneList()
{
    if (!SceneManager::LoadSceneList()) {
        std::fprintf(stderr, "splitrail: the scene list does not load: nothing to play\n");
        return false;
    }
    return true;
}

bool LoadFirstScene()
{
    if (!SceneManager::LoadSceneNow(0)) {
        std::fprintf(stderr, "splitrail: scene 0 does not load: nothing to play\n");
        return false;
    }
    // The level's template is read when the scene builds it; one that does not load has said why.
    const auto* manager = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>();
    // A scene can load while its level does not, which shows as a template chosen but no level
    // built. A scene without a GameManager passes.
    if (manager && manager->BuiltTemplate() && !manager->LevelBuilt()) {
        std::fprintf(stderr, "splitrail: the level does not load: nothing to play\n");
        return false;
    }
    return true;
}

std::optional<AutoplayOutcome> PlayOneLevel(HeadlessHost& host, Runtime& runtime, bool steer, int frameLimit,
                                            AutoplayBot::Human human)
{
    if (!LoadFirstScene()) {
        return std::nullopt;
    }
    AutoplaySession::Settings settings;
    settings.steer = steer;
    settings.human = human;
    AutoplaySession session(std::move(settings));
    RunSession(host, runtime, session, frameLimit, true);
    // This is returned too when frameLimit runs out first, so an outcome does not mean that the
    // level ended.
    return session.Current();
}
