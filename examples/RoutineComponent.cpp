// A component with a routine: a beacon that blinks once a second of game clock, driven headless.
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <cstdio>

using namespace Engine;

class Beacon : public Behaviour {
public:
    int blinks = 0;

protected:
    void Start() override { StartRoutine("BlinkRoutine", BlinkRoutine()); }

private:
    Routine BlinkRoutine()
    {
        while (true) {
            ++blinks;
            std::printf("blink %d at %.2f s\n", blinks, Time::GameTime());
            co_await WaitForSeconds{1.0f};
        }
    }
};

int main()
{
    Runtime runtime;
    auto& beacon = GameObject::Create("Beacon").AddComponent<Beacon>();
    runtime.RunFrames(60 * 3); // three seconds at 60 frames a second
    return beacon.blinks == 3 ? 0 : 1;
}
