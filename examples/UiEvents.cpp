// User-interface events: a canvas with a button, a click reported by the host (here, the program), and
// a component that hears the pointer through the handler interfaces.
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

#include <cstdio>

using namespace Engine;

class PressLight : public Behaviour, public IPointerDownHandler {
public:
    int presses = 0;
    void OnPointerDown(PointerEventData& data) override
    {
        ++presses;
        std::printf("pressed at (%.0f, %.0f)\n", data.position.x, data.position.y);
    }
};

int main()
{
    Runtime runtime; // a 1080 x 1920 screen; one canvas unit per pixel
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();

    GameObject& play = GameObject::Create("Play");
    play.transform().SetParent(&canvas.transform());
    auto& rect = play.AddComponent<RectTransform>();
    rect.sizeDelta = {400, 200}; // centred on the screen
    play.AddComponent<Image>();  // the image catches the pointer
    int clicks = 0;
    play.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
    PressLight& light = play.AddComponent<PressLight>();

    auto& events = runtime.GetService<EventSystem>();
    events.PointerDown(0, {540, 960}); // what a host reports from a finger or the mouse
    events.PointerUp(0, {540, 960});
    runtime.RunFrames(1);            // the input phase routes them
    events.PointerDown(0, {20, 20}); // outside the button
    events.PointerUp(0, {20, 20});
    runtime.RunFrames(1);
    std::printf("clicks: %d, presses: %d\n", clicks, light.presses);
    return clicks == 1 && light.presses == 1 ? 0 : 1;
}
