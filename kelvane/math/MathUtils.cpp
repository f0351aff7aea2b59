/*
 * Computes directions, look rotations and rings of points from plain vector arithmetic. LookAt
 * builds on GetDirection, while the ring turns a look rotation step by step around the vertical
 * axis.
 */
#include "kelvane/math/MathUtils.hpp"

#include <cmath>

namespace Kelvane::MathUtils {

namespace {

// 2π as a 32-bit float.
constexpr float FullTurn = 6.2831855f;

} // namespace

Engine::Vector3 GetDirection(Engine::Vector3 target, Engine::Vector3 start, bool flatY)
{
    Engine::Vector3 direction = target - start;
    if (flatY) {
        // Dropped before normalizing, so the result still has unit length; a target straight above
        // start leaves a zero vector.
        direction.y = 0.0f;
    }
    return direction.Normalized();
}

Engine::Quaternion LookAt(Engine::Vector3 target, Engine::Vector3 start, bool flatY)
{
    return Engine::Quaternion::LookRotation(GetDirection(target, start, flatY), Engine::Vector3::Up());
}

std::vector<Engine::Vector3> GetCircularPositions(Engine::Vector3 startPosition, int initialAmount,
                                                  float radius, int step)
{
    std::vector<Engine::Vector3> positions;
    // Widened before multiplying, since the product of two ints may not fit an int.
    const long long count = static_cast<long long>(initialAmount) * step;
    // Also keeps the division for delta away from zero.
    if (count < 1) {
        return positions;
    }
    positions.reserve(static_cast<std::size_t>(count));
    // With initialAmount 4, step 2 and radius 3, 8 points lie 12 units out, 45 degrees apart.
    const float distance = 2.0f * static_cast<float>(step) * radius;
    const float delta = FullTurn / static_cast<float>(count);
    float angle = 0.0f;
    for (long long k = 0; k < count; ++k) {
        const Engine::Quaternion look = Engine::Quaternion::LookRotation(
            {radius * std::cos(angle), 0.0f, radius * std::sin(angle)}, Engine::Vector3::Up());
        // Forward plus right: halfway between the look direction and its right-hand side.
        const Engine::Vector3 direction =
            (look * Engine::Vector3::Forward() + look * Engine::Vector3::Right()).Normalized();
        positions.push_back(startPosition + direction * distance);
        // A falling angle turns the look direction from +X towards -Z first.
        angle -= delta;
    }
    return positions;
}

} // namespace Kelvane::MathUtils
