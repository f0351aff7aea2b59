/*
 * Runs ObjectPool and PoolableObject inside a live engine fixture, through creation, hand-out,
 * growth, reuse, release, timed release and shrinking. The fixture supplies a template object and
 * a parent transform, builds pools from them and steps the game clock. Members move between a
 * pool's available and in-use lists, and the tests follow them by comparing those lists, the sizes
 * and the exact error lines logged. Shrinking is driven by calling Update by hand after the clock
 * has been moved, so the order of those two steps matters.
 */
#include "kelvane/pooling/ObjectPool.hpp"

#include "kelvane/pooling/PoolingManager.hpp"
#include "platform/math/MathExpect.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "support/RuntimeFixture.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Kelvane::ObjectPool;
using Kelvane::PoolableObject;
using Member = ObjectPool::Member;

namespace {

// Counts creation steps, to show that members come into being asleep.
class PooledProbe : public Behaviour {
public:
    // Shared by all probes in the process, so the count would carry over from one test to the next
    // if the fixture did not reset it.
    static inline int awakes = 0;
    template <class V> void Reflect(V&) {}

protected:
    void Awake() override { ++awakes; }
};

} // namespace

SPLITRAIL_COMPONENT(PooledProbe)

namespace {

// An infinite delay turns timed release off: a pool built with it puts nothing in the release
// queue.
constexpr float Never = std::numeric_limits<float>::infinity();
// Compared with the log word for word. The pool reports it both when it was built without a
// template and when its template copy has been destroyed and it would need to grow.
const std::string NotInitialized = "This pool can not be used, it's not initialized properly!";

class ObjectPoolTest : public RuntimeTest {
protected:
    ObjectPoolTest()
    {
        // The reset has to come before the component is added, because the given template's own
        // Awake is part of the count the construction test expects.
        PooledProbe::awakes = 0;
        bullet = &GameObject::Create("Bullet");
        bullet->AddComponent<PooledProbe>();
        // An offset from the origin, and a different one for the root, let a test tell local from
        // world placement: a member at local {0, 0, 5} under a root at {10, 0, 0} stands at {10,
        // 0, 5} in the world.
        bullet->transform().SetPosition({0, 0, 5});
        root = &GameObject::Create("PoolRoot").transform();
        root->SetPosition({10, 0, 0});
    }

    std::unique_ptr<ObjectPool> Pool(int minSize, int maxSize, float autoReleaseDelay = Never,
                                     bool autoShrink = false)
    {
        // The constructor takes autoShrink before the delay, the reverse of this helper's
        // parameters. Both convert silently between bool and float, so a swap would still compile.
        return std::make_unique<ObjectPool>("bullets", bullet, minSize, maxSize, autoShrink, autoReleaseDelay,
                                            root);
    }
    /// Moves the game clock to `seconds` in frames of a quarter second (exact in binary).
    void ClockTo(float seconds)
    {
        // The clock only moves forward, and a target must be a multiple of 0.25 to be hit: 160.1
        // would end at 160.25 and fail the comparison below.
        while (Time::GameTime() < seconds) {
            runtime.Frame(0.25f);
        }
        // A failed ASSERT leaves only this helper; the calling test runs on with the wrong time.
        ASSERT_EQ(Time::GameTime(), seconds);
    }
    // Plain pointers let a whole list be compared in order with one EXPECT_EQ. They keep nothing
    // alive, so the pool or a Member must still hold the objects.
    static std::vector<PoolableObject*> Raw(std::span<const Member> members)
    {
        std::vector<PoolableObject*> raw;
        for (const Member& member : members) {
            raw.push_back(member.get());
        }
        return raw;
    }

    GameObject* bullet = nullptr;
    Transform* root = nullptr;
};

} // namespace

TEST_F(ObjectPoolTest, ConstructionMakesTheMinimumOfSleepingMembersUnderTheParent)
{
    auto pool = Pool(2, 3);
    ASSERT_TRUE(pool->IsInitialized());
    EXPECT_EQ(pool->Id(), "bullets");
    EXPECT_EQ(pool->CurrentSize(), 2);
    EXPECT_EQ(pool->MaxSize(), 3);
    ASSERT_EQ(pool->AvailableObjects().size(), 2u);
    EXPECT_TRUE(pool->InUseObjects().empty());
    for (const Member& member : pool->AvailableObjects()) {
        EXPECT_FALSE(member->sceneObject->ActiveSelf());
        EXPECT_EQ(member->transform().Parent(), root);
        EXPECT_EQ(member->PoolId(), "bullets");
        EXPECT_FALSE(member->IsInUse());
        EXPECT_TRUE(Near(member->transform().LocalPosition(), {0, 0, 5})) << "placed relative to the parent";
    }
    GameObject* copy = pool->Template();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, bullet);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().Parent(), root);
    // One Awake comes from the fixture's bullet and one from the pool's copy. Had the two members
    // woken as well, the count would be 4.
    EXPECT_EQ(PooledProbe::awakes, 2) << "the given template and the pool's copy woke; members never did";
    EXPECT_TRUE(bullet->ActiveSelf()) << "the given template is left alone";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectPoolTest, HandsOutLastInFirstThenGrowsThenReusesTheLongestHeld)
{
    auto pool = Pool(2, 3);
    // Noted before the first hand-out, since the available list changes with each one.
    PoolableObject* firstMade = pool->AvailableObjects()[0].get();
    PoolableObject* secondMade = pool->AvailableObjects()[1].get();
    int uses = 0;
    int releases = 0;
    // Only the two members made at construction get listeners; the third is created later, inside
    // GetObject.
    for (const Member& member : pool->AvailableObjects()) {
        member->OnUseEvent.AddListener([&uses] { ++uses; });
        member->OnReleasedEvent.AddListener([&releases] { ++releases; });
    }

    const Member a = pool->GetObject();
    const Member b = pool->GetObject();
    const Member c = pool->GetObject();
    // Hand-outs take the back of the available list, so the member made second leaves first.
    EXPECT_EQ(a.get(), secondMade);
    EXPECT_EQ(b.get(), firstMade);
    // Both ready members are out and the size is 2 of 3, so this one had to be newly made.
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c.get(), firstMade);
    EXPECT_NE(c.get(), secondMade);
    EXPECT_EQ(pool->CurrentSize(), 3);
    EXPECT_EQ(Raw(pool->InUseObjects()), (std::vector<PoolableObject*>{a.get(), b.get(), c.get()}));
    for (const Member& member : {a, b, c}) {
        EXPECT_TRUE(member->sceneObject->ActiveSelf());
        EXPECT_TRUE(member->IsInUse());
    }

    a->transform().SetPosition({7, 7, 7});
    // The pool is at its maximum with nothing available, so it hands out a member that is still in
    // use.
    const Member fourth = pool->GetObject();
    EXPECT_EQ(fourth, a);
    // The reused member leaves the front for the back, and the former last entry takes its place:
    // {a, b, c} becomes {c, b, a}. The next reuse takes the front again and therefore gives c.
    EXPECT_EQ(Raw(pool->InUseObjects()), (std::vector<PoolableObject*>{c.get(), b.get(), a.get()}));
    EXPECT_TRUE(Near(a->transform().Position(), {7, 7, 7})) << "a reused member stays where its user put it";

    const Member fifth = pool->GetObject();
    EXPECT_EQ(fifth, c);
    EXPECT_EQ(pool->CurrentSize(), 3);
    EXPECT_EQ(uses, 3) << "a and b, twice for a; c's listener was never added";
    EXPECT_EQ(releases, 0) << "reuse does not release first";
    EXPECT_TRUE(pool->AvailableObjects().empty());
}

TEST_F(ObjectPoolTest, AMaximumBelowTheMinimumIsRaisedToIt)
{
    auto pool = Pool(5, 2);
    EXPECT_EQ(pool->MaxSize(), 5);
    std::vector<Member> handedOut;
    for (int i = 0; i < 6; ++i) {
        handedOut.push_back(pool->GetObject());
    }
    EXPECT_EQ(pool->CurrentSize(), 5);
    // Five members fill the raised maximum, so index 5 is the first hand-out that cannot be served
    // by a free or new member.
    EXPECT_EQ(handedOut[5], handedOut[0]) << "the sixth hand-out reuses the first";
}

TEST_F(ObjectPoolTest, AReleasedMemberSleepsUnderTheParentWhereItWasAndComesOutFirst)
{
    auto pool = Pool(2, 3);
    Transform& holder = GameObject::Create("Gun").transform();
    holder.SetPosition({0, 3, 0});
    const Member member = pool->GetObject();
    int releases = 0;
    // The listener checks the state from inside the release, the only moment at which the order of
    // event and switch-off can be seen.
    member->OnReleasedEvent.AddListener([&] {
        ++releases;
        EXPECT_TRUE(member->sceneObject->ActiveSelf()) << "the event fires before the member is switched off";
    });
    member->transform().SetParent(&holder);
    member->transform().SetPosition({3, 4, 5});
    // Takes the other member out as well, so that one entry left in use after the release shows
    // that only the released member was removed.
    pool->GetObject();

    EXPECT_TRUE(pool->TryPoolObject(member));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(member->sceneObject->ActiveSelf());
    EXPECT_FALSE(member->IsInUse());
    EXPECT_EQ(member->transform().Parent(), root);
    // The world position survives the move from a holder at {0, 3, 0} to a root at {10, 0, 0}, so
    // the local position must have been recomputed.
    EXPECT_TRUE(Near(member->transform().Position(), {3, 4, 5}));
    EXPECT_EQ(pool->InUseObjects().size(), 1u);
    EXPECT_EQ(pool->GetObject(), member);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectPoolTest, ReleasingAnEntryOfThePoolsOwnListTakesThatMember)
{
    auto pool = Pool(0, 3);
    const Member a = pool->GetObject();
    const Member b = pool->GetObject();
    const Member c = pool->GetObject();
    // The argument is an element of the very list the release changes. The pool must settle which
    // member is meant before it moves entries, or b could be released in place of a.
    ASSERT_TRUE(pool->TryPoolObject(pool->InUseObjects().front()));
    // A release keeps the order of the remaining entries, unlike a reuse, which moves the last one
    // to the front.
    EXPECT_EQ(Raw(pool->InUseObjects()), (std::vector<PoolableObject*>{b.get(), c.get()}));
    EXPECT_EQ(Raw(pool->AvailableObjects()), std::vector<PoolableObject*>{a.get()});
    EXPECT_FALSE(a->IsInUse());
    EXPECT_TRUE(b->IsInUse());
}

TEST_F(ObjectPoolTest, ASecondReleaseIsRefusedSoNoMemberServesTwoUsers)
{
    auto pool = Pool(2, 2);
    const Member first = pool->GetObject();
    int releases = 0;
    first->OnReleasedEvent.AddListener([&releases] { ++releases; });
    ASSERT_TRUE(pool->TryPoolObject(first));

    EXPECT_FALSE(pool->TryPoolObject(first));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"You want to put an object back in this pool, but it's not in use!!"});
    EXPECT_EQ(releases, 1);
    // A second entry for the same member would make this 3, and the two hand-outs below could then
    // return one object to two users.
    EXPECT_EQ(pool->AvailableObjects().size(), 2u);

    const Member x = pool->GetObject();
    const Member y = pool->GetObject();
    EXPECT_NE(x, y);
    EXPECT_EQ(pool->CurrentSize(), 2);
}

TEST_F(ObjectPoolTest, RefusedReleasesNameTheirReason)
{
    auto pool = Pool(1, 2);
    auto other = std::make_unique<ObjectPool>("shells", bullet, 1, 1, false, Never, root);
    const Member foreign = other->GetObject();
    // Carries this pool's id without having been handed out by it, so it gets past the check on
    // the id and is stopped by the one on use.
    auto orphan = std::make_shared<PoolableObject>(GameObject::Create("Orphan"));
    orphan->Init("bullets");
    // The wrapper stays alive while its scene object is destroyed. It also has the right id and is
    // not in use, so the expected line shows that the null check comes before the other two.
    auto gone = std::make_shared<PoolableObject>(GameObject::Create("Gone"));
    gone->Init("bullets");
    DestroyImmediate(gone->sceneObject.Get());
    struct Case {
        const char* label;
        Member member;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"absent", nullptr, "The object you want to pool is null!!"},
        {"scene object destroyed", gone, "The object you want to pool is null!!"},
        {"another pool's", foreign,
         "You want to put an object back in this pool, but it doesn't belong here!!"},
        {"never handed out", orphan, "You want to put an object back in this pool, but it's not in use!!"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, because the comparison expects the log to hold exactly one error.
        log.Clear();
        EXPECT_FALSE(pool->TryPoolObject(c.member)) << c.label;
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.line}) << c.label;
    }
    EXPECT_TRUE(foreign->sceneObject->ActiveSelf()) << "another pool's member is left untouched";
    EXPECT_EQ(Raw(other->InUseObjects()), std::vector<PoolableObject*>{foreign.get()});
    EXPECT_EQ(pool->AvailableObjects().size(), 1u);
}

TEST_F(ObjectPoolTest, APoolWithoutATemplateRefusesEverything)
{
    GameObject& doomed = GameObject::Create("Doomed");
    // Taken while the object still exists, so the loop covers two kinds of missing template: a
    // reference that was never set and one whose object has been destroyed.
    const Ref<GameObject> destroyed = &doomed;
    DestroyImmediate(&doomed);
    for (const Ref<GameObject>& missing : {Ref<GameObject>(), destroyed}) {
        log.Clear();
        ObjectPool pool("nothing", missing, 2, 4, true, Never, root);
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  std::vector<std::string>{"You want to create an object pool for an object that is null!!"});
        EXPECT_FALSE(pool.IsInitialized());
        EXPECT_TRUE(pool.AvailableObjects().empty());
        log.Clear();
        EXPECT_EQ(pool.GetObject(), nullptr);
        auto stray = std::make_shared<PoolableObject>(GameObject::Create("Stray"));
        // With a matching id, the refusal can only come from the pool's own state and not from the
        // member belonging elsewhere.
        stray->Init("nothing");
        EXPECT_FALSE(pool.TryPoolObject(stray));
        EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{NotInitialized, NotInitialized}));
        // Auto-shrink is on for this pool, so Update must also cope with having no members and no
        // template.
        EXPECT_NO_THROW(pool.Update());
    }
}

TEST_F(ObjectPoolTest, AMaximumOfZeroHasNothingToHandOut)
{
    auto pool = Pool(0, 0);
    // A maximum of 0 is a valid setup, so the failed hand-out has its own message and not the one
    // for a pool that is not initialized.
    ASSERT_TRUE(pool->IsInitialized());
    EXPECT_EQ(pool->GetObject(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"This pool can not hand out an object, its maximum size is 0!!"});
    EXPECT_EQ(pool->CurrentSize(), 0);
}

TEST_F(ObjectPoolTest, ANegativeMinimumCountsAsZero)
{
    auto pool = Pool(-3, 1);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "Object pool bullets: the minimum size -3 is negative, 0 is used instead!!"});
    // The pool stays usable after the error: it starts empty and grows to its maximum of 1 on the
    // first request.
    EXPECT_EQ(pool->MinSize(), 0);
    EXPECT_EQ(pool->CurrentSize(), 0);
    EXPECT_NE(pool->GetObject(), nullptr);
    EXPECT_EQ(pool->CurrentSize(), 1);
}

TEST_F(ObjectPoolTest, AnUnboundedMaximumStartsSmall)
{
    // The maximum is 2147483647, so construction must not set aside room for that many members.
    // Growth from 1 to 5 shows that the bound still allows new ones.
    auto pool = Pool(1, std::numeric_limits<int>::max());
    EXPECT_EQ(pool->MaxSize(), std::numeric_limits<int>::max());
    std::vector<Member> members;
    for (int i = 0; i < 5; ++i) {
        members.push_back(pool->GetObject());
    }
    EXPECT_EQ(pool->CurrentSize(), 5);
}

TEST_F(ObjectPoolTest, APoolWhoseTemplateCopyIsGoneStopsGrowing)
{
    auto pool = Pool(1, 3);
    DestroyImmediate(pool->Template());
    EXPECT_NE(pool->GetObject(), nullptr) << "the member made earlier still serves";
    // The size is 1 of 3, so the pool tries to grow and fails for want of a copy. It does not fall
    // back on reusing the member already in use.
    EXPECT_EQ(pool->GetObject(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{NotInitialized});
    EXPECT_EQ(pool->CurrentSize(), 1);
}

TEST_F(ObjectPoolTest, InitBindsOnce)
{
    PoolableObject wrapper(GameObject::Create("Loose"));
    wrapper.Init("first");
    wrapper.Init("second");
    // The second Init is refused and logged, and the first id stays.
    EXPECT_EQ(wrapper.PoolId(), "first");
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "You are attempting to initialize a poolable object, but it's already initialized!!"});
}

TEST_F(ObjectPoolTest, OnUseAndOnReleasedFireTheEvents)
{
    PoolableObject wrapper(GameObject::Create("Loose"));
    std::vector<std::string> fired;
    wrapper.OnUseEvent.AddListener([&] { fired.push_back("use"); });
    wrapper.OnReleasedEvent.AddListener([&] { fired.push_back("released"); });
    // Called directly, without a pool, to show that the two methods raise the events themselves.
    wrapper.OnUse();
    wrapper.OnReleased();
    EXPECT_EQ(fired, (std::vector<std::string>{"use", "released"}));
    EXPECT_EQ(&wrapper.transform(), &wrapper.sceneObject->transform());
}

TEST_F(ObjectPoolTest, WithoutAFiniteDelayNothingIsQueued)
{
    auto pool = Pool(1, 1);
    pool->GetObject();
    // With one member at most, the second call is a reuse, so both kinds of hand-out are covered.
    pool->GetObject();
    // Searches the scene and does not ask for Instance(), so that the check cannot itself be what
    // creates the manager.
    EXPECT_EQ(scene().FindFirstObjectByType<Kelvane::PoolingManager>(), nullptr)
        << "the pooling manager is not even created";
}

TEST_F(ObjectPoolTest, AFiniteDelayQueuesEveryHandOutReuseIncluded)
{
    // A clock that is not at zero shows that the due time counts from the hand-out: 1 + 2 = 3.
    ClockTo(1.0f);
    auto pool = Pool(1, 1, 2.0f);
    const Member first = pool->GetObject();
    const Member reused = pool->GetObject();
    ASSERT_EQ(first, reused);
    const auto& queue = Kelvane::PoolingManager::Instance().ObjectsToRelease();
    // The reuse adds an entry and leaves the earlier one in place, so the same member is queued
    // twice.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.begin()->first, 3.0f);
    EXPECT_EQ(queue.begin()->second, first);
    // Both hand-outs happen at the same clock time, yet the second entry is due between 0.05 and
    // 0.5 seconds later than the first. The test accepts the range and does not pin the exact
    // offset.
    EXPECT_GE(std::next(queue.begin())->first, 3.05f);
    EXPECT_LE(std::next(queue.begin())->first, 3.5f);
}

TEST_F(ObjectPoolTest, ShrinkingWaitsSixtyIdleSecondsThenTakesOneEveryHalfSecond)
{
    auto pool = Pool(10, 12, Never, true);
    // The last hand-out happens at 100, which puts the end of the idle time at 160.
    ClockTo(100.0f);
    std::vector<Member> handedOut;
    for (int i = 0; i < 12; ++i) {
        handedOut.push_back(pool->GetObject());
    }
    for (const Member& member : handedOut) {
        ASSERT_TRUE(pool->TryPoolObject(member));
    }
    ASSERT_EQ(pool->AvailableObjects().size(), 12u);
    // Shrinking takes the back of the list, so this is the first to go. The handedOut list still
    // holds the wrapper, so an empty reference at the end means the scene object itself was
    // destroyed.
    const Ref<GameObject> lastAvailable = pool->AvailableObjects().back()->sceneObject;

    struct Step {
        float clock;
        std::size_t available;
    };
    // Both waits must be exceeded, not just reached. The first member goes at 160.25, the second
    // only at 161.0, because 160.75 is exactly 0.5 later. That leaves 10, the minimum, so nothing
    // more goes by 200.
    const std::vector<Step> steps = {
        {160.0f, 12},  // exactly 60 s after the last hand-out: not yet
        {160.25f, 11}, // just after
        {160.5f, 11},  // less than 0.5 s after the last shrink
        {160.75f, 11}, // exactly 0.5 s after
        {161.0f, 10},  {161.75f, 10}, {200.0f, 10},
    };
    // Update runs once per step, after the clock has reached it, and removes at most one member.
    for (const Step& step : steps) {
        ClockTo(step.clock);
        pool->Update();
        EXPECT_EQ(pool->AvailableObjects().size(), step.available) << step.clock;
        EXPECT_EQ(pool->CurrentSize(), static_cast<int>(step.available)) << step.clock;
    }
    EXPECT_FALSE(lastAvailable) << "the shrunk member's scene object is destroyed";
}

TEST_F(ObjectPoolTest, ShrinkingNeedsTheFlagAndSparesMembersInUse)
{
    auto still = Pool(1, 3, Never, false);
    auto shrinking = Pool(0, 3, Never, true);
    std::vector<Member> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(shrinking->GetObject());
        still->GetObject();
    }
    // Each release removes the front entry, so the same expression names a different member the
    // second time. Two are then available against a minimum of 1, which leaves only the flag to
    // prevent shrinking.
    ASSERT_TRUE(still->TryPoolObject(still->InUseObjects().front()));
    ASSERT_TRUE(still->TryPoolObject(still->InUseObjects().front()));
    // Well past the 60 idle seconds, so the idle time is not what keeps either pool at its size.
    ClockTo(70.0f);
    for (int i = 0; i < 5; ++i) {
        still->Update();
        shrinking->Update();
        // Five updates a third of a second apart span more than one 0.5 second interval, giving
        // several chances to shrink. The clock need not land on an exact value any more.
        runtime.Frame(1.0f / 3.0f);
    }
    EXPECT_EQ(still->CurrentSize(), 3) << "autoShrink off";
    EXPECT_EQ(shrinking->CurrentSize(), 3) << "every member is in use";
}

TEST_F(ObjectPoolTest, AHandOutRestartsTheIdleTime)
{
    // A minimum of 0 lets the only member be shrunk away, so the size shows directly whether the
    // idle time has run out.
    auto pool = Pool(0, 2, Never, true);
    const Member first = pool->GetObject();
    pool->TryPoolObject(first);
    ClockTo(50.0f);
    // Handed out and released at once: the hand-out restarts the idle time at 50, and the release
    // makes the member available for shrinking again.
    pool->TryPoolObject(pool->GetObject());
    ClockTo(100.0f);
    pool->Update();
    EXPECT_EQ(pool->CurrentSize(), 1) << "only 50 s since the last hand-out";
    // The idle time ends at 50 + 60 = 110 and must be exceeded, so the next quarter second is the
    // first at which the member can go.
    ClockTo(110.25f);
    pool->Update();
    EXPECT_EQ(pool->CurrentSize(), 0);
}
