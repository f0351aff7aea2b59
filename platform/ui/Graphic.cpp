/*
 * Looks the rectangle up on each call, so no pointer is stored.
 */
#include "platform/ui/Graphic.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace Engine {

RectTransform* Graphic::rectTransform() const
{
    return GetComponent<RectTransform>();
}

} // namespace Engine
