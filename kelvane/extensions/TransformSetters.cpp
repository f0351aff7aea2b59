/*
 * Writes position, rotation, Euler angles and scale to a transform, in local or world space.
 * Component overloads forward to the scene object overloads, which do the work. Whole-value forms
 * write straight through, while per-axis forms read the current value, merge it in WithAxes and
 * write it back.
 */
#include "kelvane/extensions/TransformSetters.hpp"

namespace Kelvane::TransformExtensions {

using Engine::Component;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using Axis = std::optional<float>;

namespace {

// An axis that holds a value replaces the current one: (1, 2, 3) with only y = 5 gives (1, 5, 3).
// A given 0 is a value too and overwrites; only an empty optional keeps the old number.
Vector3 WithAxes(Vector3 current, Axis x, Axis y, Axis z)
{
    return {x.value_or(current.x), y.value_or(current.y), z.value_or(current.z)};
}

} // namespace

void SetLocalPosition(GameObject& go, Vector3 newLocalPosition)
{
    go.transform().SetLocalPosition(newLocalPosition);
}
void SetLocalPosition(GameObject& go, Axis x, Axis y, Axis z)
{
    Engine::Transform& transform = go.transform();
    // With no axis given, this still writes, putting the current position back.
    transform.SetLocalPosition(WithAxes(transform.LocalPosition(), x, y, z));
}
void SetLocalPosition(Component& cp, Vector3 newLocalPosition)
{
    SetLocalPosition(cp.gameObject(), newLocalPosition);
}
void SetLocalPosition(Component& cp, Axis x, Axis y, Axis z)
{
    // The optionals are passed on unopened, so an absent axis stays absent until WithAxes fills it
    // in.
    SetLocalPosition(cp.gameObject(), x, y, z);
}

void SetPosition(GameObject& go, Vector3 newPosition)
{
    go.transform().SetPosition(newPosition);
}
void SetPosition(GameObject& go, Axis x, Axis y, Axis z)
{
    Engine::Transform& transform = go.transform();
    // Read and write must both use world space; mixing in the local position would move an object
    // whose parent is away from the origin.
    transform.SetPosition(WithAxes(transform.Position(), x, y, z));
}
void SetPosition(Component& cp, Vector3 newPosition)
{
    SetPosition(cp.gameObject(), newPosition);
}
void SetPosition(Component& cp, Axis x, Axis y, Axis z)
{
    SetPosition(cp.gameObject(), x, y, z);
}

void SetLocalRotation(GameObject& go, Quaternion newLocalRotation)
{
    go.transform().SetLocalRotation(newLocalRotation);
}
void SetLocalRotation(GameObject& go, Vector3 newLocalRotation)
{
    // The vector is converted as a whole, so all three angles are replaced; SetLocalEulerAngles is
    // the one that can keep single axes.
    go.transform().SetLocalRotation(Quaternion::Euler(newLocalRotation));
}
void SetLocalRotation(Component& cp, Quaternion newLocalRotation)
{
    SetLocalRotation(cp.gameObject(), newLocalRotation);
}
void SetLocalRotation(Component& cp, Vector3 newLocalRotation)
{
    SetLocalRotation(cp.gameObject(), newLocalRotation);
}

void SetRotation(GameObject& go, Quaternion newLocalRotation)
{
    go.transform().SetRotation(newLocalRotation);
}
void SetRotation(GameObject& go, Vector3 newLocalRotation)
{
    // Converts here, whereas SetEulerAngles hands its vector to the transform as it is.
    go.transform().SetRotation(Quaternion::Euler(newLocalRotation));
}
void SetRotation(Component& cp, Quaternion newLocalRotation)
{
    SetRotation(cp.gameObject(), newLocalRotation);
}
void SetRotation(Component& cp, Vector3 newLocalRotation)
{
    SetRotation(cp.gameObject(), newLocalRotation);
}

void SetEulerAngles(GameObject& go, Axis x, Axis y, Axis z)
{
    Engine::Transform& transform = go.transform();
    // Kept axes come from the reported angles, so one set earlier as -90 may be written back as
    // 270, the same direction.
    transform.SetEulerAngles(WithAxes(transform.EulerAngles(), x, y, z));
}
void SetEulerAngles(GameObject& go, Vector3 eulerAngles)
{
    go.transform().SetEulerAngles(eulerAngles);
}
void SetEulerAngles(Component& cp, Vector3 eulerAngles)
{
    SetEulerAngles(cp.gameObject(), eulerAngles);
}
void SetEulerAngles(Component& cp, Axis x, Axis y, Axis z)
{
    SetEulerAngles(cp.gameObject(), x, y, z);
}

void SetLocalEulerAngles(GameObject& go, Axis x, Axis y, Axis z)
{
    Engine::Transform& transform = go.transform();
    transform.SetLocalEulerAngles(WithAxes(transform.LocalEulerAngles(), x, y, z));
}
void SetLocalEulerAngles(GameObject& go, Vector3 eulerAngles)
{
    go.transform().SetLocalEulerAngles(eulerAngles);
}
void SetLocalEulerAngles(Component& cp, Axis x, Axis y, Axis z)
{
    SetLocalEulerAngles(cp.gameObject(), x, y, z);
}
void SetLocalEulerAngles(Component& cp, Vector3 eulerAngles)
{
    SetLocalEulerAngles(cp.gameObject(), eulerAngles);
}

void SetScale(GameObject& go, Axis x, Axis y, Axis z)
{
    Engine::Transform& transform = go.transform();
    // Only the object's own scale is read and written: x = 2 on (1, 1, 1) gives (2, 1, 1),
    // whatever its parents' scale.
    transform.SetLocalScale(WithAxes(transform.LocalScale(), x, y, z));
}
void SetScale(GameObject& go, Vector3 scale)
{
    go.transform().SetLocalScale(scale);
}
void SetScale(Component& cp, Axis x, Axis y, Axis z)
{
    SetScale(cp.gameObject(), x, y, z);
}
void SetScale(Component& cp, Vector3 scale)
{
    SetScale(cp.gameObject(), scale);
}

} // namespace Kelvane::TransformExtensions
