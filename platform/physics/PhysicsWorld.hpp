/// @class Engine::PhysicsWorld
/// PhysicsWorld: the per-runtime trigger service (`Runtime::Current().GetService<PhysicsWorld>()`). It
/// runs in the loop's physics phase of every fixed step: it places every switched-on collider where its
/// transform puts it, finds the pairs that start and stop touching, and sends OnTriggerEnter/OnTriggerExit
/// to the behaviours of both objects (stops before starts, each pair's earlier-enabled collider first).
/// Contact rules:
///  - a pair reports when at least one collider is a trigger; colliders on one object never pair;
///  - switching a collider off or deactivating its object sends stop-touching for its contacts in the next
///    step (only to behaviours that are enabled on active objects); switching on starts afresh;
///  - a collider switched off, deactivated or destroyed by a handler hears of no further start in that
///    step, nor does anyone of a start with it; a side that never heard a start hears no stop for it;
///  - a destroyed collider's contacts end silently: it cannot be named once freed.
/// Work follows change: transforms and collider setters tell the world what moved, so a step costs
/// O(colliders that moved or changed + their candidate pairs); the others cost nothing. A dynamic box tree
/// over grown bounds finds candidates; the pair cache keeps its storage and threads each collider's pairs
/// through itself, so a running level allocates nothing here.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/AabbTree.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/ColliderShape.hpp"

#include <cstdint>
#include <vector>

namespace Engine {

class PhysicsWorld final : public Service, private TransformObserver {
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
    /// Colliders re-read and pairs re-tested by the last step (for tests and measurements).
    int RefreshedCount() const { return refreshedCount_; }
    /// Shape pairs tested in the last step.
    int TestedPairCount() const { return testedPairCount_; }

private:
    friend class Collider;

    enum class State : std::uint8_t { Free, Pending, Active, Removed };
    static constexpr int NoLink = -1;

    struct Proxy {
        Ref<Collider> collider;
        /// For the per-step walk; live while active, since a collider is always switched off before freed.
        Collider* live = nullptr;
        Transform* transform = nullptr;
        State state = State::Free;
        bool changed = false;
        bool moved = false;
        bool trigger = false;
        /// Waiting in queued_ for the next step to re-read it.
        bool queued = false;
        int node = AabbTree::Null;
        int activeIndex = -1;
        /// The next proxy on the same transform: the transform names the first as its observer's tag.
        int nextOnTransform = -1;
        /// This proxy's pairs, a list threaded through pairs_ (see Pair::next).
        int firstLink = NoLink;
        int pairCount = 0;
        std::uint64_t serial = 0;
        const GameObject* object = nullptr;
        Matrix4x4 matrix;
        ColliderShape shape;
        WorldShape world;
    };
    struct Pair {
        int a;
        int b;
        /// Links of a's list (index 0) and b's list (index 1). A link is 2 * pair index + side, so each
        /// proxy's pairs are found without a list of its own to allocate.
        int next[2] = {NoLink, NoLink};
        int previous[2] = {NoLink, NoLink};
        bool touching = false;
        bool fresh = true;
        /// In work_ already.
        bool listed = false;
        /// Which sides were told of the start (FirstSide: the earlier-enabled collider): only they hear
        /// the stop.
        std::uint8_t heard = 0;
    };
    struct Contact {
        Ref<Collider> first;
        Ref<Collider> second;
        int firstProxy;
        int secondProxy;
        /// Starts: the pair, whose `heard` the dispatch fills in; stops: the sides to tell.
        int pair;
        std::uint8_t sides;
        bool starts;
    };
    static constexpr std::uint8_t FirstSide = 1;
    static constexpr std::uint8_t SecondSide = 2;

    void Add(Collider& collider);
    void ReserveForColliders();
    void Remove(Collider& collider);
    /// A collider's fields changed: the next step re-reads it.
    void Touch(int id);
    void TransformChanged(Transform& transform, int tag) override;
    void Observe(int id);
    void Unobserve(int id);

    void DropRemoved();
    void InsertPending();
    void RefreshQueued();
    void FindNewPairs();
    void TestPairs();
    /// Runs visit(i) over the pair indices of work_ in ascending order, as a walk over the whole pair list
    /// would meet them: visit returns whether it dropped pair i, whose place the last pair then takes.
    template <class Visit> void WalkWork(Visit visit);
    void Dispatch();
    /// Re-reads transform and fields; true when anything changed.
    bool Refresh(Proxy& proxy);
    Aabb Grown(const WorldShape& world, Vector3 displacement) const;
    void AddPair(int a, int b);
    /// Calls visit(pair index) for every pair of the proxy; visit must not add or drop pairs.
    template <class Visit> void ForEachPairOf(int id, Visit visit) const;
    void Link(int pair, int side);
    void Unlink(int pair, int side);
    /// Points the neighbours of a moved pair's links at its new index.
    void Relink(int pair, int side);
    /// Puts the proxy's pairs in work_.
    void ListPairsOf(int id);
    int FindPair(int a, int b) const;
    void DropPair(std::size_t index);
    void Record(const Pair& pair, int index, bool starts);
    bool StillOn(const Ref<Collider>& collider, int proxy) const;
    void Notify(Collider& self, const Ref<Collider>& other, bool starts);
    Proxy& At(int id) { return proxies_[static_cast<std::size_t>(id)]; }
    const Proxy& At(int id) const { return proxies_[static_cast<std::size_t>(id)]; }

    int hook_ = 0;
    bool stepping_ = false;
    int colliderCount_ = 0;
    int touchingCount_ = 0;
    int refreshedCount_ = 0;
    int testedPairCount_ = 0;
    std::uint64_t nextSerial_ = 0;
    AabbTree tree_;
    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_;
    std::vector<int> active_;
    std::vector<int> pending_;
    std::vector<int> removed_;
    std::vector<int> queued_;
    std::vector<int> changed_;
    std::vector<int> moved_;
    std::vector<Pair> pairs_;
    /// Pair indices a step visits, ascending once sorted; Pair::listed keeps them unique.
    std::vector<int> work_;
    std::vector<Contact> contacts_;
    std::vector<Ref<Behaviour>> receivers_;
};

} // namespace Engine
