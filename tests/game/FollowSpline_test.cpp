/*
 * Steps the runtime by hand and checks where followers on a curve and the camera end up. The
 * follower tests share a straight curve of 10 units along z, so a tenth of the way reads as z 1.
 * They begin with a frame of zero length, which places the follower at the start, and then each
 * frame of 0.02 s brings one fixed step.
 */
#include "game/FollowCamera.hpp"
#include "game/FollowSpline.hpp"
#include "platform/core/Application.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/spline/Spline.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

class FollowTest : public RuntimeTest {
protected:
    Spline& StraightCurve()
    {
        // The curve belongs to its object, so destroying the object ends the reference returned
        // here.
        auto& spline = GameObject::Create("Track").AddComponent<Spline>();
        spline.nodes = {{0, 0, 0}, {0, 0, 10}};
        return spline;
    }
};

TEST_F(FollowTest, AFollowerStepsAlongTheCurveOncePerFixedStepKeepingItsOffset)
{
    Spline& spline = StraightCurve();
    auto& rider = GameObject::Create("Balloon");
    rider.transform().SetPosition({0, 2, 0});
    auto& follower = rider.AddComponent<FollowSpline>();
    follower.spline = &spline;
    runtime.Frame(0.0f); // the first frame: the offset is measured and the first step placed at 0
    EXPECT_NEAR(rider.transform().Position().z, 0, 1e-4f);
    EXPECT_NEAR(follower.offset.y, 2, 1e-5f);
    for (int step = 1; step <= 3; ++step) {
        runtime.Frame(0.02f);
        EXPECT_NEAR(rider.transform().Position().z, step * 1.0f, 1e-3f) << "0.1 of 10 units a step";
        EXPECT_NEAR(rider.transform().Position().y, 2, 1e-4f) << "stays 2 above the curve";
    }
}

TEST_F(FollowTest, AStillFollowerTurnsFivePercentAStepTowardTheCurve)
{
    Spline& spline = StraightCurve();
    auto& rider = GameObject::Create("Still");
    rider.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& follower = rider.AddComponent<FollowSpline>();
    follower.spline = &spline;
    follower.speed = 0;
    // The zero-length frame already makes the first turn of 5 percent, and the second starts from
    // its result, not from the 90 degrees.
    runtime.Frame(0.0f);
    const Quaternion expected = Quaternion::Lerp(Quaternion::Euler(0, 90, 0), Quaternion::Identity(), 0.05f);
    // A quaternion and its negative are the same rotation, so the dot product counts by size
    // alone, with 1 for equal.
    EXPECT_NEAR(std::abs(Quaternion::Dot(rider.transform().Rotation(), expected)), 1, 1e-5f);
    runtime.Frame(0.02f);
    EXPECT_NEAR(std::abs(Quaternion::Dot(rider.transform().Rotation(),
                                         Quaternion::Lerp(expected, Quaternion::Identity(), 0.05f))),
                1, 1e-5f);
    EXPECT_NEAR(rider.transform().Position().z, 0, 1e-5f);
}

TEST_F(FollowTest, WhereNothingIsDrawnOnlyAFollowerWithAColliderMovesTheOthersKeepCount)
{
    struct Drawn {
        // The drawing flag is static, so a destructor sets it back however the test is left.
        ~Drawn() { Application::SetDrawsFrames(true); }
    } restore;
    Application::SetDrawsFrames(false);
    Spline& spline = StraightCurve();
    auto& scenery = GameObject::Create("Balloon");
    scenery.transform().SetPosition({3, 2, 0});
    auto& balloon = scenery.AddComponent<FollowSpline>();
    balloon.spline = &spline;
    auto& solid = GameObject::Create("Crate");
    auto& crate = solid.AddComponent<FollowSpline>();
    crate.spline = &spline;
    auto& box = GameObject::Create("Box");
    // The collider sits on a child, not on the follower's own object, and still makes the crate
    // ride.
    box.transform().SetParent(&solid.transform());
    box.AddComponent<SphereCollider>();
    runtime.Frame(0.0f);
    for (int step = 1; step <= 3; ++step) {
        runtime.Frame(0.02f);
        EXPECT_NEAR(solid.transform().Position().z, step * 1.0f, 1e-3f) << "a collider below: it rides";
        EXPECT_NEAR(scenery.transform().Position().z, 0, 1e-6f) << "nothing to touch and nobody to see";
        EXPECT_NEAR(balloon.position, crate.position, 1e-6f) << "both keep the same count";
    }
}

TEST_F(FollowTest, TheCameraFollowsHalfOfTheTargetsSidewaysMovement)
{
    auto& runner = GameObject::Create("Runner");
    runner.transform().SetLocalPosition({3, 7, -4});
    auto& cameraObject = GameObject::Create("Camera");
    cameraObject.transform().SetLocalPosition({0, 5, -9});
    cameraObject.AddComponent<FollowCamera>().target = &runner.transform();
    Frames(1);
    // Half of the runner's 3 is 1.5. Its height and depth differ from the camera's, so following
    // on those axes would show in the next two checks.
    EXPECT_NEAR(cameraObject.transform().LocalPosition().x, 1.5f, 1e-5f);
    EXPECT_NEAR(cameraObject.transform().LocalPosition().y, 5, 1e-5f);
    EXPECT_NEAR(cameraObject.transform().LocalPosition().z, -9, 1e-5f);
}

TEST_F(FollowTest, AFollowerPastAnEndRidesOnFromTheOther)
{
    struct Case {
        float speed;
        // Expected z after each step, index 0 being the placement in the zero-length frame.
        // Backwards, 0 - 0.3 wraps to 0.7, so z 7, then 4 and 1, and 0.1 - 0.3 wraps to 0.8, so z
        // 8.
        std::vector<float> z;
    };
    // 0.3 a step along 10 units: 0, 3, 6, 9, then 1.2 - 1 = 0.2 of the way, and so on.
    for (const Case& c : {Case{0.3f, {0, 3, 6, 9, 2, 5, 8, 1}}, Case{-0.3f, {0, 7, 4, 1, 8, 5}}}) {
        Spline& spline = StraightCurve();
        auto& rider = GameObject::Create("Balloon");
        auto& follower = rider.AddComponent<FollowSpline>();
        follower.spline = &spline;
        follower.speed = c.speed;
        runtime.Frame(0.0f);
        for (std::size_t step = 0; step < c.z.size(); ++step) {
            if (step > 0) {
                runtime.Frame(0.02f);
            }
            EXPECT_NEAR(rider.transform().Position().z, c.z[step], 1e-3f) << c.speed << ", step " << step;
        }
        // Both objects go before the next case makes its own; the empty frame lets the runtime
        // carry the removal out.
        Destroy(&rider);
        Destroy(&spline.gameObject());
        runtime.Frame(0.0f);
    }
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}
