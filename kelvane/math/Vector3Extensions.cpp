/*
 * Rotates vectors between local and world orientation, varies them randomly and replaces unusable
 * components. Vectors are taken by value, so the caller's own stay unchanged and the result must
 * be used.
 */
#include "kelvane/math/Vector3Extensions.hpp"

#include "platform/core/Random.hpp"
#include "platform/math/Quaternion.hpp"

#include <cmath>

namespace Kelvane::Vector3Extensions {

Engine::Vector3 LocalToWorld(Engine::Vector3 vector, const Engine::Ref<Engine::Transform>& transform)
{
    return transform->Rotation() * vector;
}

Engine::Vector3 WorldToLocal(Engine::Vector3 vector, const Engine::Ref<Engine::Transform>& transform)
{
    // Undoes LocalToWorld for the same rotation, up to float rounding.
    return Engine::Quaternion::Inverse(transform->Rotation()) * vector;
}

Engine::Vector3 JitterVector(Engine::Vector3 vector, float xJit, float yJit, float zJit)
{
    // Separate statements: the draws must be made x, then y, then z.
    const float rx = Engine::Random::Range(-xJit, xJit);
    const float ry = Engine::Random::Range(-yJit, yJit);
    const float rz = Engine::Random::Range(-zJit, zJit);
    // The jitter is relative: an x of 10 with xJit 0.2 lands between 8 and 12, while a component
    // of 0 stays 0.
    return {vector.x + rx * vector.x, vector.y + ry * vector.y, vector.z + rz * vector.z};
}

Engine::Vector3 GetNaNSafeVector3(Engine::Vector3 vector3)
{
    for (int i = 0; i < 3; ++i) {
        if (std::isnan(vector3[i])) {
            vector3[i] = 0.0f;
        }
    }
    return vector3;
}

} // namespace Kelvane::Vector3Extensions
