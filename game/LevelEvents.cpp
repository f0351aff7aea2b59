#include "game/LevelEvents.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(LevelEvents)

void LevelEvents::Start()
{
    // Found, never made: a scene without a manager has no level to watch.
    Scene& scene = Runtime::Current().ActiveScene();
    manager_ = scene.FindFirstObjectByType<GameManager>();
    player_ = manager_ ? manager_->player : Ref<Player>();
    // Straight into the list: a found-list of its own would be built and dropped at every load.
    scene.ForEachObjectByType<Shape>([this](Shape& shape) {
        gates_.push_back({Ref<Shape>(&shape)});
        return true;
    });
}

void LevelEvents::Update()
{
    if (!manager_ || !player_ || stage_ == Stage::Ended) {
        return;
    }
    const float speed = player_->CurrentSpeed();
    if (stage_ == Stage::Waiting) {
        // The first movement step, which the start makes at once, sets the runner going.
        if (speed == 0) {
            return;
        }
        stage_ = Stage::Running;
        lastSpeed_ = speed;
        OnStarted.Invoke();
    }
    for (Gate& gate : gates_) {
        // An accepted gate hides its figure at once and is destroyed 0.33 s later.
        if (!gate.passed &&
            (!gate.shape || !gate.shape->shape || !gate.shape->shape->gameObject().ActiveSelf())) {
            gate.passed = true;
            OnGatePassed.Invoke();
        }
    }
    if (speed < lastSpeed_ - ThrowBackDrop) {
        OnThrownBack.Invoke();
    }
    lastSpeed_ = speed;
    const auto shown = [](const Ref<GameObject>& panel) { return panel && panel->ActiveSelf(); };
    if (shown(manager_->wonPanel)) {
        stage_ = Stage::Ended;
        OnWon.Invoke();
    } else if (shown(manager_->lostPanel)) {
        stage_ = Stage::Ended;
        OnLost.Invoke();
    }
}
