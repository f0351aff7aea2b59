// GameManager: runs one level per scene load. On creation it builds the level the stored counter
// ("Level") selects and finds the runner; the scene starts the level (StartGame), the runner ends it
// (LevelWin, LevelFail) and the panels' buttons leave it (RetryLevel reloads scene 0). A win stores the
// counter + 1, so the reload builds the next level; the level number reported is always counter + 1.
#pragma once

#include "game/FinishLine.hpp"
#include "game/Player.hpp"
#include "kelvane/scene/MonoSingleton.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

#include <vector>

class GameManager : public Kelvane::MonoSingleton<GameManager> {
public:
    Engine::Ref<Player> player;
    Engine::Ref<Engine::GameObject> wonPanel;
    Engine::Ref<Engine::GameObject> lostPanel;
    /// The level templates in play order.
    std::vector<Engine::Ref<Engine::GameObject>> levels;

    template <class V> void Reflect(V& v)
    {
        v("player", player);
        v("wonPanel", wonPanel);
        v("lostPanel", lostPanel);
        v("levels", levels);
        v.Transient("finishLine", finishLine);
        v.Method("StartGame", &GameManager::StartGame);
        v.Method("RetryLevel", &GameManager::RetryLevel);
    }

    void StartGame();
    void LevelWin();
    void LevelFail();
    void RetryLevel();

    /// The level marker found on the first frame (for tools and tests).
    FinishLine* GetFinishLine() const { return finishLine.Get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Ref<FinishLine> finishLine;
};
