#include "host/headless/HeadlessHost.hpp"

#include "platform/loop/Screen.hpp"

namespace Engine {

HeadlessHost::HeadlessHost(int width, int height, float frameSeconds) : frameSeconds_(frameSeconds)
{
    Screen::SetSize(width, height);
}

int HeadlessHost::Run(int count, const std::function<bool()>& stop)
{
    int ran = 0;
    while (ran < count) {
        runtime_.Frame(frameSeconds_);
        ++ran;
        if (stop && stop()) {
            break;
        }
    }
    return ran;
}

} // namespace Engine
