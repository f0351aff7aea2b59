/*
 * Pins down the conventions of Quaternion and its behaviour at the edges: turn directions, Euler
 * order and read-back, look rotations, blending, inverses, axis-angle form and equality. Most
 * tests walk a table of inputs and judge the result by the vectors it turns or by the angle to an
 * expected rotation, so the sign of a quaternion rarely matters. The Euler tests come first and
 * carry the rest, since later tests build their expected rotations with Quaternion::Euler. No
 * state is shared between tests.
 */
#include "platform/math/Quaternion.hpp"

#include "MathExpect.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// One row: the Euler angles in degrees, the vector they turn and where it must end up.
struct TurnCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Flips all four components, which gives the same rotation, because turning a vector uses each
// component twice and the signs cancel. Tests use it to show that the sign is ignored.
Quaternion Negated(Quaternion q)
{
    return {-q.x, -q.y, -q.z, -q.w};
}

} // namespace

TEST(QuaternionEuler, KnownTurnsMoveTheAxesAsTheConventionsSay)
{
    // Rows with one angle fix the direction of each turn, rows with two fix the order. For {90, 0,
    // 90}, roll takes Right to Up and pitch then takes Up to Forward; pitch first would leave
    // Right alone and end at Up.
    const std::vector<TurnCase> cases = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{0, 180, 0}, Vector3::Forward(), Vector3::Back()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{-90, 0, 0}, Vector3::Forward(), Vector3::Up()},
        {{90, 0, 0}, Vector3::Up(), Vector3::Forward()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
        {{30, 0, 0}, Vector3::Up(), {0, 0.8660254f, 0.5f}},
        // Z first, then X, then Y.
        {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
    };
    for (const TurnCase& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << "Euler" << c.euler;
    }
}

TEST(QuaternionEuler, AppliesZThenXThenY)
{
    const std::vector<Vector3> angles = {
        {10, 20, 30}, {-45, 170, 5}, {90, 45, -30}, {300, 400, -720}, {0, 0, 0}};
    for (Vector3 e : angles) {
        // The rightmost factor acts first, so this product rolls, then pitches, then yaws.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                              Quaternion::AngleAxis(e.x, Vector3::Right()) *
                              Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << "Euler" << e;
    }
}

TEST(QuaternionEuler, ReadsPlainAnglesBackIn0To360)
{
    // Each pitch here stays within 90 degrees of level, so the angles come back as given apart
    // from wrapping: -10 reads 350 and 370 reads 10.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},     {{45, 0, 0}, {45, 0, 0}},           {{-45, 0, 0}, {315, 0, 0}},
        {{0, 0, 720.5f}, {0, 0, 0.5f}}, {{20, 200, 100}, {20, 200, 100}},   {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(input).EulerAngles(), expected, 1e-3f)) << "Euler" << input;
    }
}

TEST(QuaternionEuler, RoundTripGivesTheSameRotationWithEveryAngleIn0To360)
{
    // The values crowd around the quarter turns, where yaw and roll merge, and around 0 and 360,
    // where wrapping happens.
    const std::vector<float> values = {-400, -270,   -180,    -91,    -90, -89.999f, -45, -0.001f,
                                       0,    0.001f, 30,      89.99f, 90,  90.01f,   91,  135,
                                       180,  225,    269.99f, 270,    271, 359.999f, 360, 725};
    for (float x : values) {
        for (float y : values) {
            for (float z : values) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f) << x << " " << y << " " << z;
                    // The bound is strict because adding 360 to a tiny negative angle can round to
                    // 360 itself in a float.
                    ASSERT_LT(e[i], 360.0f) << x << " " << y << " " << z;
                }
                // Rotations are compared instead of angles, since one rotation has several
                // triples: {91, 0, 0} is also {89, 180, 180}.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q))
                    << "Euler(" << x << ", " << y << ", " << z << ")";
            }
        }
    }
}

TEST(QuaternionEuler, GimbalLockPutsTheSharedTurnIntoY)
{
    // With pitch at 90 or -90, yaw and roll turn about the same line, so only their combination
    // can be read back. It goes to Y with Z at 0: {90, 30, 20} gives 30 - 20 = 10, and {-90, 30,
    // 20} gives 30 + 20 = 50.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {{90, 30, 0}, {90, 30, 0}},   {{90, 30, 20}, {90, 10, 0}}, {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}}, {{90, 0, 0}, {90, 0, 0}},
    };
    for (const auto& [input, expected] : cases) {
        Vector3 e = Quaternion::Euler(input).EulerAngles();
        // The tolerance is wide because the sine of the pitch barely changes near 90 degrees, so a
        // small rounding error becomes a visible angle.
        EXPECT_TRUE(Near(e, expected, 2e-2f)) << "Euler" << input << " read back " << e;
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(input))) << "Euler" << input;
    }
}

TEST(QuaternionLookRotation, AxesGiveTheMatchingYaw)
{
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Back()), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Left()), Quaternion::Euler(0, 270, 0)));
    // With Forward kept and Right as up, only roll is left. Since +90 takes Up to Left, it takes
    // -90 to bring Up to Right.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()),
                             Quaternion::Euler(0, 0, -90)));
}

TEST(QuaternionLookRotation, ForwardFollowsTheDirectionAndUpStaysInItsPlane)
{
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {{1, 2, 3}, Vector3::Up()},
        {{-4, 0.5f, -1}, Vector3::Up()},
        {{0, -1, 0.01f}, Vector3::Up()},
        {{3, 0, 0}, {0, 1, 1}},
        {{0.2f, 0.3f, -5}, {1, 1, 0}},
        {{-1, -1, -1}, Vector3::Right()},
        // Lengths far from 1 either way: the basis is handed over unnormalised.
        {{3e5f, -1e5f, 2e5f}, {0, 4e4f, 1e4f}},
        {{2e-2f, 1e-2f, -3e-2f}, {0, 3e-2f, 0}},
    };
    for (const auto& [direction, up] : cases) {
        Quaternion q = Quaternion::LookRotation(direction, up);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::Forward(), direction.Normalized())) << direction;
        Vector3 newUp = q * Vector3::Up();
        // Cross(up, direction) is normal to the plane of the two inputs, so a zero dot product
        // puts the new up in that plane. The next check picks the side of it that the given up
        // lies on.
        EXPECT_NEAR(Vector3::Dot(newUp, Vector3::Cross(up, direction).Normalized()), 0.0f, 1e-5f)
            << direction;
        EXPECT_GT(Vector3::Dot(newUp, up), 0.0f) << direction;
        EXPECT_TRUE(Near(q * Vector3::Right(), Vector3::Cross(up, direction).Normalized())) << direction;
    }
}

TEST(QuaternionLookRotation, ZeroForwardGivesIdentity)
{
    // A zero forward names no direction, so the up vector must not add a roll of its own either.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::Zero(), Vector3::Right()), Quaternion::Identity()));
}

TEST(QuaternionLookRotation, ForwardParallelToUpStillPointsForward)
{
    // In each row the cross product of up and direction is zero, by parallel vectors or a zero up,
    // so the roll is undetermined. Only unit length and the forward direction are checked.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {Vector3::Up(), Vector3::Up()},
        {Vector3::Down(), Vector3::Up()},
        {{0, 5, 0}, Vector3::Up()},
        {Vector3::Right(), Vector3::Left()},
        {Vector3::Back(), Vector3::Forward()},
        {{1, 2, 3}, Vector3::Zero()},
    };
    for (const auto& [direction, up] : cases) {
        Quaternion q = Quaternion::LookRotation(direction, up);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f) << direction;
        EXPECT_TRUE(Near(q * Vector3::Forward(), direction.Normalized())) << direction;
    }
}

TEST(QuaternionFromToRotation, TurnsFromOntoToTheShortWay)
{
    // Lengths must not matter, and opposite vectors have no single turning axis. For those, any
    // half turn that lands on the target passes.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {Vector3::Forward(), Vector3::Right()}, {{1, 2, 3}, {-3, 0.5f, 2}},          {{0, 0, 2}, {0, 0, 5}},
        {Vector3::Up(), Vector3::Down()},       {Vector3::Right(), Vector3::Left()}, {{1, 1, 0}, {-1, -1, 0}},
    };
    for (const auto& [from, to] : cases) {
        Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_TRUE(Near(q * from.Normalized(), to.Normalized())) << from << " -> " << to;
        // The turn must be no larger than the angle between the vectors, which rules out an added
        // twist about the target that the check above would miss.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(from, to), 1e-2f);
    }
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity()));
}

TEST(QuaternionLerp, EndpointsMidpointAndClamping)
{
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    // Both blends have the same signature, so one loop holds them to the same rules. They also
    // agree at 0.5, where symmetry puts the straight blend on the middle of the arc.
    for (auto blend : {&Quaternion::Lerp, &Quaternion::Slerp}) {
        EXPECT_TRUE(SameRotation(blend(a, b, 0.0f), a));
        EXPECT_TRUE(SameRotation(blend(a, b, 1.0f), b));
        EXPECT_TRUE(SameRotation(blend(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
        // Weights outside 0 to 1 are clamped, so -1 gives the start and 2 gives the end.
        EXPECT_TRUE(SameRotation(blend(a, b, -1.0f), a));
        EXPECT_TRUE(SameRotation(blend(a, b, 2.0f), b));
        Quaternion mid = blend(a, b, 0.3f);
        // A plain weighted sum cuts inside the unit sphere: at 0.3 its squared length would be
        // about 0.88, so the blend has to be normalised.
        EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
    }
}

TEST(QuaternionLerp, SlerpKeepsAngularSpeedWhereLerpDoesNot)
{
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    // A quarter of the way, the straight blend has turned only about 21.6 degrees where even speed
    // gives 22.5, hence a gap above 0.5.
    EXPECT_GT(Quaternion::Angle(Quaternion::Lerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)), 0.5f);
    // Without clamping the same turn carries on past its ends: twice 90 gives 180, and -0.5 gives
    // -45.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::Euler(0, -45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LerpUnclamped(a, b, 1.0f), b));
}

TEST(QuaternionLerp, BlendsTakeTheShorterWay)
{
    Quaternion a = Quaternion::Identity();
    // 270 degrees of yaw is a quarter turn the other way: halfway is -45, not 135.
    Quaternion b = Quaternion::Euler(0, 270, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, -45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, -45, 0)));
    // This is yaw 90 with its sign flipped, so its dot product with the identity is negative.
    // Blending without correcting the sign would go the long way round and be at -135 halfway.
    Quaternion c = Negated(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, c, 0.5f), Quaternion::Euler(0, 45, 0)));
}

TEST(QuaternionLerp, SlerpOfNearlyEqualRotationsStaysFinite)
{
    // The angle between the two is almost zero, and the usual slerp weights divide by its sine.
    // The last check takes that to the limit with equal inputs.
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(10, 20, 30.001f);
    Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
    EXPECT_TRUE(SameRotation(mid, a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, a, 0.5f), a));
}

TEST(QuaternionInverse, UndoesTheRotation)
{
    const std::vector<Quaternion> rotations = {Quaternion::Euler(10, 20, 30), Quaternion::Euler(-80, 190, 45),
                                               Quaternion::AngleAxis(33, {1, -2, 0.5f}),
                                               Quaternion::Identity()};
    const Vector3 v{1.5f, -2, 0.25f};
    for (Quaternion q : rotations) {
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity())) << q;
        EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity())) << q;
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v)) << q;
    }
    Quaternion a = rotations[0];
    Quaternion b = rotations[1];
    // Undoing a product reverses the order: b acted first, so a is undone first.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(a * b), Quaternion::Inverse(b) * Quaternion::Inverse(a)));
}

TEST(QuaternionInverse, OfANonUnitQuaternionIsItsReciprocal)
{
    // The conjugate alone would leave a product of 4 in w. Dividing by the squared length, 4,
    // makes the inverse's w 0.5, and 2 * 0.5 = 1.
    Quaternion q{0, 0, 0, 2};
    Quaternion product = q * Quaternion::Inverse(q);
    EXPECT_FLOAT_EQ(product.w, 1.0f);
    EXPECT_FLOAT_EQ(product.x, 0.0f);
}

TEST(QuaternionCompose, ProductAppliesTheRightFactorFirst)
{
    const std::vector<std::pair<Quaternion, Quaternion>> pairs = {
        {Quaternion::Euler(0, 90, 0), Quaternion::Euler(90, 0, 0)},
        {Quaternion::Euler(12, -40, 77), Quaternion::AngleAxis(150, {0.3f, 1, -1})},
    };
    const Vector3 v{0.3f, 4, -1};
    for (const auto& [a, b] : pairs) {
        // The vector is about 4 long, so rounding errors grow with it and the tolerance is looser
        // than the default.
        EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
    }
    // The pitch leaves Right alone; the yaw then turns it to Back.
    Quaternion yawThenPitch = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near(yawThenPitch * Vector3::Right(), Vector3::Back()));
}

TEST(QuaternionAngleAxis, RoundTripsThroughToAngleAxis)
{
    // The axes need not have unit length going in but come back normalised. Turns beyond 180 keep
    // their size: 270 about Up is not folded into 90 about Down.
    const std::vector<std::pair<float, Vector3>> cases = {
        {30, {1, 2, 3}},          {170, Vector3::Up()}, {0.5f, Vector3::Right()},
        {90, Vector3::Forward()}, {270, Vector3::Up()}, {359, {0, -1, 1}},
    };
    for (const auto& [degrees, axis] : cases) {
        float angle = -1;
        Vector3 outAxis;
        Quaternion::AngleAxis(degrees, axis).ToAngleAxis(angle, outAxis);
        EXPECT_NEAR(angle, degrees, 1e-3f) << degrees << " about " << axis;
        EXPECT_TRUE(Near(outAxis, axis.Normalized())) << degrees << " about " << axis;
    }
}

TEST(QuaternionAngleAxis, NegativeAngleComesBackAsAPositiveTurnAboutTheOppositeAxis)
{
    float angle = 0;
    Vector3 axis;
    // This quaternion is the negative of 270 about Up, the same rotation, yet it reads back as 90
    // about Down. The sign of the quaternion decides which of the two descriptions comes out.
    Quaternion::AngleAxis(-90, Vector3::Up()).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::Down()));
}

TEST(QuaternionAngleAxis, IdentityAndZeroAxis)
{
    float angle = -1;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // A zero turn has no axis of its own, so callers get Right, a usable unit vector, instead of
    // zero.
    EXPECT_TRUE(Near(axis, Vector3::Right()));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right()));
}

TEST(QuaternionAngle, MeasuresTheTurnBetweenRotations)
{
    Quaternion id = Quaternion::Identity();
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 40, 0)), 30.0f, 1e-3f);
    // Very small turns need care: the half-angle cosine here is within 1e-7 of 1, and the nearest
    // floats would read back through an arccosine as about 0.040 or 0.056 degrees, outside this
    // tolerance.
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::AngleAxis(0.05f, Vector3::Up())), 0.05f, 1e-4f);
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_NEAR(Quaternion::Angle(q, Negated(q)), 0.0f, 1e-3f);
}

TEST(QuaternionRotateTowards, StepsByAtMostTheLimit)
{
    Quaternion from = Quaternion::Identity();
    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // A limit above the remaining 90 degrees must stop at the target and not overshoot.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 0), from));
    // Nothing is left to turn here, so a step worked out as limit over remaining angle would
    // divide by zero.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(QuaternionNormalize, GivesUnitLengthAndIdentityForZero)
{
    // The length is 5, so 3 and 4 become 0.6 and 0.8.
    Quaternion n = Quaternion::Normalize({0, 3, 0, 4});
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
    EXPECT_TRUE(SameRotation(Quaternion{0, 0, 0, 0}.Normalized(), Quaternion::Identity()));
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}).w, 1.0f);
}

TEST(QuaternionEquality, MeansTheSameRotation)
{
    Quaternion q = Quaternion::Euler(10, 20, 30);
    // The components have opposite signs, so comparing them one by one would call these different.
    EXPECT_TRUE(q == Negated(q));
    // Equality allows a little rounding: a ten-thousandth of a degree still counts as equal, while
    // the next line shows that a whole degree does not.
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.0001f));
    EXPECT_TRUE(Quaternion::Euler(0, 90, 0) != Quaternion::Euler(0, 91, 0));
    EXPECT_TRUE(Quaternion() == Quaternion::Identity());
}
