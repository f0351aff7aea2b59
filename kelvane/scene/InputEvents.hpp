/// @file
/// The input panel's three kinds of scene event: a 2D vector, the full pointer event data, or nothing.
#pragma once

#include "platform/math/Vector2.hpp"
#include "platform/scene/SceneEvent.hpp"
#include "platform/ui/PointerEventData.hpp"

namespace Kelvane {

class PositionEvent : public Engine::SceneEvent<Engine::Vector2> {};
class PointerEventDataEvent : public Engine::SceneEvent<Engine::PointerEventData&> {};
class EmptyEvent : public Engine::SceneEvent<> {};

} // namespace Kelvane
