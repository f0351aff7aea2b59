// A runtime with a root canvas on a 1080 x 1920 screen (one pixel per canvas unit), helpers that add
// image panels at pixel rectangles, and a component that writes every pointer notification it receives
// into the fixture's journal.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/RuntimeFixture.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <vector>

// Points at the lines of the running UiTest and is null outside one. PointerLog writes through it
// unchecked, so its handlers need a live fixture.
inline std::vector<std::string>* uiJournal = nullptr;

class PointerLog : public Engine::Behaviour,
                   public Engine::IPointerEnterHandler,
                   public Engine::IPointerExitHandler,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler,
                   public Engine::IPointerClickHandler,
                   public Engine::IBeginDragHandler,
                   public Engine::IDragHandler,
                   public Engine::IEndDragHandler {
public:
    // The throw comes after the entry is written, so the journal shows the press even when the
    // handler fails.
    bool throwOnDown = false;
    // A copy of the data from the latest notification of any kind; the next one overwrites it.
    Engine::PointerEventData last;

    void OnPointerEnter(Engine::PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(Engine::PointerEventData& d) override { Note("exit", d); }
    void OnPointerDown(Engine::PointerEventData& d) override
    {
        Note("down", d);
        if (throwOnDown) {
            throw std::runtime_error("no press today");
        }
    }
    void OnPointerUp(Engine::PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(Engine::PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(Engine::PointerEventData& d) override { Note("begin", d); }
    // Does not go through Note(), because its entry also carries the movement, as in "Knob drag
    // 2.5 -4.5". It therefore has to update last itself.
    void OnDrag(Engine::PointerEventData& d) override
    {
        last = d;
        uiJournal->push_back(fmt::format("{} drag {} {}", gameObject().Name(), d.delta.x, d.delta.y));
    }
    void OnEndDrag(Engine::PointerEventData& d) override { Note("end", d); }

private:
    void Note(const char* what, Engine::PointerEventData& d)
    {
        last = d;
        uiJournal->push_back(gameObject().Name() + " " + what);
    }
};

class UiTest : public RuntimeTest {
protected:
    UiTest()
    {
        // Set before any panel exists, so a PointerLog added later has somewhere to write.
        uiJournal = &lines;
        canvasObject = &Engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<Engine::RectTransform>();
        canvas = &canvasObject->AddComponent<Engine::Canvas>();
    }
    // Runs before lines is destroyed, so the global never points at a dead vector.
    ~UiTest() override { uiJournal = nullptr; }

    /// An image covering the pixel rectangle (x, y, width, height) inside parent (the canvas by default).
    Engine::GameObject& Panel(const std::string& name, Engine::Rect pixels,
                              Engine::GameObject* parent = nullptr, bool logged = true)
    {
        Engine::GameObject& object = Engine::GameObject::Create(name);
        object.transform().SetParent(&(parent ? parent : canvasObject)->transform());
        auto& rect = object.AddComponent<Engine::RectTransform>();
        // With anchors and pivot all at the parent's origin corner, anchoredPosition is a plain
        // offset from that corner and sizeDelta is the full size.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        // Pixels are given in screen terms even for a nested panel, so the parent's corner is
        // subtracted: x 150 inside a parent starting at 100 becomes 50. A parent passed in must
        // already have a RectTransform.
        const Engine::Rect origin =
            parent ? parent->GetComponent<Engine::RectTransform>()->ScreenRect() : Engine::Rect{};
        rect.anchoredPosition = {pixels.x - origin.x, pixels.y - origin.y};
        rect.sizeDelta = {pixels.width, pixels.height};
        object.AddComponent<Engine::Image>();
        if (logged) {
            object.AddComponent<PointerLog>();
        }
        return object;
    }
    Engine::EventSystem& events() { return runtime.GetService<Engine::EventSystem>(); }
    std::vector<std::string> Take()
    {
        // Hands over the entries since the last call, so each check sees just its own events. The
        // vector object stays in place, which keeps uiJournal valid.
        auto taken = std::move(lines);
        lines.clear();
        return taken;
    }

    Engine::GameObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;
