/*
 * Tests a curve through nodes that is sampled by distance travelled, not by node number. The tests
 * set nodes and flags on a Spline component, then ask for its length, samples and points, and
 * compare them with shapes whose answers are known: lines, a circle, a turned object. Later tests
 * cover refused distances, degenerate node lists, edits and copies. The last two demand identical
 * results whatever was sampled before, with or without a cursor.
 */
#include "platform/spline/Spline.hpp"

#include "platform/core/Errors.hpp"
#include "platform/math/MathExpect.hpp"
#include "platform/scene/Instantiate.hpp"
#include "support/RuntimeFixture.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using namespace Engine;
using ::testing::HasSubstr;

namespace {

class SplineTest : public RuntimeTest {
protected:
    // The fields are filled in directly without a Rebuild, so the first query must pick them up.
    // The object's name, Track, shows up again in the expected error text.
    Spline& MakeCurve(std::vector<Vector3> nodes, bool closed = false)
    {
        auto& spline = GameObject::Create("Track").AddComponent<Spline>();
        spline.nodes = std::move(nodes);
        spline.closed = closed;
        return spline;
    }

    // Spaces the nodes evenly in the XZ plane, starting on +X and turning toward +Z. With 16 nodes
    // they are 22.5 degrees apart. The start is not repeated at the end: the curve's closed flag
    // has to join the last node to the first.
    static std::vector<Vector3> Circle(int count, float radius)
    {
        std::vector<Vector3> nodes;
        for (int i = 0; i < count; ++i) {
            const float angle = 2.0f * Mathf::Pi * static_cast<float>(i) / static_cast<float>(count);
            nodes.push_back({radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
        }
        return nodes;
    }
};

/// The same floats, not only close ones: riders must not drift apart from how they sampled before.
bool SameBits(const SplineSample& a, const SplineSample& b)
{
    // Comparing bytes is stricter than ==, which would accept 0.0 and -0.0 as equal.
    return std::memcmp(&a.location, &b.location, sizeof a.location) == 0 &&
           std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0;
}

} // namespace

TEST_F(SplineTest, StraightLineWithUnevenNodesIsSampledByDistance)
{
    // The gaps are 1, 3 and 6 long. Distance 7.3 lies 55 percent of the way through the last gap
    // and must still give x = 7.3, so a sampler that gave every gap the same share of the length
    // would fail.
    auto& spline = MakeCurve({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(spline.Length(), 10.0f, 10.0f * 1e-3f);
    for (float d : {0.0f, 0.5f, 1.0f, 2.5f, 4.0f, 7.3f, 9.99f}) {
        SCOPED_TRACE(d);
        const SplineSample sample = spline.Sample(d);
        EXPECT_TRUE(Near(sample.location, {d, 0, 0}, 10.0f * 1e-3f));
        EXPECT_TRUE(SameRotation(sample.rotation, Quaternion::LookRotation(Vector3::Right())));
    }
    // The full length is itself a valid distance and lands on the last node.
    EXPECT_TRUE(Near(spline.Sample(spline.Length()).location, {10, 0, 0}, 1e-4f));
}

TEST_F(SplineTest, ClosedCircleLengthAndSamplesMatchTheCircle)
{
    const float radius = 10.0f;
    const float circumference = 2.0f * Mathf::Pi * radius;
    auto& spline = MakeCurve(Circle(16, radius), true);
    EXPECT_NEAR(spline.Length(), circumference, circumference * 1e-3f);

    // The last node sits at share 15/16, or 0.9375, so 0.999 falls on the stretch that closes the
    // circle.
    for (float share : {0.0f, 0.1f, 0.25f, 0.37f, 0.5f, 0.8f, 0.999f}) {
        SCOPED_TRACE(share);
        const float distance = share * spline.Length();
        const SplineSample sample = spline.Sample(distance);
        // On a circle a share of the length is the same share of the full turn. A share of 0.25
        // gives a quarter turn: the point (0, 0, 10) with forward along -X.
        const float angle = 2.0f * Mathf::Pi * share;
        EXPECT_TRUE(Near(sample.location, {radius * std::cos(angle), 0, radius * std::sin(angle)},
                         circumference * 1e-3f));
        // Forward runs along the circle: perpendicular to the radius, in the direction of travel.
        const Vector3 forward = sample.rotation * Vector3::Forward();
        EXPECT_TRUE(Near(forward, {-std::sin(angle), 0, std::cos(angle)}, 0.01f));
        EXPECT_TRUE(Near(sample.rotation * Vector3::Up(), Vector3::Up(), 1e-4f));
    }
}

TEST_F(SplineTest, SampledDistancesAreArcLengthsOnAnUnevenWigglyCurve)
{
    // Neighbouring nodes lie anywhere from about 2 to about 12 apart, so distances that followed
    // the node spacing would show up as unequal steps.
    auto& spline = MakeCurve(
        {{0, 0, 0}, {0.3f, 0, 2}, {4, 1, 3}, {4.5f, 0, 9}, {-3, -2, 12}, {-3.2f, 0, 12.4f}, {6, 3, 20}});
    const float length = spline.Length();
    const int count = 1000;
    const float step = length / count;
    // A double keeps the rounding of a thousand additions out of the comparison with the length.
    double walked = 0;
    Vector3 previous = spline.Sample(0).location;
    for (int i = 1; i <= count; ++i) {
        // Rounding can put the last product just above the length, and such a distance would be
        // refused.
        const Vector3 here = spline.Sample(std::min(step * static_cast<float>(i), length)).location;
        const float chord = Vector3::Distance(previous, here);
        // Each equal step of distance covers an equal stretch of curve: a chord that short is the arc.
        ASSERT_NEAR(chord, step, step * 1e-3f + 1e-5f) << "at step " << i;
        walked += chord;
        previous = here;
    }
    EXPECT_NEAR(walked, length, length * 1e-3f);
}

TEST_F(SplineTest, DistancesOutsideTheCurveAreRefused)
{
    auto& spline = MakeCurve({{0, 0, 0}, {10, 0, 0}});
    const float length = spline.Length();
    // NaN is the subtle case: it compares false with both bounds, so a check that only asks
    // whether the distance is below 0 or above the length would let it through.
    for (float d : {-0.001f, -1.0f, length + 0.01f, 1e9f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(spline.Sample(d), ArgumentError);
        EXPECT_THROW(spline.SampleLocal(d), ArgumentError);
    }
    try {
        spline.Sample(-1.0f);
        FAIL() << "no failure";
    } catch (const ArgumentError& error) {
        // The expected text stops before the closing bracket, so decimals after the 10 do not
        // matter.
        EXPECT_THAT(error.what(), HasSubstr("Distance -1 is outside the curve 'Track' (0 to 10"));
    }
    EXPECT_NO_THROW(spline.Sample(0.0f));
    EXPECT_NO_THROW(spline.Sample(length));
}

TEST_F(SplineTest, SamplesAreInWorldSpaceAndLocalSamplesInTheObjectsSpace)
{
    auto& spline = MakeCurve({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}});
    // Turning 90 degrees about Y takes local +Z to world +X. The local point (0, 0, 2) becomes (2,
    // 0, 0), and the position moves it to (7, 1, 0).
    spline.transform().SetPosition({5, 1, 0});
    spline.transform().SetRotation(Quaternion::Euler(0, 90, 0));

    const SplineSample world = spline.Sample(2.0f);
    EXPECT_TRUE(Near(world.location, {7, 1, 0}, 1e-3f));
    EXPECT_TRUE(Near(world.rotation * Vector3::Forward(), Vector3::Right(), 1e-4f));
    // The point alone is the sample's, to the bit: walks that measure with it find what samples find.
    const Vector3 point = spline.Point(2.0f);
    EXPECT_EQ(point.x, world.location.x);
    EXPECT_EQ(point.y, world.location.y);
    EXPECT_EQ(point.z, world.location.z);

    // The local sample leaves out the object's position and rotation, so the curve still runs
    // straight along +Z from its origin.
    const SplineSample local = spline.SampleLocal(2.0f);
    EXPECT_TRUE(Near(local.location, {0, 0, 2}, 1e-3f));
    EXPECT_TRUE(SameRotation(local.rotation, Quaternion::Identity()));
}

TEST_F(SplineTest, UpOfTheSamplesLeansTowardTheCurvesUp)
{
    auto& spline = MakeCurve({{0, 0, 0}, {0, 0, 10}});
    // This up is already perpendicular to the direction of travel, so the sample can take it over
    // whole, only scaled to length 1.
    spline.up = {1, 1, 0};
    const SplineSample sample = spline.Sample(5.0f);
    EXPECT_TRUE(Near(sample.rotation * Vector3::Forward(), Vector3::Forward(), 1e-4f));
    EXPECT_TRUE(Near(sample.rotation * Vector3::Up(), Vector3(1, 1, 0).Normalized(), 1e-4f));
}

TEST_F(SplineTest, EmptySingleAndRepeatedNodes)
{
    // With no nodes there is no point to return, so even distance 0 is refused although the length
    // is 0.
    auto& empty = MakeCurve({});
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_THROW(empty.Sample(0.0f), ArgumentError);

    // One node makes a curve of length 0 whose only valid distance is 0. Its point is the node
    // moved by the object: (1, 2, 3) becomes (11, 2, 3).
    auto& single = MakeCurve({{1, 2, 3}});
    single.transform().SetPosition({10, 0, 0});
    EXPECT_EQ(single.Length(), 0.0f);
    EXPECT_TRUE(Near(single.Sample(0.0f).location, {11, 2, 3}));
    EXPECT_THROW(single.Sample(0.1f), ArgumentError);

    // A node given twice adds no length and no kink.
    auto& repeated = MakeCurve({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}});
    EXPECT_NEAR(repeated.Length(), 5.0f, 5e-3f);
    EXPECT_TRUE(Near(repeated.Sample(2.5f).location, {2.5f, 0, 0}, 5e-3f));
}

TEST_F(SplineTest, EditedNodesTakeEffectAfterRebuildAndNewNodesAtOnce)
{
    auto& spline = MakeCurve({{0, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(spline.Length(), 10.0f, 1e-3f);

    // Overwriting a node leaves their number as it was, and the test calls Rebuild before it
    // expects the new length. The added node below gets no such call and must count at once.
    spline.nodes[1] = {20, 0, 0};
    spline.Rebuild();
    EXPECT_NEAR(spline.Length(), 20.0f, 2e-2f);

    spline.nodes.push_back({20, 0, 10});
    // The straight legs measure 20 and 10, and a curve through the nodes cannot be shorter than
    // their sum of 30. The bound of 29 leaves room for measuring error.
    EXPECT_GT(spline.Length(), 29.0f);
    EXPECT_TRUE(Near(spline.Sample(spline.Length()).location, {20, 0, 10}, 1e-3f));
}

TEST_F(SplineTest, TheFirstActiveCurveIsFoundInTheScene)
{
    // The hidden curve is created first, so a search that ignored the active state would be likely
    // to return it.
    auto& hidden = MakeCurve({{0, 0, 0}, {1, 0, 0}});
    hidden.gameObject().SetActive(false);
    auto& shown = MakeCurve({{0, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(scene().FindFirstObjectByType<Spline>(), &shown);
}

TEST_F(SplineTest, AnInstantiatedCurveHasTheSameShapeWhereItIsPlaced)
{
    auto& original = MakeCurve({{0, 0, 0}, {3, 0, 4}, {3, 0, 10}});
    Spline& copy = Instantiate(original);
    // Only the copy's object moves. Its length must stay the same, and a sample at the same
    // distance must lie exactly 5 higher.
    copy.transform().SetPosition({0, 5, 0});
    EXPECT_FLOAT_EQ(copy.Length(), original.Length());
    EXPECT_TRUE(Near(copy.Sample(4.0f).location, original.Sample(4.0f).location + Vector3(0, 5, 0), 1e-4f));
}

TEST_F(SplineTest, ASampleDoesNotDependOnWhatWasSampledBefore)
{
    const std::vector<Vector3> nodes = {{0, 0, 0},    {0.3f, 0, 2}, {4, 1, 3},
                                        {4.5f, 0, 9}, {-3, -2, 12}, {6, 3, 20}};
    auto& ridden = MakeCurve(nodes);
    const float length = ridden.Length();
    // Forward in small and large steps, back, to either end and across the whole curve.
    const std::vector<float> shares = {0, 0.001f, 0.002f, 0.01f, 0.3f, 0.31f, 0.2f, 1, 0, 0.999f, 0.5f, 0.5f};
    for (const float share : shares) {
        const float distance = share * length;
        // A new curve has no sampling history, so any difference must come from something the
        // ridden curve kept from its earlier samples.
        auto& fresh = MakeCurve(nodes);
        const SplineSample expected = fresh.Sample(distance);
        const SplineSample got = ridden.Sample(distance);
        EXPECT_EQ(got.location, expected.location) << share;
        EXPECT_EQ(got.rotation, expected.rotation) << share;
        Destroy(&fresh.gameObject());
    }
}

TEST_F(SplineTest, RidersWithCursorsSampleWhatAFreshCurveSamples)
{
    const std::vector<Vector3> nodes = {{0, 0, 0},    {0.3f, 0, 2}, {4, 1, 3},
                                        {4.5f, 0, 9}, {-3, -2, 12}, {6, 3, 20}};
    auto& ridden = MakeCurve(nodes);
    auto& fresh = MakeCurve(nodes);
    const float length = ridden.Length();
    // Two riders far apart and one without a cursor take turns; a cursor from a longer curve still serves.
    Spline::Cursor ahead;
    Spline::Cursor behind;
    Spline::Cursor stale{1000};
    for (int step = 0; step <= 200; ++step) {
        const float share = static_cast<float>(step) / 200.0f;
        // At step 50 the distances are 0.25, 0.0625 and 0.75 of the length. The first rider moves
        // evenly, the second speeds up and the third runs backward from the end, so successive
        // calls on the shared curve jump between distant places.
        for (auto [distance, cursor] :
             {std::pair{share * length, &ahead}, std::pair{share * share * length, &behind},
              std::pair{(1 - share) * length, &stale}}) {
            // The reference starts from an unused cursor at every distance, so it cannot inherit a
            // position.
            Spline::Cursor none;
            const SplineSample expected = fresh.Sample(distance, none);
            const SplineSample got = ridden.Sample(distance, *cursor);
            ASSERT_TRUE(SameBits(got, expected)) << distance;
            // The call without a cursor comes between the riders' calls and must neither disturb
            // them nor be disturbed.
            ASSERT_TRUE(SameBits(ridden.Sample(distance), expected)) << distance;
        }
    }
}
