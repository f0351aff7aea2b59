// A full-screen interface panel that keeps every press and release the event system routes to it, for
// the tests of the host's pointer input.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

#include <vector>

class PointerRecorder : public Engine::Behaviour,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler {
public:
    struct Press {
        bool down;
        int pointerId;
        Engine::Vector2 position;
    };
    std::vector<Press> presses;

    void OnPointerDown(Engine::PointerEventData& d) override
    {
        presses.push_back({true, d.pointerId, d.position});
    }
    void OnPointerUp(Engine::PointerEventData& d) override
    {
        presses.push_back({false, d.pointerId, d.position});
    }

    /// A root canvas with a panel over the whole screen that records what reaches it.
    static PointerRecorder& OverTheScreen()
    {
        Engine::GameObject& canvas = Engine::GameObject::Create("Canvas");
        canvas.AddComponent<Engine::RectTransform>();
        canvas.AddComponent<Engine::Canvas>();
        Engine::GameObject& panel = Engine::GameObject::Create("Panel");
        panel.transform().SetParent(&canvas.transform());
        panel.AddComponent<Engine::RectTransform>().StretchToParent();
        panel.AddComponent<Engine::Image>();
        return panel.AddComponent<PointerRecorder>();
    }
};
