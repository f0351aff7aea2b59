/// @file
/// PoolingManager: the scene-wide entry point to object pooling, a scene singleton. It keeps every pool by
/// id (the decimal instance id of the template it copies), makes a pool on first use of a template, hands
/// out members placed at a world position and rotation, takes them back, and once per frame carries out
/// the earliest due release of its queue. Pools it makes live under its own transform and stay registered
/// for its whole life; one made on a template's first hand-out keeps 10 to 30 members, shrinks and is never
/// released automatically. Release times are seconds of game clock.
#pragma once

#include "kelvane/pooling/ObjectPool.hpp"
#include "kelvane/scene/MonoSingleton.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kelvane {

/// The scene singleton that keeps every pool by id and releases members after their delay.
class PoolingManager : public MonoSingleton<PoolingManager> {
public:
    /// A pooled member, shared with its pool.
    using Member = ObjectPool::Member;

    PoolingManager();

    /// No serialised fields: pools are made at run time.
    template <class V> void Reflect(V& v)
    {
        v.Transient("pools", pools);
        v.Transient("objectsToRelease", objectsToRelease);
    }

    /// The template's pool, made with these settings if new; null and an error line without a template.
    ObjectPool* CreatePool(const Engine::Ref<Engine::GameObject>& templateObject, int minSize, int maxSize,
                           bool autoShrink, float autoReleaseDelay = std::numeric_limits<float>::infinity());

    /// A member of the template's pool (made on demand), placed, then put under parent (null: the top).
    Member GetObject(const Engine::Ref<Engine::GameObject>& templateObject, Engine::Vector3 position,
                     Engine::Quaternion rotation, Engine::Transform* parent);
    /// The same, keeping the member's parent.
    Member GetObject(const Engine::Ref<Engine::GameObject>& templateObject, Engine::Vector3 position,
                     Engine::Quaternion rotation);
    /// A member of an existing pool, placed and put under parent; null when no pool has that id.
    Member GetObject(const std::string& poolId, Engine::Vector3 position, Engine::Quaternion rotation,
                     Engine::Transform* parent);
    /// The same, keeping the member's parent.
    Member GetObject(const std::string& poolId, Engine::Vector3 position, Engine::Quaternion rotation);
    /// A member of an existing pool, not placed.
    Member GetObject(const std::string& poolId);

    /// Gives the member back to its pool; true when the pool took it.
    bool ReleaseObject(const Member& obj);
    /// Schedules ReleaseObject(obj) delay seconds from now; an infinite delay schedules nothing.
    void QueueObjectRelease(Member obj, float delay);

    /// Every pool, by id.
    const std::unordered_map<std::string, std::unique_ptr<ObjectPool>>& Pools() const { return pools; }
    /// Release time to member, earliest first, one member per time.
    const std::map<float, Member>& ObjectsToRelease() const { return objectsToRelease; }

protected:
    /// Carries out the earliest due release of the queue, once per frame.
    void Update() override;

private:
    ObjectPool* FindPool(const std::string& poolId) const;
    static Member Place(Member member, Engine::Vector3 position, Engine::Quaternion rotation);

    std::unordered_map<std::string, std::unique_ptr<ObjectPool>> pools;
    std::map<float, Member> objectsToRelease;
};

} // namespace Kelvane
