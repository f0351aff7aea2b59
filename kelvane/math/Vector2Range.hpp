/// @file
/// Vector2Range: a box of 2D float vectors, each component bounded by its own min and max. Random draws
/// take x first, then y, from the engine's generator, both bounds included.
#pragma once

#include "kelvane/math/BaseRange.hpp"
#include "platform/math/Vector2.hpp"

namespace Kelvane {

/// A box of 2D vectors, each component with its own bounds.
class Vector2Range : public BaseRange<Engine::Vector2> {
public:
    Vector2Range() = default;
    /// A range from min to max, taken as given.
    Vector2Range(Engine::Vector2 min, Engine::Vector2 max) : BaseRange(min, max) {}

    Engine::Vector2 Get(float time) const override;
    Engine::Vector2 Get() const override;
    Engine::Vector2 Clamp(Engine::Vector2 val) const override;
    void ClampInPlace(Engine::Vector2& val) const override;
    bool IsInRangeExclusive(Engine::Vector2 val) const override;
    bool IsInRangeInclusive(Engine::Vector2 val) const override;
};

} // namespace Kelvane
