/*
 * Drives a physics world through whole frames and checks which trigger contacts it reports, to
 * whom and in what order. Test objects carry a contact-logging behaviour that writes to one shared
 * journal, which the fixture points at its own list of lines; the tests move, change, switch off
 * or destroy colliders, run a fixed step and then take the lines written since the last take.
 * Because taking empties the list, a test has to discard the lines of its setup step before it
 * checks what follows. The world's own counters are read beside the journal, and the last test
 * compares the world with a brute-force check of every pair.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include "platform/loop/Time.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Overlap.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "support/RuntimeFixture.hpp"

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Set and cleared by the fixture below. The handlers write through it without a check, so a
// ContactLog must hear of contacts only while a fixture is alive.
std::vector<std::string>* journal = nullptr;

// Writes "<own object> enter|exit <other object>" for every contact it hears of.
class ContactLog : public Behaviour {
public:
    // The fields below arm what the enter handler does after it has written its line; left at
    // their defaults, the handler just records.
    bool throwOnEnter = false;
    bool sawFixedStep = true;
    Ref<Collider> switchOffOnEnter;
    std::function<void()> onEnter;

protected:
    void OnTriggerEnter(Collider& other) override
    {
        // Once false it stays false, so a single call outside a fixed step is still visible at the
        // end of the test.
        sawFixedStep = sawFixedStep && Time::InFixedStep();
        // Written before any of the armed actions, so the journal shows that this side was told
        // even when the handler then throws.
        journal->push_back(gameObject().Name() + " enter " + other.gameObject().Name());
        if (switchOffOnEnter) {
            switchOffOnEnter->SetEnabled(false);
        }
        if (onEnter) {
            onEnter();
        }
        // Last on purpose: a throw leaves the handler, and anything placed after it would not run.
        if (throwOnEnter) {
            throw std::runtime_error("handler failed");
        }
    }
    void OnTriggerExit(Collider& other) override
    {
        journal->push_back(gameObject().Name() + " exit " + other.gameObject().Name());
    }
};

// Owns the lines that the journal points to. The pointer is shared by all ContactLog objects, so a
// test sees the lines of both sides of a contact in the order in which they were told.
class PhysicsWorldTest : public RuntimeTest {
protected:
    PhysicsWorldTest() { journal = &lines; }
    ~PhysicsWorldTest() override { journal = nullptr; }

    // Gives the object its place and its ContactLog; Ball and Box add the collider afterwards, so
    // it starts out at the right position.
    GameObject& Object(const std::string& name, Vector3 position)
    {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        object.AddComponent<ContactLog>();
        return object;
    }
    // A ball is a trigger by default and a box is not, so a plain Ball and a plain Box form a
    // reporting pair, while two plain boxes do not.
    SphereCollider& Ball(const std::string& name, Vector3 position, float radius = 0.5f, bool trigger = true)
    {
        auto& collider = Object(name, position).AddComponent<SphereCollider>();
        collider.SetRadius(radius);
        collider.SetIsTrigger(trigger);
        return collider;
    }
    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                     bool trigger = false)
    {
        auto& collider = Object(name, position).AddComponent<BoxCollider>();
        collider.SetSize(size);
        collider.SetIsTrigger(trigger);
        return collider;
    }
    /// One frame holding exactly one fixed step.
    void Step() { runtime.Frame(Time::FixedDeltaTime()); }
    std::vector<std::string> Take()
    {
        auto taken = std::move(lines);
        // A moved-from vector is valid but its contents are unspecified, so it is cleared to make
        // sure the next lines start from an empty list.
        lines.clear();
        return taken;
    }
    PhysicsWorld& world() { return runtime.GetService<PhysicsWorld>(); }

    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

} // namespace

// The ball's radius of 0.5 and the box's half width of 0.5 make them touch when their centres are
// less than 1 apart along X: -3 is apart, -0.9 and 0.2 touch, 3 is apart again.
TEST_F(PhysicsWorldTest, MovingTriggerStartsAndStopsTouchingOnceForBothObjects)
{
    SphereCollider& leg = Ball("leg", {-3, 0, 0});
    BoxCollider& rail = Box("rail", {0, 0, 0});
    Step();
    EXPECT_TRUE(Take().empty());

    leg.transform().SetPosition({-0.9f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"leg enter rail", "rail enter leg"}));
    EXPECT_TRUE(world().AreTouching(leg, rail));
    EXPECT_EQ(world().TouchingPairCount(), 1);

    leg.transform().SetPosition({0.2f, 0, 0});
    // Two steps without an exit or a second enter show that a lasting contact is silent, even in
    // the step where the leg moved inside it.
    Step();
    Step();
    EXPECT_TRUE(Take().empty()) << "still touching: no repeats";

    leg.transform().SetPosition({3, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"leg exit rail", "rail exit leg"}));
    EXPECT_FALSE(world().AreTouching(leg, rail));
    EXPECT_EQ(world().TouchingPairCount(), 0);
}

TEST_F(PhysicsWorldTest, NotificationsComeOnlyInTheFixedStep)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0});
    Box("rail", {0, 0, 0});
    // A frame of 10 ms holds no fixed step yet: nothing is decided.
    runtime.Frame(0.01f);
    EXPECT_TRUE(Take().empty());
    // The second 10 ms frame brings the elapsed time to 20 ms, which is enough for a fixed step,
    // so both sides are told now: two lines for one contact.
    runtime.Frame(0.01f);
    EXPECT_EQ(Take().size(), 2u);
    EXPECT_TRUE(leg.GetComponent<ContactLog>()->sawFixedStep);
}

TEST_F(PhysicsWorldTest, TurningAndScalingChangeWhatTouches)
{
    // A 2 x 0.2 x 0.2 bar at the origin and a small ball 0.8 up: the bar reaches it only standing up.
    BoxCollider& bar = Box("bar", {0, 0, 0}, {2, 0.2f, 0.2f}, true);
    Ball("ball", {0, 0.8f, 0}, 0.1f, false);
    Step();
    EXPECT_TRUE(Take().empty());

    // A quarter turn about Z stands the bar's length of 2 upright, so it reaches y = 1, past the
    // ball's lowest point at 0.7. Lying flat it reaches only 0.1.
    bar.transform().SetEulerAngles({0, 0, 90});
    Step();
    EXPECT_EQ(Take(), (Lines{"bar enter ball", "ball enter bar"}));

    bar.transform().SetEulerAngles({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"bar exit ball", "ball exit bar"}));

    // Scaling the bar's parent up 4 times in Y makes it 0.8 thick: its top face reaches 0.4, the ball
    // starts at 0.7.
    GameObject& holder = GameObject::Create("holder");
    bar.transform().SetParent(&holder.transform());
    holder.transform().SetLocalScale({1, 4, 1});
    Step();
    EXPECT_TRUE(Take().empty());
    // Eight times the half thickness of 0.1 puts the top face at 0.8, above 0.7. The bar's own
    // transform is not touched here, so the world has to notice a change made on the parent.
    holder.transform().SetLocalScale({1, 8, 1});
    Step();
    EXPECT_EQ(Take(), (Lines{"bar enter ball", "ball enter bar"}));
}

TEST_F(PhysicsWorldTest, ChangedFieldsAreNoticed)
{
    SphereCollider& ball = Ball("ball", {0, 0, 0}, 0.1f);
    BoxCollider& box = Box("box", {2, 0, 0});
    Step();
    // The box's near face is at 2 - 0.5 = 1.5, so a radius of 1.6 reaches it without anything
    // having moved.
    ball.SetRadius(1.6f);
    Step();
    EXPECT_EQ(Take(), (Lines{"ball enter box", "box enter ball"}));
    // The offset shifts the box to 2.5 through 3.5 while its object stays at 2, which takes it out
    // of the ball's reach of 1.6.
    box.SetCenter({1, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"ball exit box", "box exit ball"}));
}

TEST_F(PhysicsWorldTest, SwitchingOffSendsStopTouchingInTheNextStepAndOnStartsAgain)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0});
    BoxCollider& rail = Box("rail", {0, 0, 0});
    Step();
    Take();

    leg.SetEnabled(false);
    // The query answers no at once, while the exit lines wait for the next step. Code that reads
    // both must expect them to differ in between.
    EXPECT_FALSE(world().AreTouching(leg, rail));
    EXPECT_TRUE(Take().empty()) << "nothing before the step";
    Step();
    // The leg's own ContactLog is still enabled, so it hears the end of the contact too.
    EXPECT_EQ(Take(), (Lines{"leg exit rail", "rail exit leg"}));
    Step();
    EXPECT_TRUE(Take().empty());

    leg.SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"rail enter leg", "leg enter rail"})) << "the rail was enabled first now";

    // Off and on again within one frame still ends and restarts the contact.
    leg.SetEnabled(false);
    leg.SetEnabled(true);
    Step();
    // The stop and the start are both delivered in one step, stops first. The rail leads in both
    // halves because the leg was enabled after it.
    EXPECT_EQ(Take(), (Lines{"rail exit leg", "leg exit rail", "rail enter leg", "leg enter rail"}));
}

TEST_F(PhysicsWorldTest, DeactivatedObjectsStopTouchingWithoutHearingIt)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0});
    Box("rail", {0, 0, 0});
    Step();
    Take();
    // Deactivating the object also takes its ContactLog out, unlike switching off the collider
    // alone, so just the rail hears the end.
    leg.gameObject().SetActive(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"rail exit leg"}));
    leg.gameObject().SetActive(true);
    Step();
    // Coming back makes the leg the later of the two, so the rail's side is now told first
    // although the leg was created first.
    EXPECT_EQ(Take(), (Lines{"rail enter leg", "leg enter rail"}));
}

TEST_F(PhysicsWorldTest, DestroyedCollidersEndTheirContactsSilently)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0});
    BoxCollider& rail = Box("rail", {0, 0, 0});
    Ball("other leg", {0.2f, 0, 0});
    Step();
    Take();
    // The three colliders all overlap around the origin: leg with rail, leg with other leg, and
    // rail with other leg. The last pair reports too, since a ball is a trigger.
    EXPECT_EQ(world().TouchingPairCount(), 3);

    Destroy(rail.gameObject());
    Step();
    Step();
    EXPECT_TRUE(Take().empty());
    // Both pairs with the rail are gone and the two legs still touch. Neither leg got an exit line
    // for the rail, so code that counts enters and exits cannot rely on an exit for a destroyed
    // partner.
    EXPECT_EQ(world().TouchingPairCount(), 1);
    EXPECT_EQ(world().ColliderCount(), 2);

    // The component goes at the end of this frame; the next step drops its contact.
    Destroy(&leg);
    Step();
    Step();
    // This time just the collider was destroyed. The object and its ContactLog live on, and still
    // no exit is written on either side.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world().TouchingPairCount(), 0);
    EXPECT_EQ(world().ColliderCount(), 1);
}

TEST_F(PhysicsWorldTest, OnlyPairsWithATriggerOnDifferentObjectsReport)
{
    BoxCollider& solid = Box("solid", {0, 0, 0});
    Box("other solid", {0.5f, 0, 0});
    Step();
    EXPECT_TRUE(Take().empty()) << "two colliders that are not triggers";

    // A second collider on the same object never touches the first.
    auto& inner = solid.gameObject().AddComponent<SphereCollider>();
    inner.SetIsTrigger(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"other solid enter solid", "solid enter other solid"}));

    // Contacts belong to pairs of colliders, not of objects. The pair with the inner ball loses
    // its trigger and ends, the pair with the solid box gains one and starts, so four lines come
    // although the two objects overlap all the time.
    solid.SetIsTrigger(true);
    inner.SetIsTrigger(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"other solid exit solid", "solid exit other solid", "solid enter other solid",
                             "other solid enter solid"}));
}

TEST_F(PhysicsWorldTest, StopsComeBeforeStartsWithinOneStep)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0}, 0.4f);
    Box("first rail", {0, 0, 0});
    Box("second rail", {3, 0, 0});
    Step();
    Take();
    // One jump leaves the first rail and reaches the second in the same step. With a radius of 0.4
    // the leg touches just one of them at a time, since the rails end at 0.5 and begin at 2.5.
    leg.transform().SetPosition({3, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"leg exit first rail", "first rail exit leg", "leg enter second rail",
                             "second rail enter leg"}));
}

TEST_F(PhysicsWorldTest, AFailingHandlerIsContainedAndTheOthersStillHear)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0});
    Box("rail", {0, 0, 0});
    // The leg is told first, so its failure comes before the rail's turn and would silence the
    // rail if the exception escaped.
    leg.GetComponent<ContactLog>()->throwOnEnter = true;
    Step();
    EXPECT_EQ(Take(), (Lines{"leg enter rail", "rail enter leg"}));
    // The exception does not vanish: it becomes one error line that names the handler, the
    // component, the object and the message.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"OnTriggerEnter of ContactLog on 'leg' failed: handler failed"});
}

// The gate's ContactLog stays enabled here; its collider alone goes off. That is enough to drop
// the gate's pending enter line, and an enter that was dropped has no exit to match it later.
TEST_F(PhysicsWorldTest, SwitchingOffFromAHandlerSilencesTheRestOfTheStep)
{
    SphereCollider& leg = Ball("leg", {0, 0, 0});
    BoxCollider& gate = Box("gate", {0, 0, 0});
    leg.GetComponent<ContactLog>()->switchOffOnEnter = Ref<Collider>(gate);
    Step();
    EXPECT_EQ(Take(), (Lines{"leg enter gate"})) << "the gate went off before its own side was told";
    Step();
    EXPECT_EQ(Take(), (Lines{"leg exit gate"})) << "only the side that heard the start hears the stop";
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsWorldTest, WhatAHandlerSwitchesOffHearsOfNoFurtherStartInThatStep)
{
    // Two feet reach one gate in the same step; the first foot's handler switches the gate off.
    SphereCollider& left = Ball("left", {-0.6f, 0, 0});
    SphereCollider& right = Ball("right", {0.6f, 0, 0});
    BoxCollider& gate = Box("gate", {0, 0, 5}, {2, 1, 1});
    left.GetComponent<ContactLog>()->switchOffOnEnter = Ref<Collider>(gate);
    // Both feet are armed because the test does not fix which of them is told first.
    right.GetComponent<ContactLog>()->switchOffOnEnter = Ref<Collider>(gate);
    Step();
    Take();
    gate.transform().SetPosition({0, 0, 0});
    Step();
    const Lines heard = Take();
    ASSERT_EQ(heard.size(), 1u) << "one foot, once";
    // The name before the first space tells which foot was first, and the later checks are built
    // from it.
    const std::string foot = heard[0].substr(0, heard[0].find(' '));
    EXPECT_EQ(heard[0], foot + " enter gate");
    EXPECT_FALSE(world().AreTouching(left, gate));
    Step();
    EXPECT_EQ(Take(), (Lines{foot + " exit gate"}));
    EXPECT_EQ(world().TouchingPairCount(), 0);
}

TEST_F(PhysicsWorldTest, WhatAHandlerDestroysOrDeactivatesHearsOfNoFurtherStart)
{
    for (const bool destroy : {true, false}) {
        SphereCollider& leg = Ball("leg", {0, 0, 0});
        BoxCollider& gate = Box("gate", {0, 0, 0});
        // The cleanup below needs a handle that outlasts the gate: in the first round the object
        // is destroyed during the step, and the plain reference must not be used after that.
        const Ref<GameObject> gateObject(gate.gameObject());
        SphereCollider& other = Ball("other", {0.1f, 0, 0});
        auto* contacts = leg.GetComponent<ContactLog>();
        contacts->onEnter = [&, destroy] {
            if (destroy) {
                Destroy(&gate.gameObject());
            } else {
                gate.gameObject().SetActive(false);
            }
            // Splits the journal. Lines above the marker may rightly name the gate, such as the
            // one the leg has just written; below it no line may, on either side of a contact.
            lines.push_back("--");
            contacts->onEnter = nullptr;
        };
        Step();
        const Lines heard = Take();
        const auto marker = std::find(heard.begin(), heard.end(), "--");
        // Must stop the test when the handler never ran, because the loop below starts one past
        // the marker and could not do so from the end.
        ASSERT_NE(marker, heard.end());
        for (auto line = marker + 1; line != heard.end(); ++line) {
            EXPECT_EQ(line->find("gate"), std::string::npos)
                << (destroy ? "destroyed: " : "deactivated: ") << *line;
        }
        // The destroyed gate is gone already; the deactivated one goes with the rest.
        for (Ref<GameObject> object : {Ref<GameObject>(leg.gameObject()), Ref<GameObject>(other.gameObject()),
                                       Ref<GameObject>(gateObject)}) {
            Destroy(object.Get());
        }
        // Runs the destruction to its end, and the take after it throws away anything written, so
        // the second round starts with an empty world and journal.
        Step();
        Take();
    }
}

TEST_F(PhysicsWorldTest, AStepReadsOnlyWhatMovedOrChanged)
{
    for (int i = 0; i < 200; ++i) {
        // Twenty unit boxes to a row, 1.5 apart, leave gaps of 0.5, so no rail touches another.
        // Rail 25, for example, stands at x = 7.5, z = 1.5.
        Box("rail" + std::to_string(i),
            {static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i / 20) * 1.5f});
    }
    SphereCollider& leg = Ball("leg", {0.7f, 0, 0});
    Step();
    // The first step takes the new colliders in; the second has nothing new to do, and the
    // counters describe that latest step alone.
    Step();
    EXPECT_EQ(world().RefreshedCount(), 0);
    EXPECT_EQ(world().TestedPairCount(), 0);

    leg.transform().SetPosition({0.8f, 0, 0});
    Step();
    EXPECT_EQ(world().RefreshedCount(), 1);
    EXPECT_LE(world().TestedPairCount(), 4) << "only the leg's pairs";

    BoxCollider& far = Box("far rail", {100, 0, 0});
    // Lets the world take in the new box first, so that the next count can come from SetSize
    // alone.
    Step();
    far.SetSize({1, 1, 1});
    Step();
    EXPECT_EQ(world().RefreshedCount(), 0) << "the same size is no change";
    far.SetSize({2, 1, 1});
    Step();
    EXPECT_EQ(world().RefreshedCount(), 1);
}

TEST_F(PhysicsWorldTest, CollidersSharingAnObjectEachFollowItWhenTheOtherGoes)
{
    for (const bool dropFirst : {true, false}) {
        GameObject& pair = Object("pair", {0, 0, 0});
        auto& box = pair.AddComponent<BoxCollider>();
        auto& ball = pair.AddComponent<SphereCollider>();
        ball.SetIsTrigger(true);
        SphereCollider& probe = Ball("probe", {5, 0, 0}, 0.5f, false);
        Step();
        (dropFirst ? static_cast<Collider&>(box) : ball).SetEnabled(false);
        // Done in both rounds, so whichever collider is left is a trigger. The probe is solid and
        // a pair without a trigger would report nothing.
        box.SetIsTrigger(true);
        pair.transform().SetPosition({4.5f, 0, 0});
        Step();
        // Exactly one contact: the collider left on must have followed the object's move, and the
        // one switched off must add no lines of its own.
        EXPECT_EQ(Take(), (Lines{"pair enter probe", "probe enter pair"}))
            << (dropFirst ? "box off" : "ball off");
        Destroy(&pair);
        Destroy(&probe.gameObject());
        Step();
        Take();
    }
}

TEST_F(PhysicsWorldTest, CollidersCreatedInactiveOrDisabledTakeNoPart)
{
    GameObject& hidden = Object("hidden", {0, 0, 0});
    // The object is inactive before it gets its collider, so the collider is never enabled, and
    // the count below includes the rail alone.
    hidden.SetActive(false);
    hidden.AddComponent<SphereCollider>().SetIsTrigger(true);
    Box("rail", {0, 0, 0});
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world().ColliderCount(), 1);
}

TEST_F(PhysicsWorldTest, CapsuleFollowsItsDirectionAndReportsABadOne)
{
    GameObject& object = Object("capsule", {0, 0, 0});
    auto& capsule = object.AddComponent<CapsuleCollider>();
    capsule.SetIsTrigger(true);
    capsule.SetHeight(6);
    capsule.SetRadius(0.25f);
    Ball("ahead", {0, 0, 2.5f}, 0.3f, false);
    Step();
    EXPECT_TRUE(Take().empty()) << "standing along Y";
    // Along Z the height of 6 reaches from -3 to 3 and covers the ball at 2.5. Along Y the ball is
    // 2.5 away from the axis, far more than the radii of 0.25 and 0.3 together.
    capsule.SetDirection(2);
    Step();
    EXPECT_EQ(Take(), (Lines{"capsule enter ahead", "ahead enter capsule"}));

    capsule.SetEnabled(false);
    capsule.SetDirection(7);
    // The bad direction is set while the collider is off, and exactly one error is expected once
    // it is on again.
    capsule.SetEnabled(true);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "CapsuleCollider on 'capsule': direction 7 is not 0 (X), 1 (Y) or 2 (Z); 1 (Y) is used"});
}

TEST_F(PhysicsWorldTest, ManyMovingCollidersAgreeWithTestingEveryPair)
{
    // A fixed seed gives the same layout on every run of the same build, so a failure can be
    // repeated.
    std::mt19937 random(21);
    std::uniform_real_distribution<float> position(-6, 6);
    std::uniform_real_distribution<float> angle(0, 360);
    std::uniform_real_distribution<float> size(0.2f, 1.6f);
    std::vector<Collider*> colliders;
    for (int i = 0; i < 160; ++i) {
        GameObject& object = GameObject::Create("c" + std::to_string(i));
        object.AddComponent<ContactLog>();
        object.transform().SetPosition({position(random), position(random), position(random)});
        object.transform().SetEulerAngles({angle(random), angle(random), angle(random)});
        Collider* collider = nullptr;
        switch (i % 3) {
        case 0:
            collider = &object.AddComponent<BoxCollider>();
            static_cast<BoxCollider*>(collider)->SetSize({size(random), size(random), size(random)});
            break;
        case 1:
            collider = &object.AddComponent<SphereCollider>();
            static_cast<SphereCollider*>(collider)->SetRadius(size(random) * 0.5f);
            break;
        default:
            collider = &object.AddComponent<CapsuleCollider>();
            static_cast<CapsuleCollider*>(collider)->SetRadius(size(random) * 0.3f);
            // Capsules are the objects 2, 5, 8 and so on, so this alternates between X for even
            // numbers and Y for odd ones.
            static_cast<CapsuleCollider*>(collider)->SetDirection(i % 2);
            break;
        }
        // Every fourth collider is solid, 40 of the 160, so pairs of overlapping solids can occur
        // that must not count as touching.
        collider->SetIsTrigger(i % 4 != 0);
        colliders.push_back(collider);
    }
    std::uniform_real_distribution<float> nudge(-0.4f, 0.4f);
    for (int step = 0; step < 15; ++step) {
        // A third of them wander, some a long way (past their grown bounds), some turn.
        for (std::size_t i = step % 3; i < colliders.size(); i += 3) {
            Transform& t = colliders[i]->transform();
            // The factor 8 turns a nudge of at most 0.4 into as much as 3.2 per axis.
            t.SetPosition(t.Position() +
                          Vector3{nudge(random), nudge(random), nudge(random)} * (i % 5 == 0 ? 8.0f : 1.0f));
            t.Rotate({nudge(random) * 30, 0, 0});
        }
        Step();
        int touching = 0;
        for (std::size_t a = 0; a < colliders.size(); ++a) {
            for (std::size_t b = a + 1; b < colliders.size(); ++b) {
                // The expected answer tests the current shapes directly for all 12720 pairs, so a
                // pair the world missed, kept too long or reported without a trigger shows up
                // here.
                const bool expected =
                    (colliders[a]->IsTrigger() || colliders[b]->IsTrigger()) &&
                    Overlap::Test(colliders[a]->GetWorldShape(), colliders[b]->GetWorldShape());
                touching += expected ? 1 : 0;
                ASSERT_EQ(world().AreTouching(*colliders[a], *colliders[b]), expected)
                    << "step " << step << ", " << a << " and " << b;
            }
        }
        EXPECT_EQ(world().TouchingPairCount(), touching);
        // Keeps the comparison from passing on a layout where nothing touches.
        EXPECT_GT(touching, 0);
    }
    // Both sides heard every start, and every stop of a pair that no longer touches.
    int starts = 0;
    int stops = 0;
    // Nothing was taken during this test, so the lines cover the whole run. A start and a stop
    // write two lines each: 10 pairs started and 4 ended give 20 - 8 = 12, twice the 6 still
    // touching.
    for (const std::string& line : lines) {
        starts += line.find(" enter ") != std::string::npos;
        stops += line.find(" exit ") != std::string::npos;
    }
    EXPECT_EQ(starts - stops, 2 * world().TouchingPairCount());
    EXPECT_GT(stops, 0);
}
