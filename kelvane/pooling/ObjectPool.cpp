#include "kelvane/pooling/ObjectPool.hpp"

#include "kelvane/pooling/PoolingManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/Instantiate.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace Kelvane {

using Engine::GameObject;
namespace Log = Engine::Log;
using Engine::Ref;
using Engine::Time;

namespace {

constexpr std::string_view NullTemplate = "You want to create an object pool for an object that is null!!";
constexpr std::string_view NotInitialized = "This pool can not be used, it's not initialized properly!";
constexpr std::string_view NullMember = "The object you want to pool is null!!";
constexpr std::string_view ForeignMember =
    "You want to put an object back in this pool, but it doesn't belong here!!";
constexpr std::string_view MemberNotInUse =
    "You want to put an object back in this pool, but it's not in use!!";
constexpr std::string_view NothingToHandOut = "This pool can not hand out an object, its maximum size is 0!!";

/// Seconds without a hand-out before surplus members may go, then seconds between two going.
constexpr float IdleBeforeShrink = 60.0f;
constexpr float ShrinkInterval = 0.5f;
/// Room reserved up front; a pool allowed to grow without bound still starts small.
constexpr int MostReserved = 1024;

} // namespace

ObjectPool::ObjectPool(std::string poolId, const Ref<GameObject>& templateObject, int minimum, int maximum,
                       bool shrinks, float releaseDelay, Engine::Transform* under)
    : id(std::move(poolId))
{
    if (!templateObject) {
        Log::Error(NullTemplate);
        return;
    }
    GameObject& copy = Engine::Instantiate(*templateObject, under);
    copy.SetActive(false);
    template_ = &copy;
    parent = under;
    if (minimum < 0) {
        Log::Error(
            fmt::format("Object pool {}: the minimum size {} is negative, 0 is used instead!!", id, minimum));
        minimum = 0;
    }
    minSize = minimum;
    maxSize = std::clamp(maximum, minSize, std::numeric_limits<int>::max());
    currentSize = minSize;
    availableObjects.reserve(static_cast<std::size_t>(std::min(maxSize, std::max(minSize, MostReserved))));
    inUseObjects.reserve(static_cast<std::size_t>(std::min(maxSize, MostReserved)));
    for (int i = 0; i < minSize; ++i) {
        Member member = CreateNewObject(template_, under, id);
        member->sceneObject->SetActive(false);
        availableObjects.push_back(std::move(member));
    }
    autoReleaseDelay = releaseDelay;
    autoShrink = shrinks;
    initialized = true;
}

// Wraps a fresh copy and stamps it with the pool id that TryPoolObject checks on return. Gives
// null when the template no longer exists, which GetObject must test before counting the member.
ObjectPool::Member ObjectPool::CreateNewObject(const Ref<GameObject>& templateObject,
                                               Engine::Transform* parent, const std::string& poolId)
{
    if (!templateObject) {
        return nullptr;
    }
    auto member = std::make_shared<PoolableObject>(Engine::Instantiate(*templateObject, parent));
    member->Init(poolId);
    return member;
}

ObjectPool::Member ObjectPool::GetObject()
{
    if (!initialized) {
        Log::Error(NotInitialized);
        return nullptr;
    }
    Member member;
    if (!availableObjects.empty()) {
        // Taking from the end avoids shifting the rest and prefers the member returned most
        // recently.
        member = std::move(availableObjects.back());
        availableObjects.pop_back();
        inUseObjects.push_back(member);
    } else if (currentSize < maxSize) {
        member = CreateNewObject(template_, parent.Get(), id);
        if (!member) {
            // The template copy went with its scene: nothing left to copy members from.
            Log::Error(NotInitialized);
            return nullptr;
        }
        // Counted only after creation succeeded, so a failed attempt does not use up room below
        // the maximum.
        ++currentSize;
        inUseObjects.push_back(member);
    } else if (!inUseObjects.empty()) {
        // The longest-held member changes hands without being released first.
        std::swap(inUseObjects.front(), inUseObjects.back());
        member = inUseObjects.back();
    } else {
        Log::Error(NothingToHandOut);
        return nullptr;
    }
    // Reused members count as activity too, so any successful hand-out restarts the idle period
    // that Update waits for.
    lastObjectGetTime = Time::GameTime();
    // The flag is set and the object switched on before the event, so listeners see an active
    // member that counts as in use.
    member->inUse = true;
    member->sceneObject->SetActive(true);
    member->OnUseEvent.Invoke();
    // Infinity means no automatic release and equals itself exactly, so a direct comparison is
    // enough here.
    if (autoReleaseDelay != std::numeric_limits<float>::infinity()) {
        PoolingManager::Instance().QueueObjectRelease(member, autoReleaseDelay);
    }
    return member;
}

// By value: the caller may pass an entry of the very list the member is removed from.
bool ObjectPool::TryPoolObject(Member obj) // NOLINT(performance-unnecessary-value-param)
{
    if (!initialized) {
        Log::Error(NotInitialized);
        return false;
    }
    if (!obj || !obj->sceneObject) {
        Log::Error(NullMember);
        return false;
    }
    if (obj->PoolId() != id) {
        Log::Error(ForeignMember);
        return false;
    }
    // A second release would list the member twice as available, and two users could then get it.
    if (!obj->inUse) {
        Log::Error(MemberNotInUse);
        return false;
    }
    if (auto found = std::find(inUseObjects.begin(), inUseObjects.end(), obj); found != inUseObjects.end()) {
        inUseObjects.erase(found);
    }
    availableObjects.push_back(obj);
    obj->inUse = false;
    obj->OnReleasedEvent.Invoke();
    obj->transform().SetParent(parent.Get(), true);
    obj->sceneObject->SetActive(false);
    return true;
}

void ObjectPool::Update()
{
    const float now = Time::GameTime();
    // Only available members are compared with minSize. With minSize 10, 12 available and 5 in
    // use, two can go, one per call. If the last hand-out was at 100 s, the first goes once the
    // clock is past 160 s and the second more than 0.5 s later.
    if (!autoShrink || static_cast<int>(availableObjects.size()) <= minSize ||
        !(now > lastObjectGetTime + IdleBeforeShrink) || !(now > nextShrinkTime)) {
        return;
    }
    Member surplus = std::move(availableObjects.back());
    availableObjects.pop_back();
    Engine::Destroy(surplus->sceneObject.Get());
    // Lowering the count lets GetObject make a replacement when demand returns.
    --currentSize;
    nextShrinkTime = now + ShrinkInterval;
}

} // namespace Kelvane
