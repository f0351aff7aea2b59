// The frame loop: Update with the scaled clock, FixedUpdate at a fixed rate, and the time scale that
// slows the game clock while the real clock runs on.
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <cstdio>

using namespace Engine;

class Counter : public Behaviour {
public:
    int updates = 0;
    int fixedSteps = 0;

protected:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; } // every Time::FixedDeltaTime() of game clock
};

int main()
{
    Runtime runtime;
    Counter& counter = GameObject::Create("Counter").AddComponent<Counter>();

    runtime.RunFrames(60); // one second at 60 frames a second
    std::printf("1 s: %d updates, %d fixed steps, game clock %.2f s\n", counter.updates, counter.fixedSteps,
                Time::GameTime());

    Time::SetTimeScale(0.5f); // slow motion: the game clock runs at half speed
    runtime.RunFrames(60);
    std::printf("2 s real: game clock %.2f s, real clock %.2f s\n", Time::GameTime(), Time::UnscaledTime());
    return counter.updates == 120 && Time::GameTime() < Time::UnscaledTime() ? 0 : 1;
}
