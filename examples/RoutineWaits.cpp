// The waits a routine can ask for besides seconds: until a condition holds, a number of frames, real time
// whatever the time scale (a paused game), and the end of other routines of the same component.
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <cstdio>

using namespace Engine;

class Door : public Behaviour {
public:
    bool keyFound = false;
    bool open = false;

protected:
    void Start() override { StartRoutine("OpenRoutine", OpenRoutine()); }

private:
    Routine OpenRoutine()
    {
        co_await WaitUntil{[this] { return keyFound; }};
        std::printf("key found at frame %d\n", Time::FrameCount());
        co_await WaitForFrames{3};
        StartRoutine("Creak", Sound("creak", 0.2f));
        StartRoutine("Light", Sound("light", 0.5f));
        co_await WaitForRoutines{"Creak", "Light"}; // both have ended
        Time::SetTimeScale(0);                      // a pause: the game clock stands still, real time goes on
        co_await WaitForSecondsRealtime{0.25f};
        open = true;
        std::printf("open at %.2f s of game clock, %.2f s of real time\n", Time::GameTime(),
                    Time::UnscaledTime());
    }

    Routine Sound(const char* name, float seconds)
    {
        co_await WaitForSeconds{seconds};
        std::printf("%s done\n", name);
    }
};

int main()
{
    Runtime runtime;
    Door& door = GameObject::Create("Door").AddComponent<Door>();
    runtime.RunFrames(10);
    door.keyFound = true;
    runtime.RunFrames(60);
    return door.open ? 0 : 1;
}
