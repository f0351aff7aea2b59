/// @file
/// Vector3Range: a box of 3D float vectors, each component bounded by its own min and max. Random draws
/// take x, then y, then z from the engine's generator, both bounds included.
#pragma once

#include "kelvane/math/BaseRange.hpp"
#include "platform/math/Vector3.hpp"

namespace Kelvane {

/// A box of 3D vectors, each component with its own bounds.
class Vector3Range : public BaseRange<Engine::Vector3> {
public:
    Vector3Range() = default;
    /// A range from min to max, taken as given.
    Vector3Range(Engine::Vector3 min, Engine::Vector3 max) : BaseRange(min, max) {}

    Engine::Vector3 Get(float time) const override;
    Engine::Vector3 Get() const override;
    Engine::Vector3 Clamp(Engine::Vector3 val) const override;
    void ClampInPlace(Engine::Vector3& val) const override;
    bool IsInRangeExclusive(Engine::Vector3 val) const override;
    bool IsInRangeInclusive(Engine::Vector3 val) const override;
};

} // namespace Kelvane
