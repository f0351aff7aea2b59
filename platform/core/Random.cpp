#include "platform/core/Random.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// A raw draw keeps its top 24 bits (a float's significand holds them exactly); all ones maps to 1.
constexpr std::uint32_t UnitSteps = (1u << 24) - 1u;

// Points closer to the centre than this have too little direction to normalise faithfully.
constexpr float MinDirectionSqr = 1e-4f;

// An unbiased draw in [0, bound) for bound >= 1: raw values below 2^32 mod bound are redrawn.
std::uint32_t DrawBelow(std::mt19937& engine, std::uint32_t bound)
{
    const std::uint32_t threshold = (0u - bound) % bound;
    std::uint32_t raw = engine();
    while (raw < threshold) {
        raw = engine();
    }
    return raw % bound;
}

RandomGenerator& Global()
{
    static RandomGenerator generator;
    return generator;
}

} // namespace

namespace detail {

float UnitFromRaw(std::uint32_t raw)
{
    return static_cast<float>(raw >> 8) / static_cast<float>(UnitSteps);
}

float RangeFromUnit(float min, float max, float t)
{
    // Weighted sum rather than min + (max - min) * t: exact at both ends and no overflow on wide ranges.
    const float value = min * (1.0f - t) + max * t;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

} // namespace detail

RandomGenerator::RandomGenerator() : engine_(std::random_device{}()) {}

RandomGenerator::RandomGenerator(std::uint32_t seed) : engine_(seed) {}

void RandomGenerator::InitState(std::uint32_t seed)
{
    engine_.seed(seed);
}

float RandomGenerator::Value()
{
    return detail::UnitFromRaw(engine_());
}

float RandomGenerator::Range(float min, float max)
{
    return detail::RangeFromUnit(min, max, Value());
}

int RandomGenerator::Range(int min, int max)
{
    if (min == max) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(max) - min));
    const auto offset = static_cast<std::int64_t>(DrawBelow(engine_, span));
    return static_cast<int>(min < max ? min + offset : min - offset);
}

Vector3 RandomGenerator::InsideUnitSphere()
{
    while (true) {
        const Vector3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.SqrMagnitude() <= 1.0f) {
            return point;
        }
    }
}

Vector2 RandomGenerator::InsideUnitCircle()
{
    while (true) {
        const Vector2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.SqrMagnitude() <= 1.0f) {
            return point;
        }
    }
}

Vector3 RandomGenerator::OnUnitSphere()
{
    while (true) {
        const Vector3 point = InsideUnitSphere();
        const float sqr = point.SqrMagnitude();
        if (sqr >= MinDirectionSqr) {
            const float length = std::sqrt(sqr);
            return Vector3(point.x / length, point.y / length, point.z / length);
        }
    }
}

void Random::InitState(std::uint32_t seed)
{
    Global().InitState(seed);
}

float Random::Value()
{
    return Global().Value();
}

float Random::Range(float min, float max)
{
    return Global().Range(min, max);
}

int Random::Range(int min, int max)
{
    return Global().Range(min, max);
}

Vector3 Random::InsideUnitSphere()
{
    return Global().InsideUnitSphere();
}

Vector2 Random::InsideUnitCircle()
{
    return Global().InsideUnitCircle();
}

Vector3 Random::OnUnitSphere()
{
    return Global().OnUnitSphere();
}

} // namespace Engine
