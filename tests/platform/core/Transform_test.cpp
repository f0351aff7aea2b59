/*
 * Checks how a tree of transforms turns local values into world values and back, and that the
 * values stay right after changes on an object or above it. The tests build small chains of
 * parents and children, change one level and read another. The order of readings and changes
 * matters: observer notices depend on what was read in between, and a value that was read once
 * must still follow later changes. Results are compared within a tolerance, except where two ways
 * of placing an object must agree bit for bit.
 */
#include "platform/core/Transform.hpp"
#include "support/RuntimeFixture.hpp"

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

// Each component is compared by itself, so a failure shows which axis is off. The tolerance is
// absolute: it doesn't grow with the size of the values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectSameRotation(Quaternion actual, Quaternion expected)
{
    // For unit quaternions, q and -q are the same rotation and their dot product is -1, so the
    // absolute value accepts either sign.
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, 1e-5f);
}

} // namespace

using TransformTest = RuntimeTest;

TEST_F(TransformTest, WorldAndLocalRoundTripUnderARotatedScaledParent)
{
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetRotation(Quaternion::Euler(10, 70, -30));
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 0});

    // One unit along the parent's right, doubled by its scale.
    ExpectNear(child.transform().Position(), Vector3{1, 2, 3} + parent.transform().Right() * 2);

    const Vector3 world{-4, 5, 9};
    child.transform().SetPosition(world);
    ExpectNear(child.transform().Position(), world);
    // SetPosition has to store a local position under this parent; taking that value through the
    // parent again must lead back to the world point.
    ExpectNear(parent.transform().TransformPoint(child.transform().LocalPosition()), world);

    const Quaternion rotation = Quaternion::Euler(45, 20, 5);
    child.transform().SetRotation(rotation);
    ExpectSameRotation(child.transform().Rotation(), rotation);
    // The world rotation is the parent's times the local one, in this order. Swapping the factors
    // would give another rotation, as the two turn about different axes.
    ExpectSameRotation(parent.transform().Rotation() * child.transform().LocalRotation(), rotation);
    ExpectNear(child.transform().LossyScale(), {2, 2, 2});
}

// Directions turn with the rotation alone and come back; vectors take the non-uniform scale as well and
// come back through the inverse matrix.
TEST_F(TransformTest, DirectionsAndVectorsGoToTheWorldAndBackUnderRotationAndNonUniformScale)
{
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetRotation(Quaternion::Euler(30, 45, 10));
    // Three different factors, so a scale that is left out or applied to the wrong axis changes
    // the result.
    parent.transform().SetLocalScale({2, 0.5f, 3});
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({0.5f, -1, 2});
    child.transform().SetLocalRotation(Quaternion::Euler(0, 20, 0));
    const Transform& t = child.transform();

    const Vector3 local{0.3f, -0.7f, 0.2f};
    const Vector3 direction = t.TransformDirection(local);
    EXPECT_NEAR(direction.Magnitude(), local.Magnitude(), 1e-5f);
    ExpectNear(direction, t.Rotation() * local);
    ExpectNear(t.InverseTransformDirection(direction), local);

    const Vector3 vector = t.TransformVector(local);
    // Subtracting the image of the origin takes the position out again and leaves what rotation
    // and scale do to the vector.
    ExpectNear(vector, t.TransformPoint(local) - t.TransformPoint({0, 0, 0}));
    ExpectNear(t.WorldToLocalMatrix().MultiplyVector(vector), local);
    ExpectNear(t.WorldToLocalMatrix().MultiplyPoint3x4(t.Position()), {0, 0, 0});
    // The scale is not uniform, so a vector and a direction part ways.
    EXPECT_GT((vector.Normalized() - direction.Normalized()).Magnitude(), 0.01f);
}

TEST_F(TransformTest, SiblingOrderMovesToTheEndAndDetachedChildrenKeepTheirPlaceInTheWorld)
{
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({0, 1, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    std::vector<GameObject*> children;
    for (const char* name : {"a", "b", "c"}) {
        auto& child = GameObject::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        child.transform().SetLocalPosition({1, 0, 0});
        children.push_back(&child);
    }
    // Moving the first child to the end shifts the others up by one: a, b, c becomes b, c, a.
    children[0]->transform().SetAsLastSibling();
    EXPECT_EQ(children[1]->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(children[2]->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(children[0]->transform().GetSiblingIndex(), 2);
    EXPECT_EQ(&parent.transform().GetChild(2), &children[0]->transform());

    // The three children share the local position {1, 0, 0}, so one world position serves as the
    // expected value for each of them.
    const Vector3 where = children[1]->transform().Position();
    parent.transform().DetachChildren();
    EXPECT_EQ(parent.transform().ChildCount(), 0);
    for (GameObject* child : children) {
        EXPECT_EQ(child->transform().Parent(), nullptr);
        ExpectNear(child->transform().Position(), where);
        // With no parent left, the factor 2 can only come from the child's own local scale, so
        // detaching must have put it there.
        ExpectNear(child->transform().LossyScale(), {2, 2, 2});
    }
}

TEST_F(TransformTest, TheLossyScaleFollowsEveryChangeAboveOrOnTheObjectAfterItWasRead)
{
    auto& grandparent = GameObject::Create("grandparent");
    auto& parent = GameObject::Create("parent");
    parent.transform().SetParent(&grandparent.transform(), false);
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalScale({1, 2, 3});
    // This reading has to come before the steps: they check that a scale that was already read
    // still follows later changes.
    ExpectNear(child.transform().LossyScale(), {1, 2, 3});

    // Down the chain the scales multiply per axis: {2, 2, 2} times {1, 2, 3} gives {2, 4, 6}, then
    // the parent's 0.5 on z brings 6 down to 3. With the child's own scale back at 1, {2, 2, 1} is
    // left. The steps build on each other, so a new one must expect the state left by those before
    // it.
    const std::vector<std::pair<std::function<void()>, Vector3>> steps = {
        {[&] {
             grandparent.transform().SetLocalScale({2, 2, 2});
         },
         {2, 4, 6}},
        {[&] {
             parent.transform().SetLocalScale({1, 1, 0.5f});
         },
         {2, 4, 3}},
        {[&] {
             child.transform().SetLocalScale({1, 1, 1});
         },
         {2, 2, 1}},
        // Turning keeps the scale along the object's own axes.
        {[&] { grandparent.transform().SetRotation(Quaternion::Euler(0, 90, 0)); }, {2, 2, 1}},
        {[&] { child.transform().SetParent(nullptr, false); }, {1, 1, 1}},
    };
    for (const auto& [step, expected] : steps) {
        step();
        ExpectNear(child.transform().LossyScale(), expected);
        // Nothing changed since the line above, so a second reading must repeat the first.
        ExpectNear(child.transform().LossyScale(), expected);
    }
}

TEST_F(TransformTest, ParentingKeepsWorldValuesOrLocalValuesAsAsked)
{
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({1, 3, 1});

    auto& kept = GameObject::Create("kept");
    kept.transform().SetPosition({0, 1, 5});
    // With true the world values stay, so the local ones have to make up for the parent's
    // position, its quarter turn and its stretch of 3 on y.
    kept.transform().SetParent(&parent.transform(), true);
    ExpectNear(kept.transform().Position(), {0, 1, 5});
    ExpectNear(kept.transform().LossyScale(), {1, 1, 1});

    auto& moved = GameObject::Create("moved");
    moved.transform().SetLocalPosition({0, 1, 5});
    // With false the local values stay and the world values follow from the parent: local z 5 ends
    // up as x = 10 + 5 = 15, and local y 1 as 1 * 3 = 3.
    moved.transform().SetParent(&parent.transform(), false);
    ExpectNear(moved.transform().LocalPosition(), {0, 1, 5});
    // Local +Z turns to world +X under a quarter turn about Y; local Y is stretched three times.
    ExpectNear(moved.transform().Position(), {15, 3, 0});

    // Leaving the parent with true must keep the world position that the parenting with false
    // produced.
    moved.transform().SetParent(nullptr, true);
    ExpectNear(moved.transform().Position(), {15, 3, 0});
}

TEST_F(TransformTest, MovingAParentMovesItsChildren)
{
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    // Neither object has been placed yet, so it makes no difference here whether the default keeps
    // world or local values.
    child.transform().SetParent(&parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    ExpectNear(child.transform().Position(), {0, 0, 1});
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 180, 0));
    // The half turn about Y takes the child's local +Z to world -Z, so it lies at z = -1 beside
    // the parent's x of 5.
    ExpectNear(child.transform().Position(), {5, 0, -1});
}

// Counts the notices a transform's observer gets.
struct CountingObserver : TransformObserver {
    void TransformChanged(Transform&, int tag) override
    {
        ++notices;
        // The tag is the number handed to SetObserver along with the observer; keeping it lets a
        // test check that it comes back unchanged.
        lastTag = tag;
    }
    int notices = 0;
    // Differs from the 7 a test registers, so a tag that never arrived can't pass for the right
    // one.
    int lastTag = -1;
};

TEST_F(TransformTest, TheChangeStampMovesWithEveryChangeAboveOrAtTheTransform)
{
    auto& grandParent = GameObject::Create("grand parent");
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    auto& other = GameObject::Create("other");
    parent.transform().SetParent(&grandParent.transform());
    child.transform().SetParent(&parent.transform());
    Transform& t = child.transform();

    // The test only asks whether two stamps differ. It relies on no start value and no step
    // between them.
    std::uint64_t seen = t.ChangeStamp();
    EXPECT_EQ(t.ChangeStamp(), seen) << "reading changes nothing";
    other.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(t.ChangeStamp(), seen) << "an unrelated transform";

    // Two changes between readings, changes of each kind, at each level, and re-parenting.
    const std::vector<std::function<void()>> changes = {
        [&] {
            t.SetLocalPosition({0, 1, 0});
        },
        [&] {
            parent.transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
            parent.transform().SetLocalScale({2, 2, 2});
        },
        [&] {
            grandParent.transform().Translate({0, 0, 4});
        },
        [&] { t.SetParent(&other.transform()); },
        [&] {
            // This has to follow the re-parenting: other is above t only since then, and its move
            // before the loop had to leave the stamp alone.
            other.transform().SetLocalScale({1, 3, 1});
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        const std::uint64_t now = t.ChangeStamp();
        EXPECT_NE(now, seen) << "change " << i;
        // Each change is measured against the stamp right before it, so a stamp that moved once
        // and then stood still would fail in the next round.
        seen = now;
    }
    // grandParent was above t until t moved below other, and its moves changed the stamp then; now
    // they must not.
    grandParent.transform().SetPosition({9, 9, 9});
    EXPECT_EQ(t.ChangeStamp(), seen) << "no longer below it";
}

TEST_F(TransformTest, TheObserverHearsOfTheFirstChangeAfterEachReading)
{
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    CountingObserver observer;
    child.transform().SetObserver(&observer, 7);
    // The result is not used: the reading itself matters. After it the next change on the child or
    // above it sends a notice, and further changes stay silent until the child is read again.
    child.transform().Position();

    parent.transform().SetPosition({1, 0, 0});
    child.transform().SetLocalPosition({0, 1, 0});
    EXPECT_EQ(observer.notices, 1) << "unread changes are one notice";
    EXPECT_EQ(observer.lastTag, 7);
    // Reading only the rotation is enough for the next change to be reported, although both
    // changes before it were moves.
    child.transform().Rotation();
    parent.transform().Rotate({0, 90, 0});
    EXPECT_EQ(observer.notices, 2);

    child.transform().SetObserver(nullptr);
    // Were the observer still set, this reading would make the move below send a third notice; the
    // count has to stay at 2.
    child.transform().Position();
    parent.transform().SetPosition({5, 0, 0});
    EXPECT_EQ(observer.notices, 2);
}

TEST_F(TransformTest, PlacingAndTurningAtOnceEndsAsTheTwoSettersDoAndIsOneNotice)
{
    // Under a turned, scaled parent, bit for bit: physics compares world matrices exactly.
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetRotation(Quaternion::Euler(10, 70, -30));
    parent.transform().SetLocalScale({2, 1, 3});
    auto& oneByOne = GameObject::Create("one by one");
    auto& atOnce = GameObject::Create("at once");
    auto& below = GameObject::Create("below");
    oneByOne.transform().SetParent(&parent.transform(), false);
    atOnce.transform().SetParent(&parent.transform(), false);
    // below hangs under the object that is placed in one call. Its notices, stamp and position
    // show what that call passes on to the objects under it.
    below.transform().SetParent(&atOnce.transform(), false);
    below.transform().SetLocalPosition({0, 0, 1});
    CountingObserver observer;
    below.transform().SetObserver(&observer);
    // Taken once the whole chain is set up, so a different stamp at the end can only come from
    // placing atOnce.
    const std::uint64_t stamp = below.transform().ChangeStamp();
    const Vector3 position{-4, 5, 9};
    const Quaternion rotation = Quaternion::Euler(45, 20, 5);

    oneByOne.transform().SetPosition(position);
    oneByOne.transform().SetRotation(rotation);
    atOnce.transform().SetPositionAndRotation(position, rotation);

    const Transform& a = oneByOne.transform();
    const Transform& b = atOnce.transform();
    // memcmp looks at bytes, not values, so even 0 and -0 would count as different. It can only
    // succeed because both objects share a parent and have the same local scale.
    EXPECT_EQ(std::memcmp(&a.LocalToWorldMatrix(), &b.LocalToWorldMatrix(), sizeof(Matrix4x4)), 0);
    const Quaternion ra = a.Rotation();
    const Quaternion rb = b.Rotation();
    EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
    EXPECT_EQ(observer.notices, 1);
    EXPECT_NE(below.transform().ChangeStamp(), stamp);
    ExpectNear(below.transform().Position(), b.TransformPoint({0, 0, 1}));
}

TEST_F(TransformTest, WorldValuesReadInAnyOrderFollowEveryKindOfChangeAbove)
{
    // A rider's step: move, read the rotation, turn; its parent and grandparent move and turn between.
    // Every reading matches a fresh chain built with the same local values.
    auto& grand = GameObject::Create("grand");
    auto& parent = GameObject::Create("parent");
    auto& rider = GameObject::Create("rider");
    parent.transform().SetParent(&grand.transform(), false);
    rider.transform().SetParent(&parent.transform(), false);
    // Builds a second chain from the current local values and returns its last link. Its objects
    // are new, so no world value read from an earlier state can linger in them, which makes them
    // the measure for the long-lived chain. Each call adds three more objects to the scene.
    const auto fresh = [&] {
        auto& g = GameObject::Create("g");
        auto& p = GameObject::Create("p");
        auto& r = GameObject::Create("r");
        p.transform().SetParent(&g.transform(), false);
        r.transform().SetParent(&p.transform(), false);
        // Pairs each object with its counterpart, from the top down. The three local values and
        // the parents are all that world values follow from, so nothing else has to be copied.
        for (auto [from, to] : {std::pair{&grand, &g}, std::pair{&parent, &p}, std::pair{&rider, &r}}) {
            to->transform().SetLocalPosition(from->transform().LocalPosition());
            to->transform().SetLocalRotation(from->transform().LocalRotation());
            to->transform().SetLocalScale(from->transform().LocalScale());
        }
        return &r.transform();
    };
    // The changes add up on the same three objects and switch between levels and between moving,
    // turning and scaling. A case added here runs on the state that the earlier ones left.
    const std::vector<std::function<void()>> changes = {
        [&] {
            rider.transform().SetPosition({1, 2, 3});
        },
        [&] {
            grand.transform().SetPosition({-4, 0, 2});
        },
        [&] { rider.transform().SetRotation(Quaternion::Euler(0, 30, 0)); },
        [&] {
            parent.transform().SetLocalScale({2, 1, 2});
        },
        [&] { grand.transform().SetRotation(Quaternion::Euler(10, 0, 20)); },
        [&] {
            parent.transform().SetLocalPosition({0, 5, 0});
        },
        [&] { parent.transform().SetLocalRotation(Quaternion::Euler(0, -45, 0)); },
        [&] { rider.transform().SetRotation(Quaternion::Euler(5, 0, 0)); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        // Readings in a different order after each change: rotation alone, the inverse, the matrix.
        const Transform& expected = *fresh();
        // On even rounds the rotation is read before any matrix, on odd rounds the inverse comes
        // first, so neither kind of reading can count on the other to have brought the values up
        // to date.
        if (i % 2 == 0) {
            ExpectSameRotation(rider.transform().Rotation(), expected.Rotation());
        }
        ExpectNear(rider.transform().InverseTransformPoint({1, 1, 1}),
                   expected.InverseTransformPoint({1, 1, 1}));
        // expected is the new rider, so its parent is the counterpart of parent. This reading
        // checks the middle of the chain, where a change to rider must have no effect.
        ExpectNear(parent.transform().InverseTransformPoint({1, 1, 1}),
                   expected.Parent()->InverseTransformPoint({1, 1, 1}));
        ExpectSameRotation(rider.transform().Rotation(), expected.Rotation());
        ExpectNear(rider.transform().Position(), expected.Position());
    }
    // A move, then a turn above with nothing read between: the turn still reaches the rotation read
    // before the move.
    rider.transform().Rotation();
    parent.transform().SetLocalPosition({3, 0, 0});
    grand.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The new chain is built only now, after both changes, so it holds the local values as they
    // are at this point.
    ExpectSameRotation(rider.transform().Rotation(), fresh()->Rotation());
}

// Angles in degrees, and the world directions in which the object's own +Z (forward) and +Y (up)
// must point after the turn.
struct EulerCase {
    Vector3 euler;
    Vector3 forward;
    Vector3 up;
};

// Joins the runtime fixture, which GameObject::Create needs, with the parameter; GoogleTest builds
// a new fixture for each case.
class TransformEulerTest : public RuntimeTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(TransformEulerTest, KnownRotationsTurnTheAxesAndReadBackIn0To360)
{
    const auto& c = GetParam();
    auto& object = GameObject::Create("turned");
    object.transform().SetEulerAngles(c.euler);
    ExpectNear(object.transform().Forward(), c.forward);
    ExpectNear(object.transform().Up(), c.up);
    // The angles need not come back as they went in: -90 has to read as an angle from 0 up to 360,
    // and 270 is the same turn. So the range is checked per angle, and the rotations are compared
    // as a whole.
    const Vector3 back = object.transform().EulerAngles();
    for (float angle : {back.x, back.y, back.z}) {
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    // With X at 90 or -90, turns about Y and Z fall on the same line, so several sets of angles
    // describe one rotation; comparing the numbers would refuse valid answers.
    ExpectSameRotation(Quaternion::Euler(back), Quaternion::Euler(c.euler));
}

// Quarter and half turns end on the world axes, so the expected values can be worked out by hand.
// A positive X turn tips forward from +Z down to -Y. In the last case X turns first and takes up
// from +Y to +Z, then Y takes it on to +X, while forward stays at -Y.
INSTANTIATE_TEST_SUITE_P(Axes, TransformEulerTest,
                         ::testing::Values(EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                                           EulerCase{{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                                           EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
                                           EulerCase{{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
                                           EulerCase{{90, 90, 0}, {0, -1, 0}, {1, 0, 0}}));

TEST_F(TransformTest, ParentingBelowItselfIsRefused)
{
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    b.transform().SetParent(&a.transform());
    // a is already above b, so this would close a loop. The call must leave a without a parent and
    // log exactly one error.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().Parent(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Can't parent 'a' under 'b': that would put it below itself."});
}

TEST_F(TransformTest, FindWalksNamesAndPaths)
{
    auto& root = GameObject::Create("root");
    auto& legs = GameObject::Create("Legs");
    auto& left = GameObject::Create("Left");
    legs.transform().SetParent(&root.transform());
    left.transform().SetParent(&legs.transform());
    EXPECT_EQ(root.transform().Find("Legs/Left"), &left.transform());
    // A transform's Find looks for the first name among its direct children, so a grandchild needs
    // its path. The scene's Find takes paths that start at the root's own name, and also finds a
    // bare name further down.
    EXPECT_EQ(root.transform().Find("Left"), nullptr);
    EXPECT_EQ(scene().Find("root/Legs/Left"), &left);
    EXPECT_EQ(scene().Find("Left"), &left);
}
