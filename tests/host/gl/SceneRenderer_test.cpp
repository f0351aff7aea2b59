/*
 * Checks the 3D picture by placing a camera, meshes, sky and particles in a scene, drawing it
 * offscreen and judging the pixels. Lighting makes exact colours hard to state, so many tests
 * compare two draws of nearly the same scene, or ask only whether a pixel is reddish or sky. Tests
 * that measure size use a black material with red emission, whose colour does not depend on the
 * light, and count reddish pixels. Changes to a renderer, material or transform are expected to
 * show at the very next Draw, without a frame in between.
 */
#include "host/gl/SceneRenderer.hpp"

#include "platform/loop/Screen.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/Sky.hpp"
#include "tests/host/desktop/OffscreenFixture.hpp"

#include <cmath>
#include <tuple>

using namespace Engine;

namespace {

class SceneRendererTest : public OffscreenTest {};

TEST_F(SceneRendererTest, RedCubeInFrontOfTheCameraOnSky)
{
    AddCamera();
    AddMesh(PrimitiveType::Cube, Color::Red());
    const Screenshot shot = Draw();
    ASSERT_EQ(shot.width, Width);
    ASSERT_EQ(shot.height, Height);
    EXPECT_TRUE(IsReddish(Centre(shot)));
    // The cube must not fill the view: all four corners still show sky, which also rules out a
    // picture cleared to red.
    for (auto [x, y] : {std::pair{0, 0}, {Width - 1, 0}, {0, Height - 1}, {Width - 1, Height - 1}}) {
        EXPECT_TRUE(IsSky(shot.At(x, y))) << "corner " << x << ", " << y;
    }
}

TEST_F(SceneRendererTest, ScreenSizeFollowsTheDrawable)
{
    EXPECT_EQ(host->PixelWidth(), Width);
    EXPECT_EQ(host->PixelHeight(), Height);
    // A size that differs from the drawable is set first, so the values below can be right only if
    // Draw itself updates Screen.
    Screen::SetSize(1080, 1920);
    Draw();
    EXPECT_EQ(Screen::Width(), Width);
    EXPECT_EQ(Screen::Height(), Height);
}

TEST_F(SceneRendererTest, EveryBuiltInMeshCoversTheCentre)
{
    // Raised above the meshes, because the flat plane would be seen edge-on from their own height
    // and cover almost nothing.
    AddCamera({0, 4, -8});
    MeshRenderer& renderer = AddMesh(PrimitiveType::Cube, Color::Green());
    const auto types = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                        PrimitiveType::Cylinder, PrimitiveType::Plane};
    for (PrimitiveType type : types) {
        renderer.mesh = type;
        const Color centre = Centre(Draw());
        // The faces turned to the camera are lit differently from mesh to mesh, so green is
        // measured against the other channels and not as a fixed colour.
        EXPECT_TRUE(centre.g > 0.4f && centre.g > centre.r * 2 && centre.g > centre.b * 1.5f)
            << "mesh " << static_cast<int>(type) << ": " << centre.r << " " << centre.g << " " << centre.b;
    }
}

TEST_F(SceneRendererTest, SizesMatchTheBuiltInPrimitives)
{
    // Seen from afar, the capsule is twice as tall as the sphere and as wide. Glowing, so light and
    // shade do not move the edges.
    AddCamera({0, 0, -10});
    MeshRenderer& renderer = AddMesh(PrimitiveType::Sphere, Color::Black());
    renderer.sharedMaterial()->SetColor("_EmissionColor", Color::Red());
    // Counts the reddish pixels along the middle column or the middle row, which is the object's
    // height or width as long as it sits in the centre of the view.
    auto extent = [&](bool vertical) {
        const Screenshot shot = Draw();
        int covered = 0;
        const int count = vertical ? shot.height : shot.width;
        for (int i = 0; i < count; ++i) {
            covered += IsReddish(vertical ? shot.At(shot.width / 2, i) : shot.At(i, shot.height / 2)) ? 1 : 0;
        }
        return covered;
    };
    const int sphereHeight = extent(true);
    const int sphereWidth = extent(false);
    renderer.mesh = PrimitiveType::Capsule;
    // Doubling the sphere's height also doubles its rounding error, hence two pixels here and one
    // for the width.
    EXPECT_NEAR(extent(true), 2 * sphereHeight, 2);
    EXPECT_NEAR(extent(false), sphereWidth, 1);
    renderer.mesh = PrimitiveType::Cube;
    // The cube's front face is 9.5 away and its centre 10, so perspective draws it about 5% larger
    // than a flat square at the centre. From this distance that stays within a pixel.
    EXPECT_NEAR(extent(true), sphereHeight, 1);
}

TEST_F(SceneRendererTest, ASphereCoversItsDiscAtAnyDistance)
{
    // Far spheres are drawn with fewer faces: the outline must stay that of the sphere, not of a
    // polygon inside it. Glowing, so light and shade do not move the edges.
    const Camera& camera = AddCamera({0, 0, 0}, {0, 0, 1});
    MeshRenderer& renderer = AddMesh(PrimitiveType::Sphere, Color::Black());
    renderer.sharedMaterial()->SetColor("_EmissionColor", Color::Red());
    // Distance from the eye to the image plane, measured in pixels. With a field of view of 90
    // degrees and a height of 128 it would be 64 / tan(45) = 64, and a sphere 3 units away would
    // have a radius of 64 * 0.5 / sqrt(8.75), about 10.8 pixels.
    const float focal = 0.5f * Height / std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    for (const float distance : {1.8f, 3.0f, 6.0f, 12.0f, 24.0f}) {
        // The sphere stays on the camera's axis, since off it the outline would be an ellipse and
        // the formula for the radius would not hold.
        renderer.transform().SetPosition({0, 0, distance});
        // The cone that touches a sphere of radius 0.5 meets the screen in a circle of this radius.
        const float radius = focal * 0.5f / std::sqrt(distance * distance - 0.25f);
        const Screenshot shot = Draw();
        int covered = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                covered += IsReddish(shot.At(x, y)) ? 1 : 0;
            }
        }
        const float disc = Mathf::Pi * radius * radius;
        // The share covers large discs and the 3 pixels cover small ones: a disc of 400 pixels may
        // be off by 13. A 12-sided polygon inside that circle covers about 4.5% less, 18 pixels,
        // and fails.
        EXPECT_NEAR(static_cast<float>(covered), disc, disc * 0.025f + 3) << "at " << distance;
    }
}

TEST_F(SceneRendererTest, AnOrthographicCameraDrawsTheSameSizeAndColourAtAnyDistance)
{
    // From straight above, a view 8 units high on 128 pixels: a unit cube is 16 pixels wide and tall,
    // however far below it lies, and no distance haze fades it.
    Camera& camera = AddCamera({0, 10, 0}, {0, 0, 0});
    // A quarter turn about x points the view straight down, so depth below the camera is a plain
    // difference in y.
    camera.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    camera.orthographic = true;
    // Half the height of the view: 2 * 4 = 8 units on 128 pixels gives 16 pixels per unit.
    camera.orthographicSize = 4;
    // Has to lie beyond the farthest cube, 150 below the camera, or that cube would be clipped
    // away.
    camera.farClipPlane = 200;
    MeshRenderer& renderer = AddMesh(PrimitiveType::Cube, Color::Black());
    renderer.sharedMaterial()->SetColor("_EmissionColor", Color::Red());
    const auto seen = [&](float depth) {
        // The camera is at y = 10, so a depth of 5 puts the cube at y = 5 and a depth of 150 at y
        // = -140.
        renderer.transform().SetPosition({0, 10 - depth, 0});
        const Screenshot shot = Draw();
        int wide = 0;
        int tall = 0;
        for (int i = 0; i < shot.width; ++i) {
            wide += IsReddish(shot.At(i, shot.height / 2)) ? 1 : 0;
        }
        for (int i = 0; i < shot.height; ++i) {
            tall += IsReddish(shot.At(shot.width / 2, i)) ? 1 : 0;
        }
        return std::tuple{wide, tall, Centre(shot)};
    };
    const auto [nearWide, nearTall, nearColour] = seen(5);
    const auto [farWide, farTall, farColour] = seen(150);
    EXPECT_NEAR(nearWide, 16, 1);
    EXPECT_NEAR(nearTall, 16, 1);
    // Exactly equal, not just near: without perspective both cubes project onto the same pixels.
    EXPECT_EQ(farWide, nearWide);
    EXPECT_EQ(farTall, nearTall);
    EXPECT_LT(Difference(farColour, nearColour), 0.02f);
    EXPECT_FALSE(IsReddish(Draw().At(2, 2)));
}

TEST_F(SceneRendererTest, HiddenRenderersLeaveTheSky)
{
    AddCamera();
    const Color sky = Centre(Draw());
    struct Case {
        const char* name;
        void (*hide)(MeshRenderer&);
    };
    // In the inactive parent case the object's own active flag stays on, so the renderer has to
    // respect the state of the whole chain of parents.
    const Case cases[] = {
        {"inactive object", [](MeshRenderer& r) { r.gameObject().SetActive(false); }},
        {"disabled renderer", [](MeshRenderer& r) { r.SetEnabled(false); }},
        {"inactive parent",
         [](MeshRenderer& r) {
             GameObject& parent = GameObject::Create("Parent");
             r.transform().SetParent(&parent.transform());
             parent.SetActive(false);
         }},
        {"clear colour", [](MeshRenderer& r) { r.sharedMaterial()->SetColor(Color::Clear()); }},
    };
    for (const Case& c : cases) {
        MeshRenderer& renderer = AddMesh(PrimitiveType::Cube, Color::Red());
        c.hide(renderer);
        EXPECT_LT(Difference(Centre(Draw()), sky), 0.02f) << c.name;
        // The hidden object goes before the next case, so each picture holds a single cube.
        runtime.DestroyImmediate(renderer.gameObject());
    }
}

TEST_F(SceneRendererTest, MirroredObjectShowsItsFrontFaces)
{
    AddCamera();
    MeshRenderer& renderer = AddMesh(PrimitiveType::Cube, Color::Red());
    const Color plain = Centre(Draw());
    // A negative scale on one axis reverses the winding of the triangles. Culling that ignored
    // this would drop the front faces and show the inside of the far ones, which are lit
    // differently. The cube is symmetric, so nothing else about it changes.
    renderer.transform().SetLocalScale({-1, 1, 1});
    EXPECT_LT(Difference(Centre(Draw()), plain), 0.02f);
}

TEST_F(SceneRendererTest, TranslucentMaterialBlendsWithWhatIsBehind)
{
    AddCamera();
    const Color sky = Centre(Draw());
    MeshRenderer& renderer = AddMesh(PrimitiveType::Cube, Color::Red());
    // The lit red is measured, since the light makes it differ from the material's colour. The
    // blend is then expected halfway between this and the sky.
    const Color opaque = Centre(Draw());
    renderer.sharedMaterial()->SetColor(Color(1, 0, 0, 0.5f));
    const Color half = Centre(Draw());
    EXPECT_LT(Difference(half, Color::Lerp(sky, opaque, 0.5f)), 0.06f);
}

TEST_F(SceneRendererTest, MaterialColourComesFromColorElseBaseColorPlusEmission)
{
    AddCamera();
    MeshRenderer& renderer = AddMesh(PrimitiveType::Cube, Color::Black());
    struct Case {
        const char* name;
        const Shader& shader;
        const char* property;
        Color value;
        bool (*expect)(Color);
    };
    const Case cases[] = {
        {"_Color", Shader::Standard(), "_Color", Color::Red(), IsReddish},
        {"_BaseColor", Shader::Lit(), "_BaseColor", Color::Red(), IsReddish},
        {"_EmissionColor", Shader::Standard(), "_EmissionColor", Color::Red(), IsReddish},
    };
    for (const Case& c : cases) {
        Material& material = Material::Create(c.shader);
        // The base colour is blackened first, through whichever property the shader has, so that
        // any red seen comes from the property under test. For the first two cases the next call
        // overwrites that same black.
        if (c.shader.HasProperty("_Color")) {
            material.SetColor("_Color", Color::Black());
        } else {
            material.SetColor("_BaseColor", Color::Black());
        }
        material.SetColor(c.property, c.value);
        renderer.SetSharedMaterial(&material);
        const Color centre = Centre(Draw());
        EXPECT_TRUE(c.expect(centre)) << c.name << ": " << centre.r << " " << centre.g << " " << centre.b;
    }
}

/// Pixels of `shot` darker than the same pixel of `lit` by more than a tenth, and brighter by as much.
std::pair<int, int> DarkerAndBrighter(const Screenshot& shot, const Screenshot& lit)
{
    int darker = 0;
    int brighter = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Color a = shot.At(x, y);
            const Color b = lit.At(x, y);
            // Summed over three channels, so the limit of 0.3 is a tenth per channel on average: a
            // drop of 0.12 in each counts, a drop of 0.25 in red alone does not. Both pictures
            // must have the same size.
            const float change = (a.r + a.g + a.b) - (b.r + b.g + b.b);
            darker += change < -0.3f ? 1 : 0;
            brighter += change > 0.3f ? 1 : 0;
        }
    }
    return {darker, brighter};
}

TEST_F(SceneRendererTest, TheSunsShadowFallsWhereRenderersChoose)
{
    // A floor, a block in the air above it and a sun straight overhead: the block's shadow lies on the
    // floor beside the block's own picture, where the camera sees it.
    AddCamera({0, 6, -6});
    GameObject::Create("Sky").AddComponent<Sky>().sunDirection = {0, 1, 0};
    MeshRenderer& floor = AddMesh(PrimitiveType::Cube, Color::White(), {0, -0.1f, 0});
    // The floor's top lies at y = 0: its centre is at -0.1 and it is 0.2 thick. The block spans y
    // and z from 1 to 2, so its shadow covers z from 1 to 2. The line of sight past the block's
    // lower front edge reaches the floor at z = 1 + 7 / 5 = 2.4, beyond the shadow, which
    // therefore stays in view.
    floor.transform().SetLocalScale({10, 0.2f, 10});
    MeshRenderer& block = AddMesh(PrimitiveType::Cube, Color::Red(), {0, 1.5f, 1.5f});
    const Screenshot shadowed = Draw();
    // Everything else stays as it was, so the difference between the two pictures is the shadow
    // alone.
    block.castShadows = false;
    const Screenshot unshadowed = Draw();
    const auto [darker, brighter] = DarkerAndBrighter(shadowed, unshadowed);
    EXPECT_GT(darker, 20) << "the block's shadow on the floor";
    EXPECT_EQ(brighter, 0);

    block.castShadows = true;
    // The block casts again here, so an unchanged picture shows that the floor's own setting is
    // enough to keep the shadow off.
    floor.receiveShadows = false;
    EXPECT_EQ(DarkerAndBrighter(Draw(), unshadowed), std::pair(0, 0)) << "a floor that takes no shadows";
}

TEST_F(SceneRendererTest, WithoutACameraOnlyTheSkyShows)
{
    // A mesh is in the scene, so bare sky shows that nothing is drawn without a camera, not that
    // there was nothing to draw.
    AddMesh(PrimitiveType::Cube, Color::Red());
    const Screenshot shot = Draw();
    EXPECT_TRUE(IsSky(Centre(shot)));
    // Deeper blue towards the top of the view.
    EXPECT_GT(shot.At(0, Height - 1).b - shot.At(0, Height - 1).r, Centre(shot).b - Centre(shot).r);
}

TEST_F(SceneRendererTest, LiveParticlesShowAsFadingSprites)
{
    AddCamera();
    GameObject& emitter = GameObject::Create("Sparks");
    auto& system = emitter.AddComponent<ParticleSystem>();
    system.startSpeed = 0;
    system.startSize = 1.5f;
    system.startLifetime = 10;
    system.startColor = Color::Yellow();
    system.rateOverTime = 600;
    Frames(3);
    // Guards the second half as well: clearing a system that never emitted would leave the sky in
    // any case.
    ASSERT_GT(system.ParticleCount(), 0);
    const Color lit = Centre(Draw());
    EXPECT_TRUE(lit.r > 0.8f && lit.g > 0.8f && lit.b < 0.5f) << lit.r << " " << lit.g << " " << lit.b;
    // No frame follows the call, so the next picture has to reflect the particles alive at that
    // moment.
    system.Clear();
    EXPECT_TRUE(IsSky(Centre(Draw())));
}

} // namespace
