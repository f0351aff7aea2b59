/// @file
/// The engine's random numbers. Float draws include both ends, integer draws exclude the upper end.
/// Draws come from a 32-bit Mersenne Twister mapped by our own functions (no standard distributions), so a
/// seed gives the same sequence with every standard library. `Random` forwards to one global generator,
/// seeded from the system's entropy until InitState fixes a seed; it belongs to the main thread.
/// `RandomGenerator` is the same generator as a value, for tests and pools that keep their own sequence.
#pragma once

#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

#include <cstdint>
#include <random>

namespace Engine {

namespace detail {

/// Maps a raw 32-bit draw onto [0, 1]: 0 for the lowest raw values, exactly 1 for the highest.
float UnitFromRaw(std::uint32_t raw);
/// The point at t (in [0, 1]) between min and max, exactly min at 0 and max at 1, never outside them.
float RangeFromUnit(float min, float max, float t);

} // namespace detail

/// A seeded random sequence of its own, apart from the process-wide one.
class RandomGenerator {
public:
    /// Seeded from std::random_device.
    RandomGenerator();
    /// A sequence started from the seed: the same seed gives the same numbers.
    explicit RandomGenerator(std::uint32_t seed);

    /// Restarts the sequence of that seed.
    void InitState(std::uint32_t seed);
    /// The next raw 32-bit draw, all values equally likely.
    std::uint32_t NextRaw() { return engine_(); }

    /// A float in [0, 1], both ends included.
    float Value();
    /// A float between min and max, both included, also when min > max; exactly min when they are equal.
    float Range(float min, float max);
    /// An int in [min, max), min when max == min; when max < min, an int in (max, min].
    int Range(int min, int max);
    /// A point inside or on the unit sphere, uniform over the ball.
    Vector3 InsideUnitSphere();
    /// A point inside or on the unit circle, uniform over the disc.
    Vector2 InsideUnitCircle();
    /// A point on the unit sphere (magnitude 1 within float rounding), uniform over the surface.
    Vector3 OnUnitSphere();

private:
    std::mt19937 engine_;
};

/// The global generator's draws; see RandomGenerator for each one.
class Random {
public:
    /// Restarts the process-wide sequence from the seed.
    static void InitState(std::uint32_t seed);
    /// A number in [0, 1].
    static float Value();
    /// A number in [min, max].
    static float Range(float min, float max);
    /// An integer in [min, max).
    static int Range(int min, int max);
    /// A point inside the sphere of radius 1.
    static Vector3 InsideUnitSphere();
    /// A point inside the circle of radius 1.
    static Vector2 InsideUnitCircle();
    /// A point on the sphere of radius 1.
    static Vector3 OnUnitSphere();
};

} // namespace Engine
