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
