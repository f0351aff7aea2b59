/*
 * Converts device reports to view pixels through one path, FromFraction, and forwards them as
 * pointer events. It remembers the button and the touching fingers to drop repeats, hand out ids
 * and lift them in ReleaseAll. Sizes and view must be set first, since positions are converted on
 * arrival and not again later.
 */
#include "host/gl/PointerInput.hpp"

#include "platform/ui/EventSystem.hpp"

#include <algorithm>

namespace Engine {

PointerInput::PointerInput()
{
    fingers_.reserve(10);
}

void PointerInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
{
    // At least 1, because FromWindow divides by it and a minimised window may report 0.
    windowSize_ = {static_cast<float>(std::max(windowWidth, 1)),
                   static_cast<float>(std::max(windowHeight, 1))};
    pixelSize_ = {static_cast<float>(std::max(pixelWidth, 1)), static_cast<float>(std::max(pixelHeight, 1))};
}

Vector2 PointerInput::FromWindow(float x, float y) const
{
    // A window unit names a pixel cell; its centre is the point the pointer stands on.
    return FromFraction((x + 0.5f) / windowSize_.x, (y + 0.5f) / windowSize_.y);
}

Vector2 PointerInput::FromFraction(float x, float y) const
{
    // The y flip comes before the view's offset: y 0.25 of 1000 pixels is 750 from the bottom, or
    // 650 in a view starting at 100.
    return {x * pixelSize_.x - viewOrigin_.x, (1.0f - y) * pixelSize_.y - viewOrigin_.y};
}

void PointerInput::MouseMove(float x, float y, EventSystem& events)
{
    mousePosition_ = FromWindow(x, y);
    events.PointerMove(MousePointerId, mousePosition_);
}

void PointerInput::MouseButton(bool down, float x, float y, EventSystem& events)
{
    mousePosition_ = FromWindow(x, y);
    if (down == mouseDown_) {
        return;
    }
    mouseDown_ = down;
    if (down) {
        events.PointerDown(MousePointerId, mousePosition_);
    } else {
        events.PointerUp(MousePointerId, mousePosition_);
    }
}

PointerInput::Finger* PointerInput::Find(std::int64_t device)
{
    const auto found =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.device == device; });
    return found == fingers_.end() ? nullptr : &*found;
}

int PointerInput::FreePointerId() const
{
    // With ids 0 and 2 in use the next finger gets 1.
    int id = 0;
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointerId == id; })) {
        ++id;
    }
    return id;
}

void PointerInput::FingerDown(std::int64_t finger, float x, float y, EventSystem& events)
{
    // A second press of a known finger counts as a move, so that no device holds two pointers.
    if (Find(finger)) {
        FingerMove(finger, x, y, events);
        return;
    }
    fingers_.push_back({finger, FreePointerId(), FromFraction(x, y)});
    events.PointerDown(fingers_.back().pointerId, fingers_.back().position);
}

void PointerInput::FingerMove(std::int64_t finger, float x, float y, EventSystem& events)
{
    if (Finger* known = Find(finger)) {
        known->position = FromFraction(x, y);
        events.PointerMove(known->pointerId, known->position);
    }
}

void PointerInput::FingerUp(std::int64_t finger, float x, float y, EventSystem& events)
{
    Finger* known = Find(finger);
    if (!known) {
        return;
    }
    // The event goes out before the erase, which invalidates known.
    events.PointerUp(known->pointerId, FromFraction(x, y));
    fingers_.erase(fingers_.begin() + (known - fingers_.data()));
}

void PointerInput::ReleaseAll(EventSystem& events)
{
    if (mouseDown_) {
        // With the flag cleared, the button's own release arriving later is dropped as a repeat.
        mouseDown_ = false;
        events.PointerUp(MousePointerId, mousePosition_);
    }
    for (const Finger& finger : fingers_) {
        events.PointerUp(finger.pointerId, finger.position);
    }
    fingers_.clear();
}

} // namespace Engine
