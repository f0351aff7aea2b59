#include "platform/scene/CopyPool.hpp"

#include "platform/loop/Runtime.hpp"
#include "platform/scene/Instantiate.hpp"

#include <algorithm>

namespace Engine {
namespace {

// The copy's tree has the original's shape: as many children and components at every object, none of
// them on its way out.
bool SameShape(const GameObject& original, const GameObject& copy)
{
    if (copy.IsDestroyPending() || copy.Components().size() != original.Components().size()) {
        return false;
    }
    const Transform& from = original.transform();
    const Transform& to = copy.transform();
    const int children = from.ChildCount();
    if (to.ChildCount() != children) {
        return false;
    }
    for (int i = 0; i < children; ++i) {
        if (!SameShape(from.GetChild(i).gameObject(), to.GetChild(i).gameObject())) {
            return false;
        }
    }
    return std::none_of(copy.Components().begin(), copy.Components().end(),
                        [](const auto& component) { return component->IsDestroyPending(); });
}

// Below the root, each object back to the original's local placement and active state; values are only
// written where they differ, so an untouched copy costs a walk.
void ResetBelow(const Transform& from, Transform& to)
{
    for (int i = 0, children = from.ChildCount(); i < children; ++i) {
        const Transform& original = from.GetChild(i);
        Transform& copy = to.GetChild(i);
        if (copy.LocalPosition() != original.LocalPosition()) {
            copy.SetLocalPosition(original.LocalPosition());
        }
        if (copy.LocalRotation() != original.LocalRotation()) {
            copy.SetLocalRotation(original.LocalRotation());
        }
        if (copy.LocalScale() != original.LocalScale()) {
            copy.SetLocalScale(original.LocalScale());
        }
        copy.gameObject().SetActive(original.gameObject().ActiveSelf());
        ResetBelow(original, copy);
    }
}

} // namespace

CopyPool::CopyPool(GameObject& original) : original_(original), storage_("CopyPool", false)
{
    listener_ =
        std::make_shared<const SceneManager::UnloadListener>([this](Scene& leaving) { TakeBack(leaving); });
    SceneManager::AddUnloadListener(listener_);
}

CopyPool::~CopyPool() = default;

int CopyPool::PlacedCount() const
{
    return static_cast<int>(std::count_if(placed_.begin(), placed_.end(),
                                          [](const Ref<GameObject>& copy) { return bool(copy); }));
}

std::span<GameObject* const> CopyPool::Place(std::span<const Pose> poses, Transform& parent)
{
    const GameObject& original = *original_;
    std::erase_if(placed_, [](const Ref<GameObject>& copy) { return !copy; });
    const std::size_t reused = std::min(idle_.size(), poses.size());
    while (idle_.size() > reused) {
        DestroyImmediate(idle_.back());
        idle_.pop_back();
    }
    handed_.clear();
    for (std::size_t i = 0; i < reused; ++i) {
        // As Instantiate leaves a fresh copy before it moves it under the parent.
        GameObject& copy = *idle_[i];
        Transform& root = copy.transform();
        root.SetLocalPosition(poses[i].position);
        root.SetLocalRotation(poses[i].rotation);
        root.SetLocalScale(original.transform().LocalScale());
        ResetBelow(original.transform(), root);
        copy.SetActive(original.ActiveSelf());
        handed_.push_back(&copy);
    }
    idle_.clear();
    // In one move, so the copies wake (OnEnable) with every one of them in place, as instances do.
    parent.gameObject().GetScene().MoveHere(handed_, &parent, true);
    for (std::size_t i = reused; i < poses.size(); ++i) {
        handed_.push_back(&Instantiate(original, poses[i].position, poses[i].rotation, &parent));
    }
    for (GameObject* copy : handed_) {
        placed_.emplace_back(*copy);
    }
    return handed_;
}

void CopyPool::TakeBack(Scene& leaving)
{
    const GameObject* original = original_.Get();
    std::vector<GameObject*>& back = returning_;
    std::erase_if(placed_, [&](const Ref<GameObject>& placed) {
        GameObject* copy = placed.Get();
        if (copy == nullptr) {
            return true;
        }
        if (&copy->GetScene() != &leaving) {
            return false;
        }
        // A copy that is no longer what was placed goes with its scene.
        if (original != nullptr && SameShape(*original, *copy)) {
            back.push_back(copy);
        }
        return true;
    });
    for (GameObject* copy : back) {
        copy->SetActive(false);
    }
    storage_.MoveHere(back);
    idle_.insert(idle_.end(), back.begin(), back.end());
    back.clear();
}

} // namespace Engine
