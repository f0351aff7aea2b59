/*
 * Ties a canvas to the outermost canvas above it, whose scaler sets the scale for the nested ones,
 * and keeps it registered with the event system while it is enabled.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventSystem.hpp"

SPLITRAIL_COMPONENT(Engine::Canvas)

namespace Engine {

bool Canvas::IsRootCanvas() const
{
    const GameObject* parent = gameObject().Parent();
    return parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr;
}

const Canvas& Canvas::RootCanvas() const
{
    // Each canvas met on the way up replaces the last, so the outermost wins, not the nearest.
    const Canvas* root = this;
    for (const GameObject* object = gameObject().Parent(); object; object = object->Parent()) {
        if (const auto* canvas = object->GetComponent<Canvas>()) {
            root = canvas;
        }
    }
    return *root;
}

float Canvas::ScaleFactor() const
{
    const auto* scaler = RootCanvas().GetComponent<CanvasScaler>();
    return scaler ? scaler->CanvasScaleFactor() : 1.0f;
}

Rect Canvas::ScreenPixelRect()
{
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::OnEnable()
{
    // Without a runtime there is no service to join. Nested canvases register too; the event
    // system's raycast passes over them.
    if (Runtime::Exists()) {
        Runtime::Current().GetService<EventSystem>().AddCanvas(*this);
    }
}

void Canvas::OnDisable()
{
    if (Runtime::Exists()) {
        Runtime::Current().GetService<EventSystem>().RemoveCanvas(*this);
    }
}

} // namespace Engine
