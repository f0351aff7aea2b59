#include "platform/physics/PhysicsWorld.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Overlap.hpp"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

// Bounds are grown by this share of their largest edge (and at least MinimumMargin world units), so a
// collider that jiggles in place keeps its leaf.
constexpr float MarginShare = 0.1f;
constexpr float MinimumMargin = 0.02f;

struct SteppingScope {
    explicit SteppingScope(bool& flag) : flag(flag) { flag = true; }
    ~SteppingScope() { flag = false; }
    bool& flag;
};

} // namespace

PhysicsWorld::PhysicsWorld()
{
    if (Runtime::Exists()) {
        hook_ = Runtime::Current().AddHook(LoopPhase::Physics, [this] { Step(); });
    }
}

PhysicsWorld::~PhysicsWorld()
{
    if (hook_ != 0 && Runtime::Exists()) {
        Runtime::Current().RemoveHook(hook_);
    }
    for (Proxy& proxy : proxies_) {
        if (Collider* collider = proxy.collider.Get(); collider && collider->world_ == this) {
            collider->world_ = nullptr;
            collider->proxy_ = -1;
        }
    }
}

std::uint64_t PhysicsWorld::Key(int a, int b)
{
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(low) << 32) | high;
}

void PhysicsWorld::Add(Collider& collider)
{
    int id;
    if (freeProxies_.empty()) {
        id = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    } else {
        id = freeProxies_.back();
        freeProxies_.pop_back();
    }
    Proxy& proxy = proxies_[static_cast<std::size_t>(id)];
    proxy = Proxy{};
    proxy.collider = Ref<Collider>(collider);
    proxy.live = &collider;
    proxy.transform = &collider.transform();
    proxy.state = State::Pending;
    proxy.serial = nextSerial_++;
    proxy.object = &collider.gameObject();
    collider.world_ = this;
    collider.proxy_ = id;
    pending_.push_back(id);
    ++colliderCount_;
}

void PhysicsWorld::Remove(Collider& collider)
{
    const int id = collider.proxy_;
    collider.world_ = nullptr;
    collider.proxy_ = -1;
    if (id < 0) {
        return;
    }
    // The slot stays taken until the next step has ended its contacts, so no new collider reuses it
    // while pairs still name it; the collider itself may be freed meanwhile (the Ref tells).
    Proxy& proxy = proxies_[static_cast<std::size_t>(id)];
    proxy.state = State::Removed;
    proxy.live = nullptr;
    removed_.push_back(id);
    --colliderCount_;
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const
{
    if (a.world_ != this || b.world_ != this || a.proxy_ < 0 || b.proxy_ < 0) {
        return false;
    }
    const auto found = pairIndex_.find(Key(a.proxy_, b.proxy_));
    return found != pairIndex_.end() && pairs_[found->second].touching;
}

void PhysicsWorld::Step()
{
    if (stepping_) {
        return;
    }
    SteppingScope scope(stepping_);
    contacts_.clear();
    DropRemoved();
    InsertPending();
    RefreshActive();
    FindNewPairs();
    TestPairs();
    for (int id : changed_) {
        proxies_[static_cast<std::size_t>(id)].changed = false;
        proxies_[static_cast<std::size_t>(id)].moved = false;
    }
    changed_.clear();
    moved_.clear();
    Dispatch();
}

void PhysicsWorld::DropRemoved()
{
    if (removed_.empty()) {
        return;
    }
    for (std::size_t i = 0; i < pairs_.size();) {
        const Pair& pair = pairs_[i];
        if (proxies_[static_cast<std::size_t>(pair.a)].state == State::Removed ||
            proxies_[static_cast<std::size_t>(pair.b)].state == State::Removed) {
            if (pair.touching) {
                Record(pair, false);
            }
            DropPair(i);
        } else {
            ++i;
        }
    }
    for (int id : removed_) {
        Proxy& proxy = proxies_[static_cast<std::size_t>(id)];
        if (proxy.node != AabbTree::Null) {
            tree_.Remove(proxy.node);
        }
        if (proxy.activeIndex >= 0) {
            const int last = active_.back();
            active_[static_cast<std::size_t>(proxy.activeIndex)] = last;
            proxies_[static_cast<std::size_t>(last)].activeIndex = proxy.activeIndex;
            active_.pop_back();
        }
        proxy = Proxy{};
        freeProxies_.push_back(id);
    }
    removed_.clear();
}

void PhysicsWorld::InsertPending()
{
    for (int id : pending_) {
        Proxy& proxy = proxies_[static_cast<std::size_t>(id)];
        if (proxy.state != State::Pending) {
            continue;
        }
        Refresh(proxy);
        proxy.state = State::Active;
        proxy.node = tree_.Insert(Grown(proxy.world, Vector3::Zero()), id);
        proxy.activeIndex = static_cast<int>(active_.size());
        active_.push_back(id);
        proxy.changed = true;
        proxy.moved = true;
        changed_.push_back(id);
        moved_.push_back(id);
    }
    pending_.clear();
}

bool PhysicsWorld::Refresh(Proxy& proxy)
{
    const Transform& transform = *proxy.transform;
    const Matrix4x4& matrix = transform.LocalToWorldMatrix();
    const ColliderShape shape = proxy.live->Shape();
    if (proxy.state == State::Active &&
        std::memcmp(matrix.elements, proxy.matrix.elements, sizeof matrix.elements) == 0 &&
        shape == proxy.shape) {
        return false;
    }
    proxy.matrix = matrix;
    proxy.shape = shape;
    proxy.trigger = shape.isTrigger;
    proxy.world = WorldShape::Place(shape, matrix, transform.Rotation(), transform.LossyScale());
    return true;
}

Aabb PhysicsWorld::Grown(const WorldShape& world, Vector3 displacement) const
{
    const Vector3 size = world.bounds.Size();
    const float margin = std::max(MinimumMargin, MarginShare * std::max(size.x, std::max(size.y, size.z)));
    Aabb grown = world.bounds.Expanded(margin);
    // A moving collider's box reaches ahead by two steps of its last movement, so it keeps its leaf longer.
    grown.min += Vector3::Min(displacement * 2.0f, Vector3::Zero());
    grown.max += Vector3::Max(displacement * 2.0f, Vector3::Zero());
    return grown;
}

void PhysicsWorld::RefreshActive()
{
    for (int id : active_) {
        Proxy& proxy = proxies_[static_cast<std::size_t>(id)];
        if (proxy.changed || proxy.live == nullptr) {
            continue;
        }
        const bool wasTrigger = proxy.trigger;
        const Vector3 before = proxy.world.center;
        if (!Refresh(proxy)) {
            continue;
        }
        proxy.changed = true;
        changed_.push_back(id);
        // A collider that becomes a trigger may now pair with neighbours it was never paired with.
        if (!tree_.Bounds(proxy.node).Contains(proxy.world.bounds) || proxy.trigger != wasTrigger) {
            tree_.Update(proxy.node, Grown(proxy.world, proxy.world.center - before));
            proxy.moved = true;
            moved_.push_back(id);
        }
    }
}

void PhysicsWorld::FindNewPairs()
{
    for (int id : moved_) {
        const Proxy& proxy = proxies_[static_cast<std::size_t>(id)];
        tree_.Query(tree_.Bounds(proxy.node), [&](int other) {
            if (other == id) {
                return;
            }
            const Proxy& neighbour = proxies_[static_cast<std::size_t>(other)];
            if ((proxy.trigger || neighbour.trigger) && proxy.object != neighbour.object) {
                AddPair(id, other);
            }
        });
    }
}

void PhysicsWorld::AddPair(int a, int b)
{
    const auto [slot, inserted] =
        pairIndex_.try_emplace(Key(a, b), static_cast<std::uint32_t>(pairs_.size()));
    if (inserted) {
        pairs_.push_back({std::min(a, b), std::max(a, b)});
    }
}

void PhysicsWorld::DropPair(std::size_t index)
{
    if (pairs_[index].touching) {
        --touchingCount_;
    }
    pairIndex_.erase(Key(pairs_[index].a, pairs_[index].b));
    if (index + 1 != pairs_.size()) {
        pairs_[index] = pairs_.back();
        pairIndex_[Key(pairs_[index].a, pairs_[index].b)] = static_cast<std::uint32_t>(index);
    }
    pairs_.pop_back();
}

void PhysicsWorld::TestPairs()
{
    for (std::size_t i = 0; i < pairs_.size();) {
        Pair& pair = pairs_[i];
        const Proxy& a = proxies_[static_cast<std::size_t>(pair.a)];
        const Proxy& b = proxies_[static_cast<std::size_t>(pair.b)];
        if (!pair.fresh && !a.changed && !b.changed) {
            ++i;
            continue;
        }
        pair.fresh = false;
        const bool pairable = a.trigger || b.trigger;
        if (!pairable || !tree_.Bounds(a.node).Overlaps(tree_.Bounds(b.node))) {
            if (pair.touching) {
                Record(pair, false);
            }
            DropPair(i);
            continue;
        }
        const bool touching = Overlap::Test(a.world, b.world);
        if (touching != pair.touching) {
            pair.touching = touching;
            touchingCount_ += touching ? 1 : -1;
            Record(pair, touching);
        }
        ++i;
    }
}

void PhysicsWorld::Record(const Pair& pair, bool starts)
{
    const Proxy& a = proxies_[static_cast<std::size_t>(pair.a)];
    const Proxy& b = proxies_[static_cast<std::size_t>(pair.b)];
    if (a.serial < b.serial) {
        contacts_.push_back({a.collider, b.collider, starts});
    } else {
        contacts_.push_back({b.collider, a.collider, starts});
    }
}

void PhysicsWorld::Dispatch()
{
    // Contacts were all decided before the first notification, so what handlers switch, move or destroy
    // takes effect in the next step; a collider destroyed meanwhile is skipped.
    for (const bool starts : {false, true}) {
        for (std::size_t i = 0; i < contacts_.size(); ++i) {
            const Contact contact = contacts_[i];
            if (contact.starts != starts) {
                continue;
            }
            if (Collider* first = contact.first.Get(); first && contact.second) {
                Notify(*first, contact.second, starts);
            }
            if (Collider* second = contact.second.Get(); second && contact.first) {
                Notify(*second, contact.first, starts);
            }
        }
    }
    contacts_.clear();
}

void PhysicsWorld::Notify(Collider& self, const Ref<Collider>& other, bool starts)
{
    receivers_.clear();
    for (const auto& component : self.gameObject().Components()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
            receivers_.emplace_back(behaviour);
        }
    }
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        Behaviour* behaviour = receivers_[i].Get();
        Collider* touched = other.Get();
        if (behaviour == nullptr || touched == nullptr || !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        Runtime::Current().Guard(*behaviour, starts ? "OnTriggerEnter" : "OnTriggerExit", [&] {
            if (starts) {
                behaviour->OnTriggerEnter(*touched);
            } else {
                behaviour->OnTriggerExit(*touched);
            }
        });
    }
}

} // namespace Engine
