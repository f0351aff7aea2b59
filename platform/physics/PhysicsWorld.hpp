// PhysicsWorld: the per-runtime trigger service (`Runtime::Current().GetService<PhysicsWorld>()`). It
// runs in the loop's physics phase of every fixed step: it places every switched-on collider where its
// transform puts it, finds the pairs that start and stop touching, and sends OnTriggerEnter/OnTriggerExit
// to the behaviours of both objects (stops before starts, each pair's earlier-enabled collider first).
// Contact rules:
//  - a pair reports when at least one collider is a trigger; colliders on one object never pair;
//  - switching a collider off or deactivating its object sends stop-touching for its contacts in the next
//    step (only to behaviours that are enabled on active objects); switching on starts afresh;
//  - a destroyed collider's contacts end silently: it cannot be named once freed.
// A dynamic box tree over grown bounds and a cache of candidate pairs keep a step near O(colliders that
// moved); a collider whose transform and fields did not change costs one comparison.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/AabbTree.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/ColliderShape.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

class PhysicsWorld final : public Service {
public:
    /// Registers the physics hook of the current runtime.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One trigger step; the loop calls it in every fixed step. A call from inside a notification is ignored.
    void Step();

    /// Switched-on colliders, including those switched on since the last step.
    int ColliderCount() const { return colliderCount_; }
    /// Pairs touching as of the last step.
    int TouchingPairCount() const { return touchingCount_; }
    /// Whether the two colliders touched at the last step (false for a collider switched off since).
    bool AreTouching(const Collider& a, const Collider& b) const;
    /// Pairs whose grown bounds overlap: the narrow phase's work list (for tests and measurements).
    int CandidatePairCount() const { return static_cast<int>(pairs_.size()); }

private:
    friend class Collider;

    enum class State : std::uint8_t { Free, Pending, Active, Removed };

    struct Proxy {
        Ref<Collider> collider;
        // For the per-step walk; live while active, since a collider is always switched off before freed.
        Collider* live = nullptr;
        const Transform* transform = nullptr;
        State state = State::Free;
        bool changed = false;
        bool moved = false;
        bool trigger = false;
        int node = AabbTree::Null;
        int activeIndex = -1;
        std::uint64_t serial = 0;
        const GameObject* object = nullptr;
        Matrix4x4 matrix;
        ColliderShape shape;
        WorldShape world;
    };
    struct Pair {
        int a;
        int b;
        bool touching = false;
        bool fresh = true;
    };
    struct Contact {
        Ref<Collider> first;
        Ref<Collider> second;
        bool starts;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);

    void DropRemoved();
    void InsertPending();
    void RefreshActive();
    void FindNewPairs();
    void TestPairs();
    void Dispatch();
    /// Re-reads transform and fields; true when anything changed.
    bool Refresh(Proxy& proxy);
    Aabb Grown(const WorldShape& world, Vector3 displacement) const;
    void AddPair(int a, int b);
    void DropPair(std::size_t index);
    void Record(const Pair& pair, bool starts);
    void Notify(Collider& self, const Ref<Collider>& other, bool starts);
    static std::uint64_t Key(int a, int b);

    int hook_ = 0;
    bool stepping_ = false;
    int colliderCount_ = 0;
    int touchingCount_ = 0;
    std::uint64_t nextSerial_ = 0;
    AabbTree tree_;
    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_;
    std::vector<int> active_;
    std::vector<int> pending_;
    std::vector<int> removed_;
    std::vector<int> changed_;
    std::vector<int> moved_;
    std::vector<Pair> pairs_;
    std::unordered_map<std::uint64_t, std::uint32_t> pairIndex_;
    std::vector<Contact> contacts_;
    std::vector<Ref<Behaviour>> receivers_;
};

} // namespace Engine
