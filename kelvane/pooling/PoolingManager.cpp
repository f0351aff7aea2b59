/*
 * Routes hand-outs and releases to the pool with the matching id and runs a time-ordered queue of
 * automatic releases. Hand-outs by template create the pool if needed, while those by id only look
 * it up. Pools with a finite delay queue their members here during the hand-out; Update later
 * sends each due member through ReleaseObject, which finds the pool again by the id stored in the
 * member.
 */
#include "kelvane/pooling/PoolingManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Kelvane {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Ref;
using Engine::Transform;
using Engine::Vector3;

namespace {

// Serves both as the delay of pools without automatic release and as the release time that is not
// queued.
constexpr float Never = std::numeric_limits<float>::infinity();

// Settings of a pool made on the first hand-out of a template.
constexpr int DefaultMinSize = 10;
constexpr int DefaultMaxSize = 30;

/// Room for this many pools before the map rehashes.
constexpr std::size_t ExpectedPools = 50;

/// A later release time for one that is taken: 0.05 to 0.5 s on, and never the same float again.
float Shifted(float releaseTime)
{
    // The second argument matters once floats are spaced wider than the random step. At 16777216
    // the next float is 16777218, so adding 0.5 rounds back to the same value, and the retry loop
    // in QueueObjectRelease would not advance.
    return std::max(releaseTime + Engine::Random::Range(0.05f, 0.5f), std::nextafter(releaseTime, Never));
}

void SetParent(const PoolingManager::Member& member, Transform* parent)
{
    // A hand-out that failed arrives as null and is passed over, so the callers can return it
    // unchanged.
    if (member) {
        member->transform().SetParent(parent, true);
    }
}

} // namespace

PoolingManager::PoolingManager()
{
    pools.reserve(ExpectedPools);
}

ObjectPool* PoolingManager::CreatePool(const Ref<GameObject>& templateObject, int minSize, int maxSize,
                                       bool autoShrink, float autoReleaseDelay)
{
    if (!templateObject) {
        Engine::Log::Error("You want to create an object pool for an object that is null!!");
        return nullptr;
    }
    std::string id = std::to_string(templateObject->GetInstanceID());
    // An existing pool keeps its own settings; the sizes, shrink flag and delay passed in this
    // call are then ignored.
    if (ObjectPool* existing = FindPool(id)) {
        return existing;
    }
    auto pool = std::make_unique<ObjectPool>(id, templateObject, minSize, maxSize, autoShrink,
                                             autoReleaseDelay, &transform());
    // Taken before ownership moves into the map. The map holds pointers, so the pool's address
    // stays the same when the map rehashes.
    ObjectPool* created = pool.get();
    pools.emplace(std::move(id), std::move(pool));
    return created;
}

PoolingManager::Member PoolingManager::GetObject(const Ref<GameObject>& templateObject, Vector3 position,
                                                 Quaternion rotation, Transform* parent)
{
    Member member = GetObject(templateObject, position, rotation);
    SetParent(member, parent);
    return member;
}

PoolingManager::Member PoolingManager::GetObject(const Ref<GameObject>& templateObject, Vector3 position,
                                                 Quaternion rotation)
{
    // Returns quietly, without the error line CreatePool would log, and guarantees that the pool
    // pointer used below is not null.
    if (!templateObject) {
        return nullptr;
    }
    ObjectPool* pool = CreatePool(templateObject, DefaultMinSize, DefaultMaxSize, true, Never);
    // The pool has fired the use event before placement starts, so its listeners still see the
    // member's earlier position.
    return Place(pool->GetObject(), position, rotation);
}

PoolingManager::Member PoolingManager::GetObject(const std::string& poolId, Vector3 position,
                                                 Quaternion rotation, Transform* parent)
{
    Member member = GetObject(poolId, position, rotation);
    SetParent(member, parent);
    return member;
}

PoolingManager::Member PoolingManager::GetObject(const std::string& poolId, Vector3 position,
                                                 Quaternion rotation)
{
    return Place(GetObject(poolId), position, rotation);
}

PoolingManager::Member PoolingManager::GetObject(const std::string& poolId)
{
    ObjectPool* pool = FindPool(poolId);
    // An unknown id gives null without a log line, and Place passes that null on.
    return pool ? pool->GetObject() : nullptr;
}

bool PoolingManager::ReleaseObject(const Member& obj)
{
    if (!obj) {
        return false;
    }
    ObjectPool* pool = FindPool(obj->PoolId());
    if (!pool) {
        Engine::Log::Info("KeyNotFound: " + obj->PoolId());
        return false;
    }
    return pool->TryPoolObject(obj);
}

void PoolingManager::QueueObjectRelease(Member obj, float delay)
{
    // A negative delay gives a time already past: at 10 s, a delay of -1 yields 9, which is due at
    // once.
    float releaseTime = Engine::Time::GameTime() + delay;
    if (std::isnan(releaseTime)) {
        // A NaN key would break the queue's order.
        Engine::Log::Error(fmt::format("A release delay of {} seconds can not be queued!!", delay));
        return;
    }
    if (releaseTime == Never) {
        return;
    }
    // A map holds one entry per key, and emplace on a taken key would drop this release. If 12.0
    // is taken, the second member moves to somewhere from about 12.05 to 12.5.
    while (objectsToRelease.contains(releaseTime)) {
        releaseTime = Shifted(releaseTime);
    }
    objectsToRelease.emplace(releaseTime, std::move(obj));
}

void PoolingManager::Update()
{
    // The first key is the earliest, so if it is not yet past, nothing else is due. One entry is
    // handled per call: five members due together need five calls.
    if (objectsToRelease.empty() || !(Engine::Time::GameTime() > objectsToRelease.begin()->first)) {
        return;
    }
    // Taken out first, so that a failing release listener cannot leave the entry due for ever.
    Member due = std::move(objectsToRelease.begin()->second);
    objectsToRelease.erase(objectsToRelease.begin());
    // Releases are never cancelled; one for a member that is already back has nothing left to do.
    if (due && !due->IsInUse()) {
        return;
    }
    // A null entry also reaches this call and is turned away there; the result is not used.
    ReleaseObject(due);
}

ObjectPool* PoolingManager::FindPool(const std::string& poolId) const
{
    auto found = pools.find(poolId);
    return found == pools.end() ? nullptr : found->second.get();
}

PoolingManager::Member PoolingManager::Place(Member member, Vector3 position, Quaternion rotation)
{
    // Tests for null because GetObject on a pool or an id may have nothing to give.
    if (member) {
        member->transform().SetPositionAndRotation(position, rotation);
    }
    return member;
}

} // namespace Kelvane

SPLITRAIL_COMPONENT(Kelvane::PoolingManager)
