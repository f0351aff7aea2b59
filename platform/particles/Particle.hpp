// One live particle of a ParticleSystem, as a renderer reads it: world position and velocity (units and
// units per second), age and life time in seconds, size and colour as emitted.
#pragma once

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 0;
    float size = 1;
    Color color = Color::White();
};

} // namespace Engine
