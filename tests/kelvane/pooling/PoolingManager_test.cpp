/*
 * Checks the manager that keeps one pool per template, keyed by instance id, and a queue of
 * members waiting for release, keyed by game time. A hand-out by template makes the pool if there
 * is none, while a hand-out by id only looks one up. A pool with a finite release delay queues its
 * members as it hands them out, and the manager then releases at most one due entry per frame,
 * earliest first. The tests move the game clock by hand, so the order of calls and frames decides
 * what each one sees.
 */
#include "kelvane/pooling/PoolingManager.hpp"

#include "platform/core/Random.hpp"
#include "platform/math/MathExpect.hpp"
#include "support/RuntimeFixture.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Kelvane::ObjectPool;
using Kelvane::PoolableObject;
using Kelvane::PoolingManager;
using Member = PoolingManager::Member;

namespace {

// An infinite release delay: the member is handed out without being queued.
constexpr float Never = std::numeric_limits<float>::infinity();

class PoolingManagerTest : public RuntimeTest {
protected:
    PoolingManagerTest()
    {
        coin = &GameObject::Create("Coin");
        coin->transform().SetPosition({0, 1, 0});
        manager = &PoolingManager::Instance();
        // Members are made below the manager with the template's placement as their local one. One
        // that was not placed since therefore sits at y = 1 - 50 = -49, the value some tests look
        // for.
        manager->transform().SetPosition({0, -50, 0});
    }

    // Builds the key under which the manager files a template's pool: the instance id as decimal
    // text.
    std::string IdOf(const GameObject& object) const { return std::to_string(object.GetInstanceID()); }
    /// Moves the game clock to `seconds` in frames of a quarter second (exact in binary).
    void ClockTo(float seconds)
    {
        while (Time::GameTime() < seconds) {
            runtime.Frame(0.25f);
        }
        // The clock only moves forward in steps of 0.25, so a time already passed or between two
        // steps fails here. The assertion leaves this helper only; the calling test runs on.
        ASSERT_EQ(Time::GameTime(), seconds);
    }
    // Finds a member's release time by walking the queue, since the queue is keyed by time and not
    // by member.
    float KeyOf(const Member& member) const
    {
        for (const auto& [time, queued] : manager->ObjectsToRelease()) {
            if (queued == member) {
                return time;
            }
        }
        // NaN equals nothing, itself included, so a comparison with a member that is not queued
        // fails.
        return std::nanf("");
    }

    GameObject* coin = nullptr;
    PoolingManager* manager = nullptr;
};

} // namespace

TEST_F(PoolingManagerTest, TheFirstHandOutOfATemplateMakesItsPool)
{
    const Quaternion turned = Quaternion::Euler({0, 90, 0});
    const Member first = manager->GetObject(coin, {1, 2, 3}, turned);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(manager->Pools().size(), 1u);
    const ObjectPool& pool = *manager->Pools().at(IdOf(*coin));
    EXPECT_EQ(pool.Id(), IdOf(*coin));
    EXPECT_EQ(pool.MinSize(), 10);
    EXPECT_EQ(pool.MaxSize(), 30);
    EXPECT_TRUE(pool.AutoShrink());
    EXPECT_EQ(pool.AutoReleaseDelay(), Never);
    EXPECT_EQ(pool.Parent(), &manager->transform());
    // The pool starts with its minimum of 10 members, and one of them has just been handed out.
    ASSERT_EQ(pool.AvailableObjects().size(), 9u);
    for (const Member& sleeping : pool.AvailableObjects()) {
        EXPECT_FALSE(sleeping->sceneObject->ActiveSelf());
        EXPECT_EQ(sleeping->transform().Parent(), &manager->transform());
        // Instance ids stand for the order of making: each sleeping member must have a lower id
        // than the one handed out.
        EXPECT_LT(sleeping->sceneObject->GetInstanceID(), first->sceneObject->GetInstanceID())
            << "the last-made member is handed out";
    }
    EXPECT_TRUE(first->sceneObject->ActiveSelf());
    EXPECT_EQ(first->transform().Parent(), &manager->transform()) << "without a parent the parent stays";
    EXPECT_TRUE(Near(first->transform().Position(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(first->transform().Rotation(), turned));

    const Member second = manager->GetObject(coin, {4, 5, 6}, Quaternion::Identity());
    EXPECT_EQ(manager->Pools().size(), 1u);
    EXPECT_NE(second, first);
    // The second hand-out draws on the sleeping members, 10 - 2 = 8, and makes no new one.
    EXPECT_EQ(pool.AvailableObjects().size(), 8u);
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolingManagerTest, AMemberIsPlacedAfterItsUseEventAndThenParented)
{
    ObjectPool& pool = *manager->CreatePool(coin, 1, 1, false);
    // A place no member is ever at, so the check below also fails if the use event does not fire.
    Vector3 seenAtUse{99, 99, 99};
    // The position is recorded only if the member has already left the available list. This ties
    // down two steps at once: the move to the in-use list comes before the event, and the
    // placement comes after it.
    pool.AvailableObjects()[0]->OnUseEvent.AddListener([&] {
        seenAtUse =
            pool.AvailableObjects().empty() ? pool.InUseObjects()[0]->transform().Position() : seenAtUse;
    });
    Transform& holder = GameObject::Create("Holder").transform();
    holder.SetPosition({100, 0, 0});
    // Offset and scale make world and local values differ. To stay at world (1, 2, 3) with scale
    // 1, the member needs the local position (-49.5, 1, 1.5) and the local scale 0.5.
    holder.SetLocalScale({2, 2, 2});

    const Member member = manager->GetObject(coin, {1, 2, 3}, Quaternion::Identity(), &holder);
    EXPECT_TRUE(Near(seenAtUse, {0, -49, 0})) << "still where it was made when its use event fired";
    EXPECT_EQ(member->transform().Parent(), &holder);
    EXPECT_TRUE(Near(member->transform().Position(), {1, 2, 3})) << "the world placement is kept";
    EXPECT_TRUE(Near(member->transform().LossyScale(), {1, 1, 1}));
}

TEST_F(PoolingManagerTest, AnAbsentParentMovesTheMemberToTheTop)
{
    for (const bool byId : {false, true}) {
        // In the second round this returns the pool made in the first, whose one member is still
        // in use. The maximum of 2 leaves room to make another.
        manager->CreatePool(coin, 1, 2, false);
        // A null parent passed on purpose differs from leaving the argument out, which keeps the
        // member below the manager.
        const Member member =
            byId ? manager->GetObject(IdOf(*coin), {1, 0, 0}, Quaternion::Identity(), nullptr)
                 : manager->GetObject(coin, {1, 0, 0}, Quaternion::Identity(), nullptr);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->transform().Parent(), nullptr) << "byId " << byId;
        EXPECT_TRUE(Near(member->transform().Position(), {1, 0, 0})) << "byId " << byId;
    }
}

TEST_F(PoolingManagerTest, CreatePoolKeepsTheFirstSettings)
{
    ObjectPool* first = manager->CreatePool(coin, 2, 4, false, 5.0f);
    // Asks for other sizes and shrinking and leaves the delay out, yet must get the existing pool
    // back with nothing changed.
    ObjectPool* second = manager->CreatePool(coin, 7, 9, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->MinSize(), 2);
    EXPECT_EQ(second->MaxSize(), 4);
    EXPECT_FALSE(second->AutoShrink());
    EXPECT_EQ(second->AutoReleaseDelay(), 5.0f);
    EXPECT_EQ(manager->Pools().size(), 1u);
}

TEST_F(PoolingManagerTest, CreatePoolWithoutATemplateRegistersNothing)
{
    GameObject& doomed = GameObject::Create("Doomed");
    const Ref<GameObject> destroyed = &doomed;
    DestroyImmediate(&doomed);
    for (const Ref<GameObject>& missing : {Ref<GameObject>(), destroyed}) {
        // Cleared in each round, because the check below compares the whole list of errors.
        log.Clear();
        EXPECT_EQ(manager->CreatePool(missing, 1, 2, false), nullptr);
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  std::vector<std::string>{"You want to create an object pool for an object that is null!!"});
    }
    EXPECT_TRUE(manager->Pools().empty());
}

TEST_F(PoolingManagerTest, HandOutsThatFindNothingReturnNullQuietly)
{
    GameObject& doomed = GameObject::Create("Doomed");
    const Ref<GameObject> destroyed = &doomed;
    DestroyImmediate(&doomed);
    Transform& holder = GameObject::Create("Holder").transform();
    // An empty template is no error here, unlike in CreatePool: the result is null and nothing is
    // logged.
    EXPECT_EQ(manager->GetObject(Ref<GameObject>(), {}, Quaternion::Identity()), nullptr);
    EXPECT_EQ(manager->GetObject(destroyed, {}, Quaternion::Identity(), &holder), nullptr);
    EXPECT_EQ(manager->GetObject(std::string("12345")), nullptr);
    // The coin exists but has no pool yet, so its id finds nothing. The same call with the coin
    // itself would make one.
    EXPECT_EQ(manager->GetObject(IdOf(*coin), {}, Quaternion::Identity()), nullptr);
    EXPECT_EQ(manager->GetObject(IdOf(*coin), {}, Quaternion::Identity(), &holder), nullptr);
    EXPECT_TRUE(manager->Pools().empty()) << "an id never makes a pool";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolingManagerTest, APoolThatGivesNothingLogsItsOwnLine)
{
    // With a maximum of 0 the pool can neither hold nor make a member. The single error expected
    // below shows that the manager adds no line of its own.
    manager->CreatePool(coin, 0, 0, false);
    EXPECT_EQ(manager->GetObject(coin, {}, Quaternion::Identity()), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"This pool can not hand out an object, its maximum size is 0!!"});
}

TEST_F(PoolingManagerTest, HandOutsByIdUseTheRegisteredPool)
{
    manager->CreatePool(coin, 2, 2, false);
    // This form takes only the id, so the member is woken but left where it was made.
    const Member plain = manager->GetObject(IdOf(*coin));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->sceneObject->ActiveSelf());
    EXPECT_TRUE(Near(plain->transform().Position(), {0, -49, 0})) << "not placed";
    const Member placed = manager->GetObject(IdOf(*coin), {5, 5, 5}, Quaternion::Identity());
    EXPECT_TRUE(Near(placed->transform().Position(), {5, 5, 5}));
    EXPECT_EQ(placed->transform().Parent(), &manager->transform());
}

TEST_F(PoolingManagerTest, ReleaseObjectGoesThroughTheMembersPool)
{
    const Member member = manager->GetObject(coin, {}, Quaternion::Identity());
    EXPECT_TRUE(manager->ReleaseObject(member));
    EXPECT_FALSE(member->sceneObject->ActiveSelf());
    EXPECT_FALSE(manager->ReleaseObject(nullptr));
    EXPECT_TRUE(log.Lines().empty());

    // A pool built by hand is not registered with the manager. Its member carries the id
    // \"loose\", the lookup for it fails, and the release is refused with an info line.
    ObjectPool loose("loose", coin, 1, 1, false, Never, nullptr);
    EXPECT_FALSE(manager->ReleaseObject(loose.GetObject()));
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"KeyNotFound: loose"});

    log.Clear();
    // Releasing by hand twice is reported as an error by the pool. A queued release that finds its
    // member already back says nothing, as a later test shows.
    EXPECT_FALSE(manager->ReleaseObject(member));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"You want to put an object back in this pool, but it's not in use!!"});
}

TEST_F(PoolingManagerTest, AQueuedReleaseFallsDueStrictlyAfterItsTime)
{
    manager->CreatePool(coin, 1, 2, false, 3.0f);
    // Handing out at 10.0 with a delay of 3.0 gives the key 13.0. These values are exact in a
    // float, so the clock can stand at the due time itself, where nothing may happen yet; the
    // frame at 13.25 is the first to release.
    ClockTo(10.0f);
    const Member member = manager->GetObject(coin, {}, Quaternion::Identity());
    EXPECT_EQ(KeyOf(member), 13.0f);
    ClockTo(13.0f);
    EXPECT_TRUE(member->IsInUse()) << "not later than 13.0 yet";
    runtime.Frame(0.25f);
    EXPECT_FALSE(member->IsInUse());
    EXPECT_FALSE(member->sceneObject->ActiveSelf());
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolingManagerTest, TwoHandOutsInOneFrameGetDistinctReleaseTimes)
{
    manager->CreatePool(coin, 2, 2, false, 3.0f);
    ClockTo(1.0f);
    const Member first = manager->GetObject(coin, {}, Quaternion::Identity());
    const Member second = manager->GetObject(coin, {}, Quaternion::Identity());
    EXPECT_EQ(KeyOf(first), 4.0f);
    // Both members ask for 1.0 + 3.0 = 4.0, but a time can hold only one. The second is moved on
    // by a random 0.05 to 0.5, and the two bounds repeat that range.
    EXPECT_GE(KeyOf(second), 4.0f + 0.05f);
    EXPECT_LE(KeyOf(second), 4.0f + 0.5f);
}

TEST_F(PoolingManagerTest, ATakenShiftedTimeIsShiftedAgainUntilFree)
{
    manager->CreatePool(coin, 3, 3, false);
    const Member a = manager->GetObject(coin, {}, Quaternion::Identity());
    const Member b = manager->GetObject(coin, {}, Quaternion::Identity());
    const Member c = manager->GetObject(coin, {}, Quaternion::Identity());
    // Draws the first two shifts ahead of time. Seeding again with the same number makes the
    // manager draw the same values in the same order.
    Random::InitState(7);
    const float r1 = Random::Range(0.05f, 0.5f);
    const float r2 = Random::Range(0.05f, 0.5f);

    Random::InitState(7);
    manager->QueueObjectRelease(a, 1.0f);
    // The time 1.0 is taken by a, which needed no draw, so b uses the first one and lands on 1.0 +
    // r1.
    manager->QueueObjectRelease(b, 1.0f);
    // Seeded again so that c also draws r1 first, meets b's time and has to draw r2.
    Random::InitState(7);
    manager->QueueObjectRelease(c, 1.0f);

    EXPECT_EQ(KeyOf(a), 1.0f);
    EXPECT_EQ(KeyOf(b), 1.0f + r1);
    // The brackets follow the order of the two shifts. Float addition can round differently when
    // regrouped, and this check is for exact equality.
    EXPECT_EQ(KeyOf(c), (1.0f + r1) + r2) << "its first shift landed on b's time";
    EXPECT_EQ(manager->ObjectsToRelease().size(), 3u);
}

TEST_F(PoolingManagerTest, DueReleasesAreSpreadOverFramesEarliestFirst)
{
    manager->CreatePool(coin, 5, 5, false);
    std::vector<Member> members;
    std::vector<int> released;
    for (int i = 0; i < 5; ++i) {
        members.push_back(manager->GetObject(coin, {}, Quaternion::Identity()));
        // The index is captured by value, because the listener runs long after the loop variable
        // is gone.
        members.back()->OnReleasedEvent.AddListener([&released, i] { released.push_back(i); });
    }
    // All different, so no random shift comes in. Sorted by delay the members are 1, 3, 4, 2, 0,
    // which is the order expected below.
    const std::vector<float> delays = {0.05f, 0.01f, 0.04f, 0.02f, 0.03f};
    for (int i = 0; i < 5; ++i) {
        manager->QueueObjectRelease(members[static_cast<std::size_t>(i)],
                                    delays[static_cast<std::size_t>(i)]);
    }
    // One step of 0.25 s passes the longest delay of 0.05, so from here on only the limit of one
    // release per frame holds the others back.
    runtime.Frame(0.25f);
    EXPECT_EQ(released, std::vector<int>{1}) << "everything is due, one goes per frame";
    for (std::size_t frame = 2; frame <= 5; ++frame) {
        runtime.Frame(1.0f / 60.0f);
        EXPECT_EQ(released.size(), frame);
    }
    EXPECT_EQ(released, (std::vector<int>{1, 3, 4, 2, 0}));
    // Extra frames after the queue has run empty, to show that no member is released twice.
    Frames(3);
    EXPECT_EQ(released.size(), 5u);
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
}

TEST_F(PoolingManagerTest, ADueReleaseForAMemberAlreadyBackStaysQuiet)
{
    manager->CreatePool(coin, 1, 1, false, 2.0f);
    const Member member = manager->GetObject(coin, {}, Quaternion::Identity());
    int releases = 0;
    member->OnReleasedEvent.AddListener([&releases] { ++releases; });
    // Puts the member back by hand while its entry for 2.0 stays in the queue. When that falls due
    // at 2.25 it must neither raise the event again nor list the member a second time.
    ASSERT_TRUE(manager->ReleaseObject(member));
    ClockTo(2.25f);
    EXPECT_TRUE(manager->ObjectsToRelease().empty()) << "the entry is used up";
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(member->IsInUse());
    ObjectPool& pool = *manager->Pools().at(IdOf(*coin));
    EXPECT_EQ(pool.AvailableObjects().size(), 1u) << "listed once";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolingManagerTest, ADueReleaseTakesTheMemberBackFromItsNewUser)
{
    ObjectPool& pool = *manager->CreatePool(coin, 1, 1, false);
    const Member member = manager->GetObject(coin, {}, Quaternion::Identity());
    manager->QueueObjectRelease(member, 1.0f);
    // The early release does not cancel the queued entry, which names the member and not the
    // hand-out.
    ASSERT_TRUE(manager->ReleaseObject(member));
    ClockTo(0.5f);
    // With one member in the pool the same one must come back. Its old entry for 1.0 is still
    // waiting and ends this new use at 1.25.
    ASSERT_EQ(manager->GetObject(coin, {8, 0, 0}, Quaternion::Identity()), member) << "handed out again";
    ClockTo(1.25f);
    EXPECT_FALSE(member->IsInUse());
    EXPECT_EQ(pool.AvailableObjects().size(), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolingManagerTest, ADueReleaseForAShrunkMemberStaysQuiet)
{
    // The delay of 70 keeps the entry queued until after the pool has shrunk to its minimum of 0,
    // so the release falls due for a member that has been destroyed.
    ObjectPool& pool = *manager->CreatePool(coin, 0, 1, true, 70.0f);
    const Member member = manager->GetObject(coin, {}, Quaternion::Identity());
    ASSERT_TRUE(manager->ReleaseObject(member));
    ClockTo(60.25f);
    pool.Update();
    ASSERT_EQ(pool.CurrentSize(), 0);
    ClockTo(70.25f);
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
    EXPECT_TRUE(pool.AvailableObjects().empty()) << "the destroyed member is not listed again";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolingManagerTest, QueuedReleasesOfForeignOrMissingMembersAreDroppedAllTheSame)
{
    ObjectPool loose("loose", coin, 1, 1, false, Never, nullptr);
    manager->QueueObjectRelease(loose.GetObject(), 0.1f);
    manager->QueueObjectRelease(nullptr, 0.2f);
    runtime.Frame(0.25f);
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"KeyNotFound: loose"});
    // Both entries, 0.1 and 0.2, were due in the first frame, but one goes per frame. The null
    // member takes the second and is dropped without a line, so the log stays at one.
    runtime.Frame(0.25f);
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PoolingManagerTest, DelaysThatAreNoTimeQueueNothing)
{
    manager->CreatePool(coin, 1, 1, false);
    const Member member = manager->GetObject(coin, {}, Quaternion::Identity());
    manager->QueueObjectRelease(member, Never);
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
    EXPECT_TRUE(log.Lines().empty()) << "an infinite delay means never";
    // NaN has no place in an order of times, so it is refused with an error, whereas infinity is a
    // valid wish and passes quietly.
    manager->QueueObjectRelease(member, std::nanf(""));
    EXPECT_TRUE(manager->ObjectsToRelease().empty());
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"A release delay of nan seconds can not be queued!!"});
}

TEST_F(PoolingManagerTest, AFiniteDelayPoolFindsOrMakesTheManager)
{
    // Removes the fixture's manager, so that the hand-out below, which has a release to queue,
    // must bring a new one into the scene.
    DestroyImmediate(&manager->gameObject());
    ObjectPool pool("own", coin, 1, 1, false, 1.0f, nullptr);
    const Member member = pool.GetObject();
    PoolingManager* made = scene().FindFirstObjectByType<PoolingManager>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().Name(), "T");
    EXPECT_EQ(made->ObjectsToRelease().size(), 1u);
}
