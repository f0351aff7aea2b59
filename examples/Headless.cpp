// Hosts: the headless host runs a runtime's frames at a fixed length until asked to stop (tests, tools,
// servers). host/desktop/DesktopHost.hpp opens a window with the same loop, GL drawing, sound and input.
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Time.hpp"

#include <cstdio>

using namespace Engine;

class Timer : public Behaviour {
public:
    float seconds = 0;

protected:
    void Update() override { seconds += Time::DeltaTime(); }
};

int main()
{
    Runtime runtime;
    Timer& timer = GameObject::Create("Timer").AddComponent<Timer>();
    HeadlessHost host(720, 1280, 0.125f); // screen size and frame length
    const int frames = host.Run(runtime, [&timer] { return timer.seconds < 2.0f; });
    std::printf("%d frames of 1/8 s until the timer read %.2f s\n", frames, timer.seconds);
    return frames == 16 ? 0 : 1;
}
