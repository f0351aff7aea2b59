#include "platform/physics/PhysicsWorld.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/Overlap.hpp"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

// Bounds are grown by this share of their largest edge (and at least MinimumMargin world units), so a
// collider that jiggles in place keeps its leaf.
constexpr float MarginShare = 0.1f;
constexpr float MinimumMargin = 0.02f;
// A moving collider's box reaches this many steps of its last movement ahead: one moving along the track
// keeps its leaf for about that many steps.
constexpr float StepsAhead = 8.0f;

struct SteppingScope {
    explicit SteppingScope(bool& flag) : flag(flag) { flag = true; }
    ~SteppingScope() { flag = false; }
    bool& flag;
};

} // namespace

PhysicsWorld::PhysicsWorld()
{
    // Room for a level's worth of work up front: a step in play then allocates nothing. A step lists
    // each pair at most once and records at most one contact per pair.
    pairs_.reserve(1024);
    work_.reserve(pairs_.capacity());
    contacts_.reserve(pairs_.capacity());
    receivers_.reserve(8);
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
            if (proxy.transform->Observer() == this) {
                proxy.transform->SetObserver(nullptr);
            }
            collider->world_ = nullptr;
            collider->proxy_ = -1;
        }
    }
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
    Proxy& proxy = At(id);
    proxy = Proxy{};
    proxy.collider = Ref<Collider>(collider);
    proxy.live = &collider;
    proxy.transform = &collider.transform();
    proxy.state = State::Pending;
    proxy.serial = nextSerial_++;
    proxy.object = &collider.gameObject();
    collider.world_ = this;
    collider.proxy_ = id;
    Observe(id);
    pending_.push_back(id);
    ++colliderCount_;
    ReserveForColliders();
}

void PhysicsWorld::ReserveForColliders()
{
    // The per-step lists can each name every collider: their room grows as colliders are added (a
    // level's build), so the step that first inserts them, and those after, allocate nothing.
    const std::size_t colliders = proxies_.size();
    for (std::vector<int>* list : {&freeProxies_, &active_, &removed_, &queued_, &changed_, &moved_}) {
        if (list->capacity() < colliders) {
            list->reserve(std::max(colliders, 2 * list->capacity()));
        }
    }
    tree_.Reserve(colliders);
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
    Unobserve(id);
    Proxy& proxy = At(id);
    proxy.state = State::Removed;
    proxy.live = nullptr;
    removed_.push_back(id);
    --colliderCount_;
}

void PhysicsWorld::Observe(int id)
{
    Proxy& proxy = At(id);
    // Colliders sharing a transform form a chain; the transform's tag names its head.
    proxy.nextOnTransform = proxy.transform->Observer() == this ? proxy.transform->ObserverTag() : -1;
    proxy.transform->SetObserver(this, id);
}

void PhysicsWorld::Unobserve(int id)
{
    Proxy& proxy = At(id);
    Transform& transform = *proxy.transform;
    if (transform.Observer() != this) {
        return;
    }
    if (transform.ObserverTag() == id) {
        if (proxy.nextOnTransform < 0) {
            transform.SetObserver(nullptr);
        } else {
            transform.SetObserver(this, proxy.nextOnTransform);
        }
    } else {
        for (int at = transform.ObserverTag(); at >= 0; at = At(at).nextOnTransform) {
            if (At(at).nextOnTransform == id) {
                At(at).nextOnTransform = proxy.nextOnTransform;
                break;
            }
        }
    }
    proxy.nextOnTransform = -1;
}

void PhysicsWorld::TransformChanged(Transform&, int tag)
{
    for (int id = tag; id >= 0; id = At(id).nextOnTransform) {
        Touch(id);
    }
}

void PhysicsWorld::Touch(int id)
{
    Proxy& proxy = At(id);
    // A pending collider is read whole when it is inserted.
    if (proxy.state == State::Active && !proxy.queued) {
        proxy.queued = true;
        queued_.push_back(id);
    }
}

template <class Visit> void PhysicsWorld::ForEachPairOf(int id, Visit visit) const
{
    for (int link = At(id).firstLink; link != NoLink;) {
        const int pair = link >> 1;
        link = pairs_[static_cast<std::size_t>(pair)].next[link & 1];
        visit(pair);
    }
}

void PhysicsWorld::Link(int pair, int side)
{
    Pair& p = pairs_[static_cast<std::size_t>(pair)];
    Proxy& member = At(side == 0 ? p.a : p.b);
    const int link = pair * 2 + side;
    p.previous[side] = NoLink;
    p.next[side] = member.firstLink;
    if (member.firstLink != NoLink) {
        pairs_[static_cast<std::size_t>(member.firstLink >> 1)].previous[member.firstLink & 1] = link;
    }
    member.firstLink = link;
    ++member.pairCount;
}

void PhysicsWorld::Unlink(int pair, int side)
{
    const Pair& p = pairs_[static_cast<std::size_t>(pair)];
    Proxy& member = At(side == 0 ? p.a : p.b);
    if (p.previous[side] == NoLink) {
        member.firstLink = p.next[side];
    } else {
        pairs_[static_cast<std::size_t>(p.previous[side] >> 1)].next[p.previous[side] & 1] = p.next[side];
    }
    if (p.next[side] != NoLink) {
        pairs_[static_cast<std::size_t>(p.next[side] >> 1)].previous[p.next[side] & 1] = p.previous[side];
    }
    --member.pairCount;
}

void PhysicsWorld::Relink(int pair, int side)
{
    const Pair& p = pairs_[static_cast<std::size_t>(pair)];
    const int link = pair * 2 + side;
    if (p.previous[side] == NoLink) {
        At(side == 0 ? p.a : p.b).firstLink = link;
    } else {
        pairs_[static_cast<std::size_t>(p.previous[side] >> 1)].next[p.previous[side] & 1] = link;
    }
    if (p.next[side] != NoLink) {
        pairs_[static_cast<std::size_t>(p.next[side] >> 1)].previous[p.next[side] & 1] = link;
    }
}

void PhysicsWorld::ListPairsOf(int id)
{
    ForEachPairOf(id, [&](int index) {
        Pair& pair = pairs_[static_cast<std::size_t>(index)];
        if (!pair.listed) {
            pair.listed = true;
            work_.push_back(index);
        }
    });
}

int PhysicsWorld::FindPair(int a, int b) const
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    int found = -1;
    ForEachPairOf(At(a).pairCount <= At(b).pairCount ? a : b, [&](int index) {
        const Pair& pair = pairs_[static_cast<std::size_t>(index)];
        if (pair.a == low && pair.b == high) {
            found = index;
        }
    });
    return found;
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const
{
    if (a.world_ != this || b.world_ != this || a.proxy_ < 0 || b.proxy_ < 0) {
        return false;
    }
    const int found = FindPair(a.proxy_, b.proxy_);
    return found >= 0 && pairs_[static_cast<std::size_t>(found)].touching;
}

void PhysicsWorld::Step()
{
    if (stepping_) {
        return;
    }
    SteppingScope scope(stepping_);
    contacts_.clear();
    refreshedCount_ = 0;
    testedPairCount_ = 0;
    DropRemoved();
    InsertPending();
    RefreshQueued();
    FindNewPairs();
    TestPairs();
    for (int id : changed_) {
        At(id).changed = false;
        At(id).moved = false;
    }
    changed_.clear();
    moved_.clear();
    Dispatch();
}

template <class Visit> void PhysicsWorld::WalkWork(Visit visit)
{
    std::sort(work_.begin(), work_.end());
    std::size_t end = work_.size();
    for (std::size_t k = 0; k < end; ++k) {
        const int index = work_[k];
        pairs_[static_cast<std::size_t>(index)].listed = false;
        // A dropped pair's place goes to the last pair; when that one is due as well it is the last entry
        // of the work list (the largest index), and is visited here at once, as the full walk would.
        while (visit(static_cast<std::size_t>(index))) {
            const int moved = static_cast<int>(pairs_.size());
            if (end > k + 1 && work_[end - 1] == moved) {
                --end;
                pairs_[static_cast<std::size_t>(index)].listed = false;
            } else {
                break;
            }
        }
    }
    work_.clear();
}

void PhysicsWorld::DropRemoved()
{
    if (removed_.empty()) {
        return;
    }
    for (int id : removed_) {
        ListPairsOf(id);
    }
    WalkWork([&](std::size_t i) {
        const Pair& pair = pairs_[i];
        if (At(pair.a).state != State::Removed && At(pair.b).state != State::Removed) {
            return false;
        }
        if (pair.touching) {
            Record(pair, static_cast<int>(i), false);
        }
        DropPair(i);
        return true;
    });
    for (int id : removed_) {
        Proxy& proxy = At(id);
        if (proxy.node != AabbTree::Null) {
            tree_.Remove(proxy.node);
        }
        if (proxy.activeIndex >= 0) {
            const int last = active_.back();
            active_[static_cast<std::size_t>(proxy.activeIndex)] = last;
            At(last).activeIndex = proxy.activeIndex;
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
        Proxy& proxy = At(id);
        if (proxy.state != State::Pending) {
            continue;
        }
        Refresh(proxy);
        ++refreshedCount_;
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
    grown.min += Vector3::Min(displacement * StepsAhead, Vector3::Zero());
    grown.max += Vector3::Max(displacement * StepsAhead, Vector3::Zero());
    return grown;
}

void PhysicsWorld::RefreshQueued()
{
    // In the order of the active list, so new pairs and contacts come in the same order whatever order
    // the changes were heard in.
    std::sort(queued_.begin(), queued_.end(),
              [&](int a, int b) { return At(a).activeIndex < At(b).activeIndex; });
    for (int id : queued_) {
        Proxy& proxy = At(id);
        proxy.queued = false;
        if (proxy.state != State::Active || proxy.changed || proxy.live == nullptr) {
            continue;
        }
        const bool wasTrigger = proxy.trigger;
        const Vector3 before = proxy.world.center;
        ++refreshedCount_;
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
    queued_.clear();
}

void PhysicsWorld::FindNewPairs()
{
    for (int id : moved_) {
        const Proxy& proxy = At(id);
        tree_.Query(tree_.Bounds(proxy.node), [&](int other) {
            if (other == id) {
                return;
            }
            const Proxy& neighbour = At(other);
            if ((proxy.trigger || neighbour.trigger) && proxy.object != neighbour.object) {
                AddPair(id, other);
            }
        });
    }
}

void PhysicsWorld::AddPair(int a, int b)
{
    if (FindPair(a, b) >= 0) {
        return;
    }
    const int index = static_cast<int>(pairs_.size());
    pairs_.push_back({std::min(a, b), std::max(a, b)});
    Link(index, 0);
    Link(index, 1);
}

void PhysicsWorld::DropPair(std::size_t index)
{
    if (pairs_[index].touching) {
        --touchingCount_;
    }
    const int at = static_cast<int>(index);
    Unlink(at, 0);
    Unlink(at, 1);
    if (index + 1 != pairs_.size()) {
        pairs_[index] = pairs_.back();
        Relink(at, 0);
        Relink(at, 1);
    }
    pairs_.pop_back();
}

void PhysicsWorld::TestPairs()
{
    for (int id : changed_) {
        ListPairsOf(id);
    }
    // A new pair has a member that moved, so it is already listed; fresh only says it was never tested.
    WalkWork([&](std::size_t i) {
        Pair& pair = pairs_[i];
        const Proxy& a = At(pair.a);
        const Proxy& b = At(pair.b);
        if (!pair.fresh && !a.changed && !b.changed) {
            return false;
        }
        ++testedPairCount_;
        pair.fresh = false;
        const bool pairable = a.trigger || b.trigger;
        if (!pairable || !tree_.Bounds(a.node).Overlaps(tree_.Bounds(b.node))) {
            if (pair.touching) {
                Record(pair, static_cast<int>(i), false);
            }
            DropPair(i);
            return true;
        }
        const bool touching = Overlap::Test(a.world, b.world);
        if (touching != pair.touching) {
            pair.touching = touching;
            touchingCount_ += touching ? 1 : -1;
            Record(pair, static_cast<int>(i), touching);
        }
        return false;
    });
}

void PhysicsWorld::Record(const Pair& pair, int index, bool starts)
{
    const bool aFirst = At(pair.a).serial < At(pair.b).serial;
    const int first = aFirst ? pair.a : pair.b;
    const int second = aFirst ? pair.b : pair.a;
    contacts_.push_back({At(first).collider, At(second).collider, first, second, starts ? index : -1,
                         starts ? static_cast<std::uint8_t>(FirstSide | SecondSide) : pair.heard, starts});
    if (starts) {
        pairs_[static_cast<std::size_t>(index)].heard = 0;
    }
}

bool PhysicsWorld::StillOn(const Ref<Collider>& collider, int proxy) const
{
    const Collider* live = collider.Get();
    if (live == nullptr || live->world_ != this || live->proxy_ != proxy || live->IsDestroyPending()) {
        return false;
    }
    for (const GameObject* object = &live->gameObject(); object; object = object->Parent()) {
        if (object->IsDestroyPending()) {
            return false;
        }
    }
    return true;
}

void PhysicsWorld::Dispatch()
{
    // Contacts were all decided before the first notification, so what handlers move or change takes
    // effect in the next step. What they switch off, deactivate or destroy hears of no further start now:
    // a gate switched off by the first foot's handler is not accepted again by the second foot's.
    for (const bool starts : {false, true}) {
        for (std::size_t i = 0; i < contacts_.size(); ++i) {
            const Contact contact = contacts_[i];
            if (contact.starts != starts) {
                continue;
            }
            std::uint8_t told = 0;
            for (const std::uint8_t side : {FirstSide, SecondSide}) {
                if (!(contact.sides & side)) {
                    continue;
                }
                const Ref<Collider>& self = side == FirstSide ? contact.first : contact.second;
                const Ref<Collider>& other = side == FirstSide ? contact.second : contact.first;
                if (starts && !(StillOn(contact.first, contact.firstProxy) &&
                                StillOn(contact.second, contact.secondProxy))) {
                    continue;
                }
                if (Collider* receiver = self.Get(); receiver && other) {
                    told |= side;
                    Notify(*receiver, other, starts);
                }
            }
            if (starts) {
                Pair& pair = pairs_[static_cast<std::size_t>(contact.pair)];
                pair.heard = told;
                // Nobody heard it start: it never did, and nobody will hear it stop.
                if (told == 0 && pair.touching) {
                    pair.touching = false;
                    --touchingCount_;
                }
            }
        }
    }
    contacts_.clear();
}

void PhysicsWorld::Notify(Collider& self, const Ref<Collider>& other, bool starts)
{
    receivers_.clear();
    for (const auto& component : self.gameObject().Components()) {
        if (auto* behaviour = AsBehaviour(*component)) {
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
