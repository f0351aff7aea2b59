/// @file
/// PoolableObject: the wrapper of one pooled scene object. It remembers the id of the pool that made it and
/// carries the events fired when the pool hands the member out and takes it back. It is a plain object,
/// shared by its pool's lists and the pooling manager's release queue; the scene owns the scene object.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/scene/SceneEvent.hpp"

#include <string>

namespace Kelvane {

/// A pooled scene object with its pool's id and its use and release events.
class PoolableObject {
public:
    /// Wraps the scene object; bound to no pool until Init.
    explicit PoolableObject(Engine::GameObject& sceneObject);
    PoolableObject(const PoolableObject&) = delete;
    PoolableObject& operator=(const PoolableObject&) = delete;

    /// Fired when the member goes back into its pool.
    Engine::SceneEvent<> OnReleasedEvent;
    /// Fired each time the pool hands the member out.
    Engine::SceneEvent<> OnUseEvent;

    /// Binds the wrapper to its pool, once; a second call logs an error and keeps the first id.
    void Init(std::string newPoolId);
    /// Fires OnUseEvent; the pool calls it when it hands the member out.
    void OnUse() const { OnUseEvent.Invoke(); }
    /// Fires OnReleasedEvent; the pool calls it when it takes the member back.
    void OnReleased() const { OnReleasedEvent.Invoke(); }

    /// The id of the pool that made it; empty before Init.
    const std::string& PoolId() const { return poolId; }
    /// Throws NullReferenceError once the scene object is gone.
    Engine::Transform& transform() const { return sceneObject->transform(); }
    /// Handed out and not yet taken back.
    bool IsInUse() const { return inUse; }

    /// The wrapped scene object, owned by the scene.
    const Engine::Ref<Engine::GameObject> sceneObject;

private:
    friend class ObjectPool;

    bool isInitialized = false;
    std::string poolId;
    bool inUse = false;
};

} // namespace Kelvane
