/*
 * Checks the position, scale and rotation setters against the transform they write, in world or
 * local space. Most cases sit in tables: each row applies one setter to a fresh child from
 * MakeChild, and the loop then reads the matching property back. Because the child's parent is
 * moved, turned and scaled, a setter that wrote the wrong space would give a visibly different
 * result. Separate cases cover axes that must stay as they were, components as targets, and
 * targets that are missing.
 */
#include "kelvane/extensions/TransformExtensions.hpp"
#include "platform/core/Behaviour.hpp"
#include "support/RuntimeFixture.hpp"

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
namespace TX = Kelvane::TransformExtensions;

namespace {

// Has no behaviour of its own; it lets the component forms be called with a type other than
// Transform.
class Mover : public Behaviour {};

// Every call shape a caller writes must pick one overload, for scene objects and any component type.
static_assert(requires(GameObject & go, Mover& mover, Transform& transform) {
    TX::SetPosition(go);
    TX::SetPosition(mover, 1.0f);
    // An empty brace pair marks an axis as absent, so this sets y alone.
    TX::SetPosition(transform, {}, 5.0f);
    TX::SetLocalPosition(mover, 1, 2, 3);
    // Braces around the three numbers must choose the vector form, although the first axis
    // parameter can also be given as braces.
    TX::SetLocalPosition(go, {1, 2, 3});
    // A double has to be accepted as an axis just like a float or an int.
    TX::SetScale(mover, 2.0);
    TX::SetLocalRotation(go, {0, 90, 0});
    TX::SetRotation(mover, Quaternion::Identity());
    // Spells the absent axis out; it means the same as an empty brace pair.
    TX::SetEulerAngles(transform, std::nullopt, 90.0f);
    TX::SetLocalEulerAngles(mover, Vector3{1, 2, 3});
});

// Values pass through rotation and scale in float arithmetic and come back slightly off, so each
// axis gets a margin of 0.001.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// A quaternion and its negation describe the same rotation, giving a dot product of 1 or -1.
// Taking the absolute value accepts both signs.
void ExpectSameRotation(Quaternion actual, Quaternion expected)
{
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, 1e-5f);
}

class TransformSettersTest : public RuntimeTest {
protected:
    // A child under a moved, turned and scaled parent, so world and local values all differ.
    Mover& MakeChild()
    {
        auto& parent = GameObject::Create("parent");
        parent.transform().SetPosition({10, 0, 0});
        parent.transform().SetRotation(Quaternion::Euler(0, 30, 0));
        parent.transform().SetLocalScale({2, 3, 4});
        auto& child = GameObject::Create("child");
        // Passing false keeps the child's local scale at (1, 1, 1), which the scale cases below
        // count on as their starting point.
        child.transform().SetParent(&parent.transform(), false);
        // In world space y becomes 6: local y 2 times the parent's scale 3, with no offset, and
        // the parent's turn about y leaves it alone.
        child.transform().SetLocalPosition({1, 2, 3});
        child.transform().SetLocalEulerAngles({10, 20, 30});
        return child.AddComponent<Mover>();
    }
};

// One row of the table. The loop calls read before and after apply, and passes the first reading
// to expected, so a row can say which axes keep their old value. The name only labels a failure.
struct VectorCase {
    std::string name;
    std::function<Vector3(const Transform&)> read;
    std::function<void(GameObject&, Mover&)> apply;
    std::function<Vector3(Vector3)> expected;
};

Vector3 LocalPosition(const Transform& t)
{
    return t.LocalPosition();
}
Vector3 Position(const Transform& t)
{
    return t.Position();
}
Vector3 LocalScale(const Transform& t)
{
    return t.LocalScale();
}
Vector3 EulerAngles(const Transform& t)
{
    return t.EulerAngles();
}
Vector3 LocalEulerAngles(const Transform& t)
{
    return t.LocalEulerAngles();
}

} // namespace

TEST_F(TransformSettersTest, EveryVectorSetterWritesItsPropertyAndKeepsAbsentAxes)
{
    // Rows marked go call the form for objects and rows marked cp the form for components. Each is
    // handed both targets and uses one.
    const std::vector<VectorCase> cases = {
        {"SetLocalPosition(go, z)", LocalPosition,
         [](GameObject& go, Mover&) { TX::SetLocalPosition(go, {}, {}, 9.0f); },
         [](Vector3 b) {
             // From the start of (1, 2, 3) this expects (1, 2, 9).
             return Vector3{b.x, b.y, 9};
         }},
        {"SetLocalPosition(cp, x, y, z)", LocalPosition,
         [](GameObject&, Mover& cp) { TX::SetLocalPosition(cp, 4, 5, 6); },
         [](Vector3) {
             return Vector3{4, 5, 6};
         }},
        {"SetLocalPosition(cp) without axes", LocalPosition,
         [](GameObject&, Mover& cp) { TX::SetLocalPosition(cp); }, [](Vector3 b) { return b; }},
        {"SetLocalPosition(go, vector)", LocalPosition,
         [](GameObject& go, Mover&) {
             TX::SetLocalPosition(go, Vector3{-1, -2, -3});
         },
         [](Vector3) {
             return Vector3{-1, -2, -3};
         }},
        {"SetLocalPosition(cp, vector)", LocalPosition,
         [](GameObject&, Mover& cp) {
             TX::SetLocalPosition(cp, Vector3{7, 8, 9});
         },
         [](Vector3) {
             return Vector3{7, 8, 9};
         }},
        {"SetPosition(go, y)", Position, [](GameObject& go, Mover&) { TX::SetPosition(go, {}, 5.0f); },
         [](Vector3 b) {
             // World x and z come from the reading made beforehand, because they depend on the
             // parent's turn and scale; y goes from 6 to 5.
             return Vector3{b.x, 5, b.z};
         }},
        {"SetPosition(cp, x, z)", Position,
         [](GameObject&, Mover& cp) { TX::SetPosition(cp, 7.0f, {}, -1.0f); },
         [](Vector3 b) {
             return Vector3{7, b.y, -1};
         }},
        {"SetPosition(go) without axes", Position, [](GameObject& go, Mover&) { TX::SetPosition(go); },
         [](Vector3 b) { return b; }},
        {"SetPosition(go, vector)", Position,
         [](GameObject& go, Mover&) {
             TX::SetPosition(go, Vector3{-4, 5, 9});
         },
         [](Vector3) {
             return Vector3{-4, 5, 9};
         }},
        {"SetPosition(cp, vector)", Position,
         [](GameObject&, Mover& cp) {
             // Zero is a value like any other: a given zero vector must move the child to the
             // world origin, not count as absent axes.
             TX::SetPosition(cp, Vector3{0, 0, 0});
         },
         [](Vector3) {
             return Vector3{0, 0, 0};
         }},
        {"SetScale(cp, x)", LocalScale, [](GameObject&, Mover& cp) { TX::SetScale(cp, 2.0f); },
         [](Vector3) {
             // Local scale starts at (1, 1, 1), so the two axes left out stay 1 whatever the
             // parent's scale.
             return Vector3{2, 1, 1};
         }},
        {"SetScale(go, y, z)", LocalScale, [](GameObject& go, Mover&) { TX::SetScale(go, {}, 0.5f, 3.0f); },
         [](Vector3) {
             return Vector3{1, 0.5f, 3};
         }},
        {"SetScale(go, vector)", LocalScale,
         [](GameObject& go, Mover&) {
             TX::SetScale(go, Vector3{3, 2, 1});
         },
         [](Vector3) {
             return Vector3{3, 2, 1};
         }},
        {"SetScale(cp, vector)", LocalScale,
         [](GameObject&, Mover& cp) {
             TX::SetScale(cp, Vector3{0, 1, 2});
         },
         [](Vector3) {
             // A zero scale on x has to be written as it is.
             return Vector3{0, 1, 2};
         }},
        // The parent turns 30 degrees about y, so the child's world angles start at (10, 50, 30).
        {"SetEulerAngles(go, y)", EulerAngles,
         [](GameObject& go, Mover&) { TX::SetEulerAngles(go, {}, 90.0f); },
         [](Vector3) {
             return Vector3{10, 90, 30};
         }},
        {"SetEulerAngles(cp, x, z)", EulerAngles,
         [](GameObject&, Mover& cp) { TX::SetEulerAngles(cp, 20.0f, {}, 0.0f); },
         [](Vector3) {
             // The z of 0 was given and replaces 30, whereas the y left out keeps its 50.
             return Vector3{20, 50, 0};
         }},
        {"SetEulerAngles(go, vector)", EulerAngles,
         [](GameObject& go, Mover&) {
             TX::SetEulerAngles(go, Vector3{15, 40, 5});
         },
         [](Vector3) {
             return Vector3{15, 40, 5};
         }},
        {"SetEulerAngles(cp, vector)", EulerAngles,
         [](GameObject&, Mover& cp) {
             TX::SetEulerAngles(cp, Vector3{0, 300, 0});
         },
         [](Vector3) {
             // The angle must read back as 300 and not as -60, though both name the same turn.
             return Vector3{0, 300, 0};
         }},
        {"SetLocalEulerAngles(go, z)", LocalEulerAngles,
         [](GameObject& go, Mover&) { TX::SetLocalEulerAngles(go, {}, {}, 45.0f); },
         [](Vector3) {
             // Local angles start at (10, 20, 30), without the parent's 30 degrees, so y stays 20
             // here and not 50.
             return Vector3{10, 20, 45};
         }},
        {"SetLocalEulerAngles(cp, x, y)", LocalEulerAngles,
         [](GameObject&, Mover& cp) { TX::SetLocalEulerAngles(cp, 5.0f, 6.0f); },
         [](Vector3) {
             return Vector3{5, 6, 30};
         }},
        {"SetLocalEulerAngles(cp) without axes", LocalEulerAngles,
         [](GameObject&, Mover& cp) { TX::SetLocalEulerAngles(cp); }, [](Vector3 b) { return b; }},
        {"SetLocalEulerAngles(go, vector)", LocalEulerAngles,
         [](GameObject& go, Mover&) {
             TX::SetLocalEulerAngles(go, Vector3{15, 40, 5});
         },
         [](Vector3) {
             return Vector3{15, 40, 5};
         }},
        {"SetLocalEulerAngles(cp, vector)", LocalEulerAngles,
         [](GameObject&, Mover& cp) {
             TX::SetLocalEulerAngles(cp, Vector3{1, 2, 3});
         },
         [](Vector3) {
             return Vector3{1, 2, 3};
         }},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child for each row keeps one row's write out of the next row's starting values.
        Mover& mover = MakeChild();
        GameObject& go = mover.gameObject();
        // Has to be read before apply runs, since expected builds on the old values.
        const Vector3 before = c.read(go.transform());
        c.apply(go, mover);
        ExpectNear(c.read(go.transform()), c.expected(before));
    }
}

TEST_F(TransformSettersTest, PositionAxisIsReplacedInWorldSpace)
{
    auto& go = GameObject::Create("free");
    go.transform().SetPosition({1, 2, 3});
    TX::SetPosition(go, {}, 5.0f);
    // Without a parent, world and local position agree, so (1, 2, 3) simply becomes (1, 5, 3).
    ExpectNear(go.transform().Position(), {1, 5, 3});

    // Under a turned, scaled parent the local position changes on every axis to keep world x and z.
    Mover& child = MakeChild();
    const Vector3 world = child.transform().Position();
    const Vector3 local = child.transform().LocalPosition();
    TX::SetPosition(child, {}, world.y + 6);
    ExpectNear(child.transform().Position(), {world.x, world.y + 6, world.z});
    // The parent scales y by 3, so 6 units up in the world are 6 / 3 = 2 units locally: local y
    // goes from 2 to 4.
    EXPECT_NEAR(child.transform().LocalPosition().y, local.y + 2, 1e-3f);
}

TEST_F(TransformSettersTest, ScaleAxisIsLocalWhateverTheParentScale)
{
    Mover& child = MakeChild();
    TX::SetScale(child, 2.0f);
    ExpectNear(child.transform().LocalScale(), {2, 1, 1});
    // Guards against a setter that reaches the wanted size by changing the parent instead.
    ExpectNear(child.transform().Parent()->LocalScale(), {2, 3, 4});
}

TEST_F(TransformSettersTest, EveryRotationSetterWritesItsSpace)
{
    // The world flag decides which rotation is read back, since the same setter call would give
    // different numbers in the two spaces.
    struct RotationCase {
        std::string name;
        bool world;
        std::function<void(GameObject&, Mover&)> apply;
        Quaternion expected;
    };
    // Equal to the Euler angles (0, 90, 0), so the Euler and quaternion rows can share one
    // expected value.
    const Quaternion quarterTurnUp = Quaternion::AngleAxis(90, Vector3::Up());
    // Z first, then X, then Y.
    const Quaternion composed = Quaternion::AngleAxis(20, Vector3::Up()) *
                                Quaternion::AngleAxis(10, Vector3::Right()) *
                                Quaternion::AngleAxis(30, Vector3::Forward());
    const std::vector<RotationCase> cases = {
        {"SetLocalRotation(go, quaternion)", false,
         [&](GameObject& go, Mover&) { TX::SetLocalRotation(go, quarterTurnUp); }, quarterTurnUp},
        {"SetLocalRotation(go, Euler)", false,
         [](GameObject& go, Mover&) {
             TX::SetLocalRotation(go, {0, 90, 0});
         },
         quarterTurnUp},
        {"SetLocalRotation(cp, quaternion)", false,
         [&](GameObject&, Mover& cp) { TX::SetLocalRotation(cp, composed); }, composed},
        {"SetLocalRotation(cp, Euler)", false,
         [](GameObject&, Mover& cp) {
             // Must equal composed: 30 about z, then 10 about x, then 20 about y. In the
             // quaternion product the rightmost factor acts first, so any other order would give
             // another rotation.
             TX::SetLocalRotation(cp, Vector3{10, 20, 30});
         },
         composed},
        {"SetRotation(go, quaternion)", true, [&](GameObject& go, Mover&) { TX::SetRotation(go, composed); },
         composed},
        {"SetRotation(go, Euler)", true,
         [](GameObject& go, Mover&) {
             TX::SetRotation(go, Vector3{10, 20, 30});
         },
         composed},
        {"SetRotation(cp, quaternion)", true,
         [&](GameObject&, Mover& cp) { TX::SetRotation(cp, quarterTurnUp); }, quarterTurnUp},
        {"SetRotation(cp, Euler)", true,
         [](GameObject&, Mover& cp) {
             TX::SetRotation(cp, Vector3{0, 90, 0});
         },
         quarterTurnUp},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mover& mover = MakeChild();
        c.apply(mover.gameObject(), mover);
        const Transform& t = mover.transform();
        ExpectSameRotation(c.world ? t.Rotation() : t.LocalRotation(), c.expected);
        // A local rotation is the world one with the parent's turn taken off in front. For the
        // quarter turn, 90 in the world leaves 90 - 30 = 60 degrees about y locally.
        if (c.world) {
            // The parent turns 30 degrees about y: a world write is not a local one.
            ExpectSameRotation(t.LocalRotation(), Quaternion::AngleAxis(-30, Vector3::Up()) * c.expected);
        }
    }
}

TEST_F(TransformSettersTest, LocalEulerAxisKeepsTheOtherAnglesAsTheEngineReportsThem)
{
    auto& go = GameObject::Create("tilted");
    go.transform().SetLocalEulerAngles({100, 0, 0});
    // The engine reads (100, 0, 0) back as another triple of the same rotation.
    const Vector3 reported = go.transform().LocalEulerAngles();
    // The angles left out are taken from what the engine reports, not from what was last set. For
    // example, (80, 180, 180) is the same rotation as (100, 0, 0), yet putting 45 into its z turns
    // the object differently from (100, 0, 45).
    TX::SetLocalEulerAngles(go, {}, {}, 45.0f);
    ExpectSameRotation(go.transform().LocalRotation(), Quaternion::Euler(reported.x, reported.y, 45));
    EXPECT_NE(go.transform().LocalRotation(), Quaternion::Euler(100, 0, 45));
}

TEST_F(TransformSettersTest, ComponentFormsActOnTheCarryingObject)
{
    Mover& mover = MakeChild();
    // A bystander at the origin, to show that the calls touch the carrying object alone.
    auto& other = GameObject::Create("other");
    // A transform is a component too, so it goes through the same form as the mover.
    TX::SetLocalPosition(mover.transform(), Vector3{3, 3, 3});
    TX::SetScale(mover, {}, {}, 7.0f);
    ExpectNear(mover.gameObject().transform().LocalPosition(), {3, 3, 3});
    ExpectNear(mover.gameObject().transform().LocalScale(), {1, 1, 7});
    ExpectNear(other.transform().LocalPosition(), {0, 0, 0});
}

TEST_F(TransformSettersTest, MissingTargetThrows)
{
    Mover& mover = MakeChild();
    // Both references are made while their targets live; after the frame they point to something
    // destroyed.
    Ref<GameObject> gone(mover.gameObject());
    Ref<Mover> goneMover(mover);
    Destroy(mover.gameObject());
    Frames(1);
    // The dereference sits inside the expectation, so an error raised by it counts just as one
    // raised in the setter.
    EXPECT_THROW(TX::SetPosition(*gone, Vector3::One()), NullReferenceError);
    EXPECT_THROW(TX::SetScale(*goneMover, 2.0f), NullReferenceError);
    EXPECT_THROW(TX::SetRotation(*Ref<Component>(), Quaternion::Identity()), NullReferenceError);
}
