/*
 * Tests the projection of a screen point onto a plane, given either as a depth on the world z axis
 * or as a normal with a point. Each case places a camera, asks for the world position and compares
 * it with a point worked out by hand or with the way back through WorldToScreenPoint. The edge
 * cases are a plane behind the camera, a ray that runs along the plane, and a missing camera.
 */
#include "kelvane/math/CameraExtensions.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/math/MathExpect.hpp"
#include "support/RuntimeFixture.hpp"

namespace {

using Engine::Camera;
using Engine::Quaternion;
using Engine::Vector3;
namespace CameraExtensions = Kelvane::CameraExtensions;

class CameraExtensionsTest : public RuntimeTest {
protected:
    Camera& MakeCamera(Vector3 position, Quaternion rotation)
    {
        auto& object = Engine::GameObject::Create("camera");
        object.transform().SetPositionAndRotation(position, rotation);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraExtensionsTest, TheScreenCentreLandsOnTheAxis)
{
    Camera& camera = MakeCamera({0, 0, -10}, Quaternion::Identity());
    // The expected points put (540, 960) at the middle of a 1080 by 1920 screen, so the ray runs
    // straight along z and x and y stay 0.
    EXPECT_TRUE(Near(CameraExtensions::GetWorldPositionOnPlane(camera, {540, 960, 0}, 0), {0, 0, 0}, 1e-4f));
    EXPECT_TRUE(Near(CameraExtensions::GetWorldPositionOnPlane(camera, {540, 960, 0}, 5), {0, 0, 5}, 1e-4f));
}

TEST_F(CameraExtensionsTest, AnyScreenPointLandsOnItsRayAtTheChosenDepth)
{
    Camera& camera = MakeCamera({0, 0, -10}, Quaternion::Identity());
    // Two opposite screen corners and one point inside.
    for (const Vector3 screen : {Vector3(0, 0, 0), Vector3(1080, 1920, 0), Vector3(200, 1500, 0)}) {
        const Vector3 point = CameraExtensions::GetWorldPositionOnPlane(camera, screen, 0);
        EXPECT_NEAR(point.z, 0.0f, 1e-4f) << screen;
        // Projecting the result back must return to the starting pixel, which shows that the point
        // lies on that pixel's ray and not merely at the right depth.
        const Vector3 back = camera.WorldToScreenPoint(point);
        EXPECT_NEAR(back.x, screen.x, 0.05f) << screen;
        EXPECT_NEAR(back.y, screen.y, 0.05f) << screen;
    }
}

TEST_F(CameraExtensionsTest, APlaneBehindTheCameraIsMetBehindIt)
{
    // Looking along −Z from z = −10: the plane z = 0 lies behind.
    Camera& camera = MakeCamera({0, 0, -10}, Quaternion::Euler(0, 180, 0));
    const Vector3 point = CameraExtensions::GetWorldPositionOnPlane(camera, {540, 960, 0}, 0);
    EXPECT_TRUE(Near(point, {0, 0, 0}, 1e-4f));
    const Vector3 corner = CameraExtensions::GetWorldPositionOnPlane(camera, {0, 0, 0}, 0);
    EXPECT_NEAR(corner.z, 0.0f, 1e-4f);
    // Behind the camera the line through the corner has crossed over: left-down becomes right-up.
    EXPECT_GT(corner.y, 0.0f);
}

TEST_F(CameraExtensionsTest, ARayAlongThePlaneGivesTheRayOrigin)
{
    // The view direction is level and the plane is the level y = 7, so the two never meet; the
    // ray's own origin is the agreed answer.
    Camera& camera = MakeCamera({0, 2, 0}, Quaternion::Identity());
    const Engine::Ray ray = camera.ScreenPointToRay({540, 960, 0});
    const Vector3 point =
        CameraExtensions::GetWorldPositionOnPlane(camera, {540, 960, 0}, Vector3::Up(), {0, 7, 0});
    EXPECT_TRUE(Near(point, ray.origin));
}

TEST_F(CameraExtensionsTest, AnyPlaneByNormalAndPoint)
{
    // Looking straight down from 10 above a floor at height 1; the normal need not be unit length.
    Camera& camera = MakeCamera({4, 10, 4}, Quaternion::Euler(90, 0, 0));
    // The plane is y = 1, as the point's x and z play no part. From (4, 10, 4) the ray falls 9
    // units to (4, 1, 4).
    const Vector3 point =
        CameraExtensions::GetWorldPositionOnPlane(camera, {540, 960, 0}, {0, 3, 0}, {100, 1, -50});
    EXPECT_TRUE(Near(point, {4, 1, 4}, 1e-4f));
}

TEST_F(CameraExtensionsTest, AMissingCameraIsANullReference)
{
    // Never assigned, so it refers to no camera.
    const Engine::Ref<Camera> missing;
    EXPECT_THROW(CameraExtensions::GetWorldPositionOnPlane(missing, {0, 0, 0}, 0),
                 Engine::NullReferenceError);
}

} // namespace
