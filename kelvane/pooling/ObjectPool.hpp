/// @file
/// ObjectPool: reusable copies (members) of one template object, switched on when handed out and off when
/// taken back instead of being created and destroyed each time. The pool owns an inactive copy of the
/// template and makes every member from it under `parent`; members stay in the scene. Members come back in
/// last-in, first-out order; a full pool reuses its longest-held member. Times are seconds of game clock;
/// an autoReleaseDelay other than +infinity has the pooling manager take every hand-out back after it.
#pragma once

#include "kelvane/pooling/PoolableObject.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Kelvane {

/// Reusable copies of one template object, handed out and taken back.
class ObjectPool {
public:
    /// A member is shared by the pool and whoever holds it handed out.
    using Member = std::shared_ptr<PoolableObject>;

    /// Makes minSize inactive members at once; a missing template logs an error and leaves it unusable.
    ObjectPool(std::string id, const Engine::Ref<Engine::GameObject>& templateObject, int minSize,
               int maxSize, bool autoShrink, float autoReleaseDelay, Engine::Transform* parent);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// The pool's id, by which the pooling manager finds it.
    const std::string& Id() const { return id; }

    /// An active member whose use event has fired, not yet placed; null (and an error line) when unusable.
    Member GetObject();
    /// Takes a member in use back (inactive, under parent); false with an error line otherwise.
    bool TryPoolObject(Member obj);
    /// One shrink step: destroys one surplus available member when the pool has idled long enough.
    void Update();

    /// False when the template was missing at construction: the pool hands out nothing.
    bool IsInitialized() const { return initialized; }
    /// Members the pool keeps even when shrinking.
    int MinSize() const { return minSize; }
    /// Members the pool makes at most; a full pool reuses its longest-held member.
    int MaxSize() const { return maxSize; }
    /// Members made and not destroyed.
    int CurrentSize() const { return currentSize; }
    /// Whether idle surplus members are destroyed, one per Update.
    bool AutoShrink() const { return autoShrink; }
    /// Seconds after which the manager takes a hand-out back; +infinity for never.
    float AutoReleaseDelay() const { return autoReleaseDelay; }
    /// The pool's own inactive copy of the template.
    Engine::GameObject* Template() const { return template_.Get(); }
    /// Where members live while available; null for the top of the scene.
    Engine::Transform* Parent() const { return parent.Get(); }
    /// Ready to hand out, the next one last.
    std::span<const Member> AvailableObjects() const { return availableObjects; }
    /// Handed out, in order of hand-out (a reused member moves to the end).
    std::span<const Member> InUseObjects() const { return inUseObjects; }

private:
    static Member CreateNewObject(const Engine::Ref<Engine::GameObject>& templateObject,
                                  Engine::Transform* parent, const std::string& poolId);

    Engine::Ref<Engine::GameObject> template_;
    Engine::Ref<Engine::Transform> parent;
    std::string id;
    std::vector<Member> availableObjects;
    std::vector<Member> inUseObjects;
    int minSize = 0;
    /// Never below minSize.
    int maxSize = 0;
    int currentSize = 0;
    bool initialized = false;
    float lastObjectGetTime = 0;
    bool autoShrink = false;
    float nextShrinkTime = 0;
    float autoReleaseDelay = 0;
};

} // namespace Kelvane
