// LevelEvents: the moments of the level being played as scene events, for the pieces of scene 0 that
// answer them (sounds, the swipe prompt, the win burst, tap to continue): the start, every gate passed,
// every throw-back at a gate, the win and the loss. It watches the level once a frame, after the fixed
// steps and the input, so each event comes in the frame its moment happened; it changes nothing in the
// level. The level is the one the scene's GameManager built; without one nothing is raised.
#pragma once

#include "game/GameManager.hpp"
#include "game/Player.hpp"
#include "game/Shape.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/scene/SceneEvent.hpp"

#include <vector>

class LevelEvents : public Engine::Behaviour {
public:
    Engine::SceneEvent<> OnStarted;
    Engine::SceneEvent<> OnGatePassed;
    Engine::SceneEvent<> OnThrownBack;
    Engine::SceneEvent<> OnWon;
    Engine::SceneEvent<> OnLost;

    template <class V> void Reflect(V& v)
    {
        v("OnStarted", OnStarted);
        v("OnGatePassed", OnGatePassed);
        v("OnThrownBack", OnThrownBack);
        v("OnWon", OnWon);
        v("OnLost", OnLost);
        v.Transient("manager", manager_);
        v.Transient("player", player_);
        v.Transient("gates", gates_);
        v.Transient("lastSpeed", lastSpeed_);
        v.Transient("stage", stage_);
    }

    /// A fall of the runner's speed by more than this in one frame is a gate throwing it back; the speed
    /// never falls otherwise while it runs, since it only eases up toward its target.
    static constexpr float ThrowBackDrop = 0.5f;

protected:
    void Start() override;
    void Update() override;

private:
    enum class Stage { Waiting, Running, Ended };
    struct Gate {
        Engine::Ref<Shape> shape;
        bool passed = false;
    };

    Engine::Ref<GameManager> manager_;
    Engine::Ref<Player> player_;
    std::vector<Gate> gates_;
    float lastSpeed_ = 0;
    Stage stage_ = Stage::Waiting;
};
