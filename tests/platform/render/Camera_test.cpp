/*
 * Checks how a camera maps between world points, screen pixels and rays, in perspective and in
 * orthographic view. Each test places a camera, sets its view and compares results with values
 * worked out by hand for a screen of 1080 x 1920 pixels. Points are also sent to the screen and
 * back, which works because the screen point's z carries the depth.
 */
#include "platform/render/Camera.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

using CameraTest = RuntimeTest;

TEST_F(CameraTest, ScreenPointsMapToRaysThroughTheView)
{
    auto& object = GameObject::Create("cam");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 5, -10});
    auto& camera = object.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);

    // The middle of the screen, so the ray runs along the view axis, and it starts on the near
    // plane rather than at the camera.
    const Ray centre = camera.ScreenPointToRay({540, 960, 0});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.origin.z, -10 + camera.nearClipPlane, 1e-5f);

    // Bottom left is the origin of screen pixels: that corner looks left and down.
    const Ray corner = camera.ScreenPointToRay({0, 0, 0});
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_LT(corner.direction.y, 0);

    const Vector3 world{2, 3, 7};
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const Vector3 back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    EXPECT_TRUE(camera.IsInView(world));
    // This point lies 10 behind the camera, on its axis, so only the depth can rule it out.
    EXPECT_FALSE(camera.IsInView({0, 5, -20}));
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheScreenHeight)
{
    auto& camera = GameObject::Create("cam").AddComponent<Camera>();
    camera.fieldOfView = 90;
    const Ray top = camera.ScreenPointToRay({540, 1920, 0});
    // Half of 90 degrees above the axis: up and forward in equal parts.
    EXPECT_NEAR(top.direction.y, top.direction.z, 1e-5f);
}

TEST_F(CameraTest, AnOrthographicViewKeepsSizesAtEveryDepthAndShootsParallelRays)
{
    auto& object = GameObject::Create("cam");
    object.transform().SetPosition({10, 50, 0});
    // Pitching by 90 degrees about X turns the view from +Z to straight down.
    object.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto& camera = object.AddComponent<Camera>();
    camera.orthographic = true;
    // This is half the view's height, so the view spans z from -20 to 20.
    camera.orthographicSize = 20;

    // Looking straight down, the screen's top is +Z; the view is 40 high and 40 x 1080 / 1920 wide.
    const Vector3 near = camera.WorldToViewportPoint({10, 40, 20});
    const Vector3 far = camera.WorldToViewportPoint({10, -100, 20});
    EXPECT_NEAR(near.x, 0.5f, 1e-5f);
    EXPECT_NEAR(near.y, 1.0f, 1e-5f);
    EXPECT_NEAR(far.y, near.y, 1e-5f) << "depth does not move a point";
    EXPECT_NEAR(near.z, 10, 1e-4f);
    // Half the width is 20 * 1080 / 1920 = 11.25, so x = 21.25 lies on the right edge.
    EXPECT_NEAR(camera.WorldToViewportPoint({10 + 20 * 1080.0f / 1920, 0, 0}).x, 1.0f, 1e-5f);

    const Ray corner = camera.ScreenPointToRay({0, 0, 0});
    const Ray centre = camera.ScreenPointToRay({540, 960, 0});
    EXPECT_NEAR(Vector3::Distance(corner.direction, centre.direction), 0, 1e-5f);
    EXPECT_NEAR(centre.direction.y, -1, 1e-5f);
    // Parallel rays differ in where they start: this one begins at the view's lower edge, z = -20.
    EXPECT_NEAR(corner.origin.z, -20, 1e-4f);
    const Vector3 back = camera.ScreenToWorldPoint(camera.WorldToScreenPoint({3, 7, -11}));
    EXPECT_LT(Vector3::Distance(back, {3, 7, -11}), 1e-3f);
    EXPECT_TRUE(camera.IsInView({10, 0, 19}));
    EXPECT_FALSE(camera.IsInView({10, 0, 21}));

    // The projection takes the near and far planes to -1 and 1 and the view's edges to the screen's.
    const Matrix4x4 projection = camera.ProjectionMatrix();
    // Given in view space, with depth positive: the right edge, the top edge and the far plane at
    // once, which must all map to 1.
    const Vector4 edge = projection * Vector4{20 * camera.Aspect(), 20, camera.farClipPlane, 1};
    EXPECT_NEAR(edge.x, 1, 1e-5f);
    EXPECT_NEAR(edge.y, 1, 1e-5f);
    EXPECT_NEAR(edge.z, 1, 1e-4f);
    // An orthographic projection leaves w at 1, so dividing by it does not shrink distant points.
    EXPECT_NEAR(edge.w, 1, 1e-6f);
}
