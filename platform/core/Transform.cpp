#include "platform/core/Transform.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {
namespace {

Vector3 DivideSafe(Vector3 a, Vector3 b)
{
    auto divide = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {divide(a.x, b.x), divide(a.y, b.y), divide(a.z, b.z)};
}

} // namespace

void Transform::MarkDirty(bool rotationChanged)
{
    // Invariants: a stale matrix has only stale matrices below it and a stale rotation only stale
    // rotations (reading either brings the parents' up to date first); a valid matrix has been read since
    // the last change. So with nothing read and no valid rotation to stale, nothing below needs the walk.
    const bool staleRotation = rotationChanged && !rotationDirty_;
    if (!read_ && !staleRotation) {
        return;
    }
    matrixDirty_ = true;
    inverseValid_ = false;
    if (rotationChanged) {
        rotationDirty_ = true;
        inverseRotationValid_ = false;
    }
    // Unread changes are one piece of news.
    if (read_) {
        read_ = false;
        ++changeStamp_;
        if (observer_) {
            observer_->TransformChanged(*this, observerTag_);
        }
    }
    for (Transform* child : children_) {
        child->MarkDirty(rotationChanged);
    }
}

void Transform::SetObserver(TransformObserver* observer, int tag)
{
    observer_ = observer;
    observerTag_ = tag;
}

void Transform::SetLocalPosition(Vector3 position)
{
    localPosition_ = position;
    MarkDirty(false);
}

void Transform::SetLocalRotation(Quaternion rotation)
{
    localRotation_ = Quaternion::Normalize(rotation);
    MarkDirty(true);
}

void Transform::SetLocalScale(Vector3 scale)
{
    localScale_ = scale;
    MarkDirty(false);
}

void Transform::ComputeMatrix() const
{
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
    matrixDirty_ = false;
}

const Matrix4x4& Transform::WorldToLocalMatrix() const
{
    // Only valid while the matrix has not gone stale since: every walk that stales it clears the flag.
    if (!inverseValid_) {
        worldToLocal_ = LocalToWorldMatrix().Inverse();
        inverseValid_ = true;
    }
    return worldToLocal_;
}

Vector3 Transform::Position() const
{
    return LocalToWorldMatrix().GetPosition();
}

void Transform::SetPosition(Vector3 position)
{
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

const Quaternion& Transform::InverseRotation() const
{
    // Like the inverse matrix: only valid while the rotation has not gone stale since.
    if (!inverseRotationValid_ || rotationDirty_) {
        inverseRotation_ = Quaternion::Inverse(Rotation());
        inverseRotationValid_ = true;
    }
    return inverseRotation_;
}

void Transform::ComputeRotation() const
{
    worldRotation_ = parent_ ? Quaternion::Normalize(parent_->Rotation() * localRotation_) : localRotation_;
    rotationDirty_ = false;
}

void Transform::SetRotation(Quaternion rotation)
{
    SetLocalRotation(parent_ ? parent_->InverseRotation() * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    // Both local values come from the parent alone, so they are the two setters' values; the change is
    // then one piece of news, walked down once.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    localRotation_ = Quaternion::Normalize(parent_ ? parent_->InverseRotation() * rotation : rotation);
    MarkDirty(true);
}

Vector3 Transform::LossyScale() const
{
    // Undo the world rotation; what remains on the diagonal is the scale along the object's own axes.
    // Only the diagonal of that product is read, and each entry is summed as the full product sums it.
    // The rows of the undoing rotation are those Matrix4x4::Rotate builds, entry for entry; its fourth
    // column is zero, and a zero term leaves each sum as it was.
    const Quaternion q = InverseRotation().Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float undo[3][3] = {{1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy)},
                              {2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx)},
                              {2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy)}};
    const Matrix4x4& world = LocalToWorldMatrix();
    const auto diagonal = [&](int i) {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k) {
            sum += undo[i][k] * world(k, i);
        }
        return sum;
    };
    return {diagonal(0), diagonal(1), diagonal(2)};
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const
{
    return WorldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const
{
    return InverseRotation() * direction;
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo)
{
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    const Vector3 forward = worldPosition - Position();
    if (forward.SqrMagnitude() > 0) {
        SetRotation(Quaternion::LookRotation(forward, worldUp));
    }
}

std::vector<Transform*>& Transform::Siblings()
{
    return parent_ ? parent_->children_ : gameObject().GetScene().roots_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == parent_) {
        return;
    }
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error(fmt::format("Can't parent '{}' under '{}': that would put it below itself.",
                               gameObject().Name(), parent->gameObject().Name()));
        return;
    }
    if (parent && &parent->gameObject().GetScene() != &gameObject().GetScene()) {
        Log::Error(fmt::format("Can't parent '{}' under '{}': they belong to different scenes.",
                               gameObject().Name(), parent->gameObject().Name()));
        return;
    }
    const auto relink = [&] {
        std::erase(Siblings(), this);
        parent_ = parent;
        Siblings().push_back(this);
    };
    // The world values to keep are read under the old parent; a move that keeps the local values reads
    // none (objects are built that way, one SetParent each).
    if (worldPositionStays) {
        const Vector3 worldPosition = Position();
        const Quaternion worldRotation = Rotation();
        const Vector3 worldScale = LossyScale();
        relink();
        KeepWorld(worldPosition, worldRotation, worldScale);
    } else {
        relink();
        Relinked();
    }
    gameObject().RefreshActiveInHierarchy();
}

void Transform::KeepWorld(Vector3 worldPosition, Quaternion worldRotation, Vector3 worldScale)
{
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(worldPosition);
        localRotation_ = Quaternion::Normalize(parent_->InverseRotation() * worldRotation);
        localScale_ = DivideSafe(worldScale, parent_->LossyScale());
    } else {
        localPosition_ = worldPosition;
        localRotation_ = worldRotation;
        localScale_ = worldScale;
    }
    Relinked();
}

void Transform::Relinked()
{
    // The cache was valid for the old parent: as if read and valid, so the walk reaches every descendant.
    read_ = true;
    rotationDirty_ = false;
    MarkDirty(true);
}

Transform& Transform::Root()
{
    Transform* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return *root;
}

Transform& Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount()) {
        throw ArgumentError(fmt::format("Child index {} is out of range: '{}' has {} children.", index,
                                        gameObject().Name(), ChildCount()));
    }
    return *children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().Name() == head) {
            if (slash == std::string_view::npos) {
                return child;
            }
            if (Transform* found = child->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const
{
    auto& siblings = const_cast<Transform*>(this)->Siblings();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    auto& siblings = Siblings();
    std::erase(siblings, this);
    const auto at = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + at, this);
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

void Transform::DetachChildren()
{
    while (!children_.empty()) {
        children_.back()->SetParent(nullptr, true);
    }
}

} // namespace Engine
