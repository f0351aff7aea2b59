/// @struct Engine::Particle
/// One live particle of a ParticleSystem, as a renderer reads it: world position and velocity (units and
/// units per second), age and life time in seconds, size and colour as emitted.
#pragma once

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

struct Particle {
    /// World position.
    Vector3 position;
    /// World units per second.
    Vector3 velocity;
    /// Seconds since it was emitted.
    float age = 0;
    /// Seconds it lives.
    float lifetime = 0;
    /// Size in world units.
    float size = 1;
    /// Colour.
    Color color = Color::White();
};

} // namespace Engine
