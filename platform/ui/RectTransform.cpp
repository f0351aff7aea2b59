/*
 * Works out rectangles on demand by recursing up the parents until a root canvas, or an object
 * whose parent has no rectangle, supplies the screen. Nothing is cached, so a changed ancestor
 * shows in the next call.
 */
#include "platform/ui/RectTransform.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/Canvas.hpp"

SPLITRAIL_COMPONENT(Engine::RectTransform)

namespace Engine {
namespace {

float PixelsPerUnit(const GameObject& object)
{
    const auto* canvas = object.GetComponentInParent<Canvas>();
    // Without a canvas, one unit counts as one pixel.
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

} // namespace

Rect RectTransform::ScreenRect() const
{
    const GameObject& object = gameObject();
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        return Canvas::ScreenPixelRect();
    }
    const GameObject* parentObject = object.Parent();
    const auto* parent = parentObject ? parentObject->GetComponent<RectTransform>() : nullptr;
    const Rect within = parent ? parent->ScreenRect() : Canvas::ScreenPixelRect();
    const float scale = PixelsPerUnit(object);

    const Vector2 span = anchorMax - anchorMin;
    // Anchors 0 to 1 in a 1000-pixel parent with sizeDelta -20 at scale 2 give 1000 - 40 = 960.
    const Vector2 size = Vector2::Scale(within.Size(), span) + sizeDelta * scale;
    const Vector2 reference =
        within.Min() + Vector2::Scale(within.Size(), anchorMin + Vector2::Scale(span, pivot));
    // Steps from the pivot back to the minimum corner: reference 400, size 200 and pivot 0.5 give
    // 300.
    const Vector2 min = reference + anchoredPosition * scale - Vector2::Scale(size, pivot);
    return {min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::Size() const
{
    return ScreenRect().Size() / PixelsPerUnit(gameObject());
}

void RectTransform::StretchToParent()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

} // namespace Engine
