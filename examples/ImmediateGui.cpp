// The immediate-mode GUI: controls drawn and handled in the same call inside OnGUI; a button in the
// corner counts its clicks and a laid-out row of labels shows the count.
#include "platform/core/GameObject.hpp"
#include "platform/gui/GUI.hpp"
#include "platform/gui/Layout.hpp"
#include "platform/gui/Texture.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/ui/EventSystem.hpp"

#include <cstdio>
#include <string>

using namespace Engine;
using namespace Engine::GUI;

class Clicker : public Behaviour {
public:
    int clicks = 0;

protected:
    void OnGUI() override
    {
        if (GUI::Button({0, 0, 200, 100}, Texture::White())) {
            ++clicks;
        }
        Style style;
        style.fontSize = 32;
        Layout::BeginHorizontal();
        Layout::Label("clicks", style, {Layout::Width(150)});
        Layout::Label(std::to_string(clicks), style, {Layout::Width(80)});
        Layout::EndHorizontal();
    }
};

int main()
{
    Runtime runtime;
    Clicker& clicker = GameObject::Create("Clicker").AddComponent<Clicker>();
    auto& events = runtime.GetService<EventSystem>();
    for (int i = 0; i < 2; ++i) {
        // Pointer positions count from the bottom left, GUI rectangles from the top left.
        events.PointerDown(0, {50, 1870});
        runtime.RunFrames(1);
        events.PointerUp(0, {50, 1870});
        runtime.RunFrames(1);
    }
    // What the pass drew, as a host would paint it.
    const DrawList* drawn = GUI::LastPass();
    int texts = 0;
    for (const DrawCommand& command : drawn ? drawn->Commands() : std::span<const DrawCommand>{}) {
        if (command.kind == DrawCommand::Kind::Text) {
            std::printf("text: %.*s\n", static_cast<int>(drawn->TextOf(command).size()),
                        drawn->TextOf(command).data());
            ++texts;
        }
    }
    std::printf("clicks: %d\n", clicker.clicks);
    return clicker.clicks == 2 && texts == 2 ? 0 : 1;
}
