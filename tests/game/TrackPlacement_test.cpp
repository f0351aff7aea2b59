// Placing a piece by where it lies along the curve: distance, side and height, from the end with a
// negative distance, held at the ends, on the level's curve or the one named.
#include "game/TrackPlacement.hpp"

#include "platform/scene/Instantiate.hpp"
#include "platform/spline/Spline.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

// Curves and pieces become children of one level object, so a piece that names no curve can be
// placed on the one beside it.
class TrackPlacementTest : public RuntimeTest {
protected:
    // Two nodes make a straight line, so expected positions can be worked out by hand: an end of
    // (0, 0, 50) gives a curve 50 long.
    Spline& Curve(const char* name, Vector3 end)
    {
        GameObject& object = storage.CreateGameObject(name);
        object.transform().SetParent(&level.transform(), false);
        auto& spline = object.AddComponent<Spline>();
        spline.nodes = {{0, 0, 0}, end};
        return spline;
    }

    TrackPlacement& Piece(float distance, float side = 0, float height = 0)
    {
        GameObject& piece = storage.CreateGameObject("Piece");
        piece.transform().SetParent(&level.transform(), false);
        auto& placement = piece.AddComponent<TrackPlacement>();
        placement.distance = distance;
        placement.side = side;
        placement.height = height;
        return placement;
    }

    /// Where each piece of the built level stands.
    std::vector<Vector3> Built()
    {
        // Nothing here calls Place, so building the copy is what must move the pieces. The results
        // come in the order the pieces were added, which the indices in the test rely on.
        GameObject& built = Instantiate(level);
        std::vector<Vector3> at;
        for (const TrackPlacement* piece : built.GetComponentsInChildren<TrackPlacement>()) {
            at.push_back(piece->transform().Position());
        }
        return at;
    }

    Scene storage{"Templates", false};
    GameObject& level = storage.CreateGameObject("Level");
};

void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(TrackPlacementTest, APieceStandsAtItsDistanceBesideAndAboveTheCurveWhenTheLevelIsBuilt)
{
    // On this curve of length 50, -5 counts back to 45 and 80 is held at 50. Side moves a piece
    // along x and height along y.
    Curve("Track", {0, 0, 50});
    Piece(10, 1, 0.5f);
    Piece(-5);
    Piece(80);
    Piece(0, -2);

    const std::vector<Vector3> at = Built();

    ASSERT_EQ(at.size(), 4u);
    ExpectNear(at[0], {1, 0.5f, 10});
    ExpectNear(at[1], {0, 0, 45});
    ExpectNear(at[2], {0, 0, 50});
    ExpectNear(at[3], {-2, 0, 0});
    // Child 0 is the curve, so child 1 is the first piece, which would stand at (1, 0.5, 10) if
    // the template had been moved.
    EXPECT_EQ(level.transform().GetChild(1).Position(), Vector3::Zero()) << "the template stays as written";
}

TEST_F(TrackPlacementTest, ItTurnsWithTheCurveSoItsSideIsTheCurvesRight)
{
    Curve("Track", {50, 0, 0});
    TrackPlacement& piece = Piece(20, 1);

    ASSERT_TRUE(piece.Place());

    // Facing +x, the curve has its right towards -z, so a side of 1 shows as z = -1.
    ExpectNear(piece.transform().Position(), {20, 0, -1});
    ExpectNear(piece.transform().Forward(), {1, 0, 0});
}

TEST_F(TrackPlacementTest, ANamedCurveWinsOverTheLevelsFirstAndNoCurveLeavesThePieceAlone)
{
    Curve("Track", {0, 0, 50});
    Spline& side = Curve("Side", {50, 0, 0});
    TrackPlacement& piece = Piece(30);
    // The level's first curve would put the piece at (0, 0, 30), so x = 30 proves the named one
    // was used.
    piece.spline = &side;
    EXPECT_EQ(piece.Curve(), &side);
    ASSERT_TRUE(piece.Place());
    ExpectNear(piece.transform().Position(), {30, 0, 0});

    // This scene holds no curve. The piece starts away from the origin, so a failed Place that
    // still moved or reset it would show.
    Scene elsewhere("Elsewhere", false);
    GameObject& alone = elsewhere.CreateGameObject("Alone");
    alone.transform().SetPosition({1, 2, 3});
    auto& lost = alone.AddComponent<TrackPlacement>();
    lost.distance = 4;
    EXPECT_FALSE(lost.Place());
    EXPECT_EQ(alone.transform().Position(), Vector3(1, 2, 3));
}

} // namespace
