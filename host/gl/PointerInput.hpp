/// @class Engine::PointerInput
/// PointerInput: turns the window's mouse and finger reports into the UI event system's pointer events.
/// The left mouse button is pointer -1 (its hovering too); each finger takes the lowest free id from 0
/// while it touches. Mouse positions come in window units with the origin at the top left, fingers as
/// fractions 0..1 of the window; both leave as screen pixels of the game's view (the letterboxed part of
/// the drawable), origin at its bottom left. Pointers over the bars lie outside the view and hit nothing.
#pragma once

#include "host/gl/Letterbox.hpp"
#include "platform/math/Vector2.hpp"

#include <cstdint>
#include <vector>

namespace Engine {

class EventSystem;

class PointerInput {
public:
    /// The pointer id mouse events carry.
    static constexpr int MousePointerId = -1;

    PointerInput();

    /// The window's size in its own units and in drawable pixels (they differ on high-density screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// Where the game's view lies in the drawable; by default it is the whole drawable.
    void SetView(const Viewport& view)
    {
        viewOrigin_ = {static_cast<float>(view.x), static_cast<float>(view.y)};
    }

    /// The mouse moved to (x, y), window pixels.
    void MouseMove(float x, float y, EventSystem& events);
    /// The mouse button went down or up at (x, y).
    void MouseButton(bool down, float x, float y, EventSystem& events);
    /// A finger touched at (x, y), as a fraction of the window.
    void FingerDown(std::int64_t finger, float x, float y, EventSystem& events);
    /// A finger moved to (x, y).
    void FingerMove(std::int64_t finger, float x, float y, EventSystem& events);
    /// A finger left the screen at (x, y).
    void FingerUp(std::int64_t finger, float x, float y, EventSystem& events);
    /// Lifts every pointer still down where it last was (the window lost focus in mid-press).
    void ReleaseAll(EventSystem& events);

    /// Pointers down now: the mouse button and the touching fingers.
    int PressedCount() const { return static_cast<int>(fingers_.size()) + (mouseDown_ ? 1 : 0); }

private:
    struct Finger {
        std::int64_t device;
        int pointerId;
        Vector2 position;
    };

    Vector2 FromWindow(float x, float y) const;
    Vector2 FromFraction(float x, float y) const;
    Finger* Find(std::int64_t device);
    int FreePointerId() const;

    Vector2 windowSize_{1, 1};
    Vector2 pixelSize_{1, 1};
    Vector2 viewOrigin_;
    bool mouseDown_ = false;
    Vector2 mousePosition_;
    std::vector<Finger> fingers_;
};

} // namespace Engine
