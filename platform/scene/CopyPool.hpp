/// @class Engine::CopyPool
/// Copies of one object (a template root, usually) that outlive the scenes they stand in, for what a level
/// builds in the hundreds each time it is loaded (scenery). Place() puts copies under a parent of the live
/// scene at world placements, exactly where Instantiate would: idle copies first, then new instances. When a
/// scene load replaces the scene they stand in (SceneManager), the copies come back idle into the pool's own
/// storage, deactivated first (OnDisable runs; OnEnable again when placed). A copy that was destroyed, is
/// being destroyed or whose tree lost or gained objects stays with its scene and goes with it; one that
/// comes back gets its objects' local placement and active state reset to the original's when placed
/// again (component fields are not reset). The pool belongs to the runtime it was made in; freeing it
/// frees its idle copies and leaves placed ones to their scene.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Scene.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/scene/SceneManager.hpp"

#include <memory>
#include <span>
#include <vector>

namespace Engine {

class CopyPool {
public:
    /// Where one copy stands, in world space.
    struct Pose {
        /// World position.
        Vector3 position;
        /// World rotation.
        Quaternion rotation;
    };

    /// Copies of `original`, made when first placed; `original` must outlive the pool.
    explicit CopyPool(GameObject& original);
    ~CopyPool();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    /// One copy per pose under `parent` (an object of the live scene), in order, each as
    /// Instantiate(original, position, rotation, &parent) makes it; idle copies are used first. Idle copies
    /// left over are freed, so the pool holds just what stands. The span is valid until the next call.
    std::span<GameObject* const> Place(std::span<const Pose> poses, Transform& parent);

    /// Copies waiting in the pool's storage.
    int IdleCount() const { return static_cast<int>(idle_.size()); }
    /// Copies placed that still stand.
    int PlacedCount() const;

private:
    void TakeBack(Scene& leaving);

    Ref<GameObject> original_;
    Scene storage_;
    std::vector<GameObject*> idle_;
    std::vector<Ref<GameObject>> placed_;
    std::vector<GameObject*> handed_;
    std::vector<GameObject*> returning_;
    std::shared_ptr<const SceneManager::UnloadListener> listener_;
};

} // namespace Engine
