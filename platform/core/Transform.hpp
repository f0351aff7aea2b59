/// @class Engine::Transform
/// Transform: position, rotation and scale of a scene object, local (relative to the parent) and world.
/// Every scene object has exactly one, created with it. Axes, angles and Euler order are the engine's
/// (Vector3.hpp); world Euler angles read back in 0..360 as well. World values are cached and
/// recomputed only after a change above or at this transform. Readers that keep derived data (physics,
/// drawing) learn of changes through the change stamp, or through one observer that is told at once.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <cstdint>
#include <vector>

namespace Engine {

/// The frame a translation or rotation is given in: the world's, or the transform's own.
enum class Space { World, Self };

class Transform;

/// Told when a transform's world values change after they were last read; it must read them (any world
/// value) to hear of the next change. Not told about a transform that is freed.
class TransformObserver {
public:
    /// Called after the transform or a parent moved, with the tag the observer registered with.
    virtual void TransformChanged(Transform& transform, int tag) = 0;

protected:
    ~TransformObserver() = default;
};

class Transform final : public Component {
public:
    /// Position relative to the parent.
    Vector3 LocalPosition() const { return localPosition_; }
    /// Moves the transform relative to its parent.
    void SetLocalPosition(Vector3 position);
    /// Rotation relative to the parent.
    Quaternion LocalRotation() const { return localRotation_; }
    /// Rotates the transform relative to its parent.
    void SetLocalRotation(Quaternion rotation);
    /// Local rotation as Euler angles in degrees.
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    /// Sets the local rotation from Euler angles in degrees.
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    /// Scale relative to the parent.
    Vector3 LocalScale() const { return localScale_; }
    /// Sets the scale relative to the parent.
    void SetLocalScale(Vector3 scale);

    /// Position in the world.
    Vector3 Position() const;
    /// Moves the transform to a world position.
    void SetPosition(Vector3 position);
    /// Rotation in the world.
    Quaternion Rotation() const
    {
        // Apart from the matrix: riders that move and turn every step read it between the two changes.
        read_ = true;
        if (rotationDirty_) {
            ComputeRotation();
        }
        return worldRotation_;
    }
    /// Rotates the transform to a world rotation.
    void SetRotation(Quaternion rotation);
    /// World rotation as Euler angles in degrees.
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    /// Sets the world rotation from Euler angles in degrees.
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// Sets world position and rotation at once.
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    /// World scale as far as a scale can describe it (exact without rotated non-uniform parents).
    Vector3 LossyScale() const;

    /// The transform's forward axis (+Z) in the world.
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    /// The transform's right axis (+X) in the world.
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    /// The transform's up axis (+Y) in the world.
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    /// Local space to world space.
    const Matrix4x4& LocalToWorldMatrix() const
    {
        read_ = true;
        if (matrixDirty_) {
            ComputeMatrix();
        }
        return localToWorld_;
    }
    /// World space to local space.
    const Matrix4x4& WorldToLocalMatrix() const;
    /// A local point in world space.
    Vector3 TransformPoint(Vector3 point) const { return LocalToWorldMatrix().MultiplyPoint3x4(point); }
    /// A world point in local space.
    Vector3 InverseTransformPoint(Vector3 point) const;
    /// Rotation only.
    Vector3 TransformDirection(Vector3 direction) const { return Rotation() * direction; }
    /// A world direction in local space (rotation only).
    Vector3 InverseTransformDirection(Vector3 direction) const;
    /// Rotation and scale.
    Vector3 TransformVector(Vector3 vector) const { return LocalToWorldMatrix().MultiplyVector(vector); }

    /// Moves by translation, given in relativeTo's frame.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    /// Rotates by Euler angles in degrees, in relativeTo's frame.
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    /// Rotates by degrees about axis, in relativeTo's frame.
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    /// Turns the forward axis towards a world position, keeping worldUp up.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());

    /// Differs from every earlier reading once the world position, rotation or scale has changed since;
    /// equal readings mean derived data is still good.
    std::uint64_t ChangeStamp() const
    {
        LocalToWorldMatrix();
        return changeStamp_;
    }
    /// One observer at most (nullptr: none); `tag` is handed back with every notice.
    void SetObserver(TransformObserver* observer, int tag = 0);
    /// The observer told of moves, or nullptr.
    TransformObserver* Observer() const { return observer_; }
    /// The tag the observer is called with.
    int ObserverTag() const { return observerTag_; }

    /// The parent transform, or nullptr at the root.
    Transform* Parent() const { return parent_; }
    /// Re-parents (nullptr: to the root). With worldPositionStays the world position, rotation and scale
    /// are kept; otherwise the local values are, and the object moves with its new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The topmost transform above this one.
    Transform& Root();
    /// Direct children.
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// The child at index; out of range throws.
    Transform& GetChild(int index) const;
    /// A direct child by name, or a path "a/b/c" below this transform; nullptr when absent.
    Transform* Find(std::string_view path) const;
    /// Whether ancestor is this transform or above it.
    bool IsChildOf(const Transform& ancestor) const;
    /// Position among the parent's children (or the scene's roots).
    int GetSiblingIndex() const;
    /// Moves the transform to that position among its siblings.
    void SetSiblingIndex(int index);
    /// Moves the transform after its siblings.
    void SetAsLastSibling();
    /// Moves every child to the root of the scene.
    void DetachChildren();

private:
    friend class GameObject;
    friend class Scene;
    Transform() = default;
    /// A change of the local values: the world matrix goes stale here and below, the rotation too when
    /// it turned.
    void MarkDirty(bool rotationChanged);
    /// The cached world values brought up to date (the parents' first).
    void ComputeMatrix() const;
    void ComputeRotation() const;
    /// The inverse of the world rotation, kept while the rotation stands: children set their world
    /// rotation through it.
    const Quaternion& InverseRotation() const;
    /// Local values that keep these world values under the current parent.
    void KeepWorld(Vector3 worldPosition, Quaternion worldRotation, Vector3 worldScale);
    /// After a change of parent: every world value below is recomputed.
    void Relinked();
    std::vector<Transform*>& Siblings();

    Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    /// Cached world values: the matrix while matrixDirty_ is false, its inverse while inverseValid_ is true
    /// too, the rotation while rotationDirty_ is false and its inverse while inverseRotationValid_ is too.
    mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
    mutable Matrix4x4 worldToLocal_ = Matrix4x4::Identity();
    mutable Quaternion worldRotation_ = Quaternion::Identity();
    mutable bool matrixDirty_ = true;
    mutable bool inverseValid_ = false;
    mutable bool rotationDirty_ = true;
    mutable Quaternion inverseRotation_ = Quaternion::Identity();
    mutable bool inverseRotationValid_ = false;
    /// A world value was read since the last change: the next change is news (stamp, observer).
    mutable bool read_ = false;
    /// Moves on whenever the cache goes from valid to stale: while stale, nobody can have read the change.
    std::uint64_t changeStamp_ = 0;
    TransformObserver* observer_ = nullptr;
    int observerTag_ = 0;
};

} // namespace Engine
