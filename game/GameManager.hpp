// GameManager: runs one level per scene load. On creation it builds the level the stored progress
// (LevelProgress) selects and finds the runner; the scene starts the level (StartGame), the runner ends it
// (LevelWin, LevelFail) and the panels' buttons leave it (RetryLevel reloads scene 0). A win advances the
// stored progress, so the reload builds the next level. It remembers what it built for the level's reports.
#pragma once

#include "game/FinishLine.hpp"
#include "game/LevelProgress.hpp"
#include "game/Player.hpp"
#include "kelvane/scene/MonoSingleton.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

#include <vector>

class GameManager final : public Kelvane::MonoSingleton<GameManager> {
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
        v.Transient("built", built);
        v.Transient("builtTemplate", builtTemplate);
        v.Transient("levelBuilt", levelBuilt);
        v.Method("StartGame", &GameManager::StartGame);
        v.Method("RetryLevel", &GameManager::RetryLevel);
    }

    void StartGame();
    void LevelWin();
    void LevelFail();
    void RetryLevel();

    /// The level marker found on the first frame (for tools and tests).
    FinishLine* GetFinishLine() const { return finishLine.Get(); }
    /// The progress this scene load was built from: its level number, whatever a win stored since.
    const LevelProgress& BuiltProgress() const { return built; }
    /// The template this scene load built from; nullptr when none was built.
    const Engine::GameObject* BuiltTemplate() const { return builtTemplate.Get(); }
    /// Whether the level's copy was made (false when its template does not load).
    bool LevelBuilt() const { return levelBuilt; }

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Ref<FinishLine> finishLine;
    LevelProgress built;
    Engine::Ref<Engine::GameObject> builtTemplate;
    bool levelBuilt = false;
};
