// Builds the game's data: scene 0, the ten level templates, their materials and the legs' animation
// controller, written as the JSON files under assets/ that the game loads. Run it after changing the
// level design: `splitrail_levelbuilder assets`. Every level is generated from a seed, so the files are
// reproducible; the layout rules below keep each level fair for the poses the legs can take.
#include "debug/DebugLayer.hpp"
#include "debug/DebugManager.hpp"
#include "debug/FPSCounter.hpp"
#include "debug/GUIDebugger.hpp"
#include "debug/SliderFill.hpp"
#include "game/DebugWatches.hpp"
#include "game/FinishLine.hpp"
#include "game/FollowCamera.hpp"
#include "game/FollowSpline.hpp"
#include "game/GameManager.hpp"
#include "game/LegCollision.hpp"
#include "game/LevelLabel.hpp"
#include "game/Player.hpp"
#include "game/Shape.hpp"
#include "game/StartHint.hpp"
#include "kelvane/scene/CanvasReferenceScaler.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Scene.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/ResourceTypes.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/spline/Spline.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Root of everything this tool writes. main sets it once, before the first write, and hands the
// same directory to Resources, so files written early in the run can be loaded back by the
// builders that follow.
fs::path out;

// Writes `text` and a final newline to `name` under `out`, replacing what was there. The parent
// directories are made first because an ofstream creates a file but not the folders above it;
// binary mode keeps the newline a single byte on every platform.
void WriteText(const std::string& name, const std::string& text)
{
    const fs::path file = out / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text << '\n';
}

// ---- materials ---------------------------------------------------------------------------------------

const std::map<std::string, Color> Palette = {
    {"Rail", {0.72f, 0.74f, 0.80f, 1}},     {"Support", {0.42f, 0.45f, 0.55f, 1}},
    {"Block", {0.95f, 0.35f, 0.20f, 1}},    {"Wall", {0.55f, 0.30f, 0.85f, 1}},
    {"GatePanel", {0.55f, 0.85f, 1.0f, 1}}, {"Figure", {1.0f, 1.0f, 1.0f, 1}},
    {"Pipe", {1.0f, 0.95f, 0.85f, 1}},      {"Body", {1.0f, 0.80f, 0.25f, 1}},
    {"Head", {1.0f, 0.86f, 0.70f, 1}},      {"Leg", {0.20f, 0.45f, 0.95f, 1}},
    {"Finish", {0.10f, 0.10f, 0.12f, 1}},   {"FinishLight", {0.98f, 0.98f, 0.98f, 1}},
    {"Ground", {0.45f, 0.75f, 0.45f, 1}},   {"Balloon", {1.0f, 0.45f, 0.65f, 1}},
    {"BalloonB", {0.35f, 0.85f, 0.75f, 1}},
};

// Takes the material from its JSON file, not from Palette, so WriteMaterials has to run first. A
// new material name used by a builder needs an entry in Palette, or this tool writes no file for
// it.
Material& MaterialNamed(const std::string& name)
{
    return static_cast<Material&>(ResourceTypes::Load(typeid(Material), "materials/" + name + ".json"));
}

// Writes one file for each Palette entry, named after its key. Nothing is deleted, so an entry
// taken out of Palette or renamed leaves its old file behind in the output directory.
void WriteMaterials()
{
    for (const auto& [name, color] : Palette) {
        nlohmann::json file = {{"shader", "Standard"},
                               {"colors", {{"_Color", {color.r, color.g, color.b, color.a}}}}};
        WriteText("materials/" + name + ".json", file.dump(2));
    }
}

// ---- the legs' animation ----------------------------------------------------------------------------
//
// A foot's distance from the middle is X = 0.45 at rest, 0.45 + 0.85 t spread ("MoveRight" at t) and
// 0.45 - 0.33 t closed ("MoveLeft" at t). The hip slides a little and the leg swings about it; the body
// drops as the legs spread so the feet stay on the rails.

constexpr float LegLength = 0.9f;
// Height of a foot's centre above the runner's origin. It equals the radius of the foot's sphere,
// so the sphere just reaches down to the origin. With the runner on the curve, a foot over a rail
// overlaps it, since a rail box 0.12 tall reaches 0.06 above the curve.
constexpr float FootHeight = 0.1f;

// One leg's pose, written for the right leg: the hip's distance from the middle and the outward
// swing in degrees. The left leg uses the same values negated.
struct Pose {
    float hip;
    float angle;
};

// Solves for the swing that puts the foot at `footX`: the sideways reach divided by the leg length
// is the sine of the angle. At rest (0.45 - 0.15) / 0.9 = 0.333 gives 19.5 degrees. A full spread,
// (1.30 - 0.40) / 0.9, is exactly at the limit of 1, where rounding could go over and make asin
// return NaN; hence the clamp.
Pose PoseFor(float footX, float hipX)
{
    return {hipX, std::asin(std::clamp((footX - hipX) / LegLength, -1.0f, 1.0f)) * Mathf::Rad2Deg};
}

nlohmann::json Key(float time, Vector3 v)
{
    return {{"time", time}, {"value", {v.x, v.y, v.z}}};
}

// Samples one movement, from rest at t = 0 to its extreme at t = 1, into nine evenly spaced keys.
// One key at each end would not do: the angle comes from an arcsine and the body height from a
// cosine, so neither changes in a straight line with t.
nlohmann::json LegClip(const std::string& name, bool spread)
{
    nlohmann::json left = nlohmann::json::array(), leftAngles = nlohmann::json::array();
    nlohmann::json right = nlohmann::json::array(), rightAngles = nlohmann::json::array();
    nlohmann::json body = nlohmann::json::array();
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        // Both movements begin at the same foot (0.45) and hip (0.15), so switching clips at t = 0
        // causes no jump. They end at 1.30 and 0.40 spread, 0.12 and 0.06 closed. BuildGate
        // repeats these end values, and BuildRunner the rest pose, so all three have to change
        // together.
        const float foot = spread ? 0.45f + 0.85f * t : 0.45f - 0.33f * t;
        const float hip = spread ? 0.15f + 0.25f * t : 0.15f - 0.09f * t;
        const Pose pose = PoseFor(foot, hip);
        left.push_back(Key(t, {-pose.hip, 0, 0}));
        leftAngles.push_back(Key(t, {0, 0, -pose.angle}));
        right.push_back(Key(t, {pose.hip, 0, 0}));
        rightAngles.push_back(Key(t, {0, 0, pose.angle}));
        // The hips sit at the model's origin, so its height is the leg's vertical extent plus
        // FootHeight: about 0.95 at rest, 1.00 closed and 0.10 in the full spread, where the legs
        // lie flat. This keeps the feet at one height through the whole clip.
        body.push_back(Key(t, {0, FootHeight + LegLength * std::cos(pose.angle * Mathf::Deg2Rad), 0}));
    }
    // Curve paths are relative to the object that carries the Animator: the empty path is the
    // model itself, and the other two must match the leg names given in BuildRunner. With length
    // 1, a time in the clip is the same number as t in the formulas.
    return {{"name", name},
            {"length", 1},
            {"loop", false},
            {"curves",
             {{{"path", ""}, {"localPosition", body}},
              {{"path", "LegLeft"}, {"localPosition", left}, {"localEulerAngles", leftAngles}},
              {{"path", "LegRight"}, {"localPosition", right}, {"localEulerAngles", rightAngles}}}}};
}

void WriteLegsController()
{
    // Speed 0 keeps both states from advancing by themselves, so the clips act as a range of poses
    // to pick from by time rather than as movements that play. The extra braces after "layers"
    // make it an array holding one layer.
    nlohmann::json file = {{"clips", {LegClip("MoveRight", true), LegClip("MoveLeft", false)}},
                           {"layers",
                            {{{"name", "Base Layer"},
                              {"states",
                               {{{"name", "MoveRight"}, {"clip", "MoveRight"}, {"speed", 0}},
                                {{"name", "MoveLeft"}, {"clip", "MoveLeft"}, {"speed", 0}}}}}}}};
    WriteText("animations/Legs.json", file.dump(2));
}

// ---- building blocks ---------------------------------------------------------------------------------

GameObject& Make(Scene& scene, const std::string& name, GameObject* parent, Vector3 localPosition = {},
                 Vector3 localEuler = {}, Vector3 localScale = Vector3::One())
{
    GameObject& object = scene.CreateGameObject(name);
    // A null parent leaves the object at the root of the scene, which is how the level roots and
    // the top objects of scene 0 are made.
    if (parent) {
        object.transform().SetParent(&parent->transform(), false);
    }
    // Set after parenting, so that the values are read in the parent's space. Callers that need a
    // world position, such as Along, overwrite them afterwards.
    object.transform().SetLocalPosition(localPosition);
    object.transform().SetLocalEulerAngles(localEuler);
    object.transform().SetLocalScale(localScale);
    return object;
}

MeshRenderer& Mesh(GameObject& object, PrimitiveType type, const std::string& material)
{
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = type;
    renderer.sharedMaterials = {Ref<Material>(MaterialNamed(material))};
    return renderer;
}

// Adds a trigger box measured in the object's own space, so the object's scale multiplies it.
// Blocks, walls and rails pass a unit box and let the scale size it; a gate's panel is unscaled
// and passes its real size.
BoxCollider& TriggerBox(GameObject& object, Vector3 center, Vector3 size)
{
    auto& box = object.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    box.SetCenter(center);
    box.SetSize(size);
    return box;
}

/// A place on the track: the curve's frame at a distance (location, forward, right).
struct Frame {
    Vector3 location;
    Quaternion rotation;
    Vector3 right() const { return rotation * Vector3::Right(); }
};

// Clamps the distance to the curve, so a place before the start or beyond the end gives the frame
// at that end.
Frame At(const Spline& spline, float distance)
{
    const SplineSample sample = spline.Sample(std::clamp(distance, 0.0f, spline.Length()));
    return {sample.location, sample.rotation};
}

// Makes an object standing on the track: `distance` along the curve, `lateral` to the right of it
// (negative for left) and `height` along the curve's own up direction, turned to face along the
// track.
GameObject& Along(Scene& scene, const Spline& spline, const std::string& name, GameObject& parent,
                  float distance, float lateral, float height = 0)
{
    const Frame frame = At(spline, distance);
    GameObject& object = Make(scene, name, &parent);
    // These are world coordinates taken from the spline's samples. They fit the curve because the
    // level and its Track object are left at the origin, unrotated and unscaled; moving either
    // before the pieces are placed would break that assumption.
    object.transform().SetPosition(frame.location + frame.right() * lateral +
                                   frame.rotation * Vector3::Up() * height);
    object.transform().SetRotation(frame.rotation);
    return object;
}

// ---- the runner --------------------------------------------------------------------------------------

struct Tuning {
    float moveSpeed;
    float acceleration;
    // Negative in the plans main makes, from -5.3 on level 1 to -8 on level 10; further from zero
    // means a harder throw-back.
    float getBackStrength;
};

// Builds the runner with its model, legs, sparks and camera, and points Player at the parts it
// drives. It loads the legs' controller from disk, so WriteLegsController must have run before.
GameObject& BuildRunner(Scene& scene, GameObject& level, Spline& track, const Tuning& tuning)
{
    GameObject& runner = Make(scene, "Runner", &level);
    // The same height as the first key of the body curve, about 0.95, so the model already stands
    // in the rest pose before the Animator has applied a clip.
    GameObject& model =
        Make(scene, "Model", &runner,
             {0, FootHeight + LegLength * std::cos(PoseFor(0.45f, 0.15f).angle * Mathf::Deg2Rad), 0});
    auto& animator = model.AddComponent<Animator>();
    animator.controller = &static_cast<AnimatorController&>(
        ResourceTypes::Load(typeid(AnimatorController), "animations/Legs.json"));
    Mesh(Make(scene, "Body", &model, {0, 0.45f, 0}, {}, {0.5f, 0.42f, 0.42f}), PrimitiveType::Capsule,
         "Body");
    Mesh(Make(scene, "Head", &model, {0, 1.08f, 0}, {}, {0.36f, 0.36f, 0.36f}), PrimitiveType::Sphere,
         "Head");

    Player& player = runner.AddComponent<Player>();
    // Left is side 0 and right is side 1, both as `legId` and as the position in `legsData`. Keep
    // the two in step, so that an id reported by a foot still finds its own collider and sparks.
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const Pose rest = PoseFor(0.45f, 0.15f);
        GameObject& leg = Make(scene, left ? "LegLeft" : "LegRight", &model,
                               {left ? -rest.hip : rest.hip, 0, 0}, {0, 0, left ? -rest.angle : rest.angle});
        Mesh(Make(scene, "Thigh", &leg, {0, -LegLength / 2, 0}, {}, {0.16f, LegLength / 2, 0.16f}),
             PrimitiveType::Capsule, "Leg");
        // The foot hangs at the end of the leg, so swinging the leg moves it and its trigger
        // sphere along. The two foot spheres are the only colliders built for the runner; body,
        // head and thighs are just meshes.
        GameObject& foot = Make(scene, left ? "FootLeft" : "FootRight", &leg, {0, -LegLength, 0});
        auto& sphere = foot.AddComponent<SphereCollider>();
        sphere.SetIsTrigger(true);
        sphere.SetRadius(0.1f);
        foot.AddComponent<LegCollision>().legId = side;
        // The turn of -160 degrees about X points this object's forward axis behind the runner and
        // 20 degrees upwards.
        GameObject& sparks = Make(scene, "Sparks", &foot, {}, {-160, 0, 0});
        auto& particles = sparks.AddComponent<ParticleSystem>();
        particles.startColor = {1.0f, 0.75f, 0.25f, 1};
        particles.startLifetime = 0.35f;
        particles.startSpeed = 3;
        particles.startSize = 0.06f;
        particles.rateOverTime = 60;
        particles.spreadAngle = 35;
        particles.gravityModifier = 0.6f;
        Player::LegsData data;
        data.collider = &sphere;
        data.particleSystem = &particles;
        player.legsData.push_back(data);
    }
    player.dragSensitivity = 2.0f;
    player.offset = 1.0f;
    player.moveSpeed = tuning.moveSpeed;
    player.acceleration = tuning.acceleration;
    player.getBackStrength = tuning.getBackStrength;
    player.animator = &animator;
    player.spline = &track;

    // Placed behind and above, tilted down by 22 degrees: the view axis drops 5.2 * tan 22 = 2.1
    // on its way to the runner and passes about 1.3 above its origin. The camera is a child of the
    // runner but targets the model, whose height changes with the pose.
    GameObject& cameraObject = Make(scene, "Main Camera", &runner, {0, 3.4f, -5.2f}, {22, 0, 0});
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 62;
    camera.farClipPlane = 400;
    cameraObject.AddComponent<FollowCamera>().target = &model.transform();
    return runner;
}

// ---- track pieces ------------------------------------------------------------------------------------

enum class Piece { GateClosed, GateNeutral, GateSpread, Block, Walls };

// Builds one gate. `type` is the pose it asks for: -1 closed, 0 at rest, 1 spread. `index` only
// serves the object's name.
void BuildGate(Scene& scene, const Spline& track, GameObject& parent, float distance, int type, int index)
{
    GameObject& gate = Along(scene, track, fmt::format("Gate{:02}", index), parent, distance, 0);
    gate.SetTag("Shape");
    GameObject& panel = Make(scene, "Panel", &gate, {0, 1.25f, 0});
    // Spans the whole opening, from the track up to 2.5 and 1.7 to each side. Fully spread feet
    // reach 1.30 plus their radius of 0.1, so they cross this trigger in any pose and the gate
    // cannot be passed around.
    TriggerBox(panel, {}, {3.4f, 2.5f, 0.3f});
    Mesh(Make(scene, "Glass", &panel, {0, 0, 0}, {}, {3.4f, 2.5f, 0.04f}), PrimitiveType::Cube, "GatePanel");
    // The figure shows the pose the gate demands; its own mesh is the one that flashes red.
    GameObject& figure = Make(scene, "Figure", &panel, {0, 0.1f, -0.1f}, {}, {0.8f, 0.8f, 0.8f});
    Mesh(figure, PrimitiveType::Capsule, "Figure").gameObject().transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    // The foot and hip distances of the end of "MoveLeft", of the rest pose and of the end of
    // "MoveRight" in LegClip. If they drift apart, the figure shows a pose other than the one the
    // player's legs take.
    const float foot = type < 0 ? 0.12f : type == 0 ? 0.45f : 1.30f;
    const float hip = type < 0 ? 0.06f : type == 0 ? 0.15f : 0.40f;
    const Pose pose = PoseFor(foot, hip);
    for (int side = -1; side <= 1; side += 2) {
        GameObject& leg = Make(scene, side < 0 ? "FigureLegLeft" : "FigureLegRight", &figure,
                               {side * pose.hip, -0.35f, 0}, {0, 0, side * pose.angle});
        Mesh(Make(scene, "Shin", &leg, {0, -0.45f, 0}, {}, {0.14f, 0.45f, 0.14f}), PrimitiveType::Capsule,
             "Figure");
    }
    // Turned by 90 degrees about Z, so its length runs across the track. The scale of 1.75 is half
    // the length for a cylinder two units tall, which makes the pipe end at the posts, 1.75 to
    // each side.
    GameObject& pipe = Make(scene, "Pipe", &gate, {0, 2.55f, 0}, {0, 0, 90}, {0.14f, 1.75f, 0.14f});
    Mesh(pipe, PrimitiveType::Cylinder, "Pipe");
    for (int side = -1; side <= 1; side += 2) {
        Mesh(Make(scene, "Post", &gate, {side * 1.75f, 1.25f, 0}, {}, {0.14f, 1.3f, 0.14f}),
             PrimitiveType::Cylinder, "Pipe");
    }
    Shape& shape = gate.AddComponent<Shape>();
    shape.type = type;
    shape.shape = &figure.transform();
    shape.pipe = &pipe.transform();
}

void BuildBlock(Scene& scene, const Spline& track, GameObject& parent, float distance, int index)
{
    // Low and in the middle: it passes between spread legs and catches a foot at rest.
    GameObject& block = Along(scene, track, fmt::format("Block{:02}", index), parent, distance, 0, 0.25f);
    block.SetTag("Obstacle");
    // Covers 0.55 to each side and, being centred at 0.25, heights from 0 to 0.5. A foot at rest
    // spans 0.35 to 0.55 from the middle and hits it; a fully spread foot starts at 1.20 and
    // clears it. Closed feet hit it as well.
    block.transform().SetLocalScale({1.1f, 0.5f, 0.6f});
    TriggerBox(block, {}, Vector3::One());
    Mesh(block, PrimitiveType::Cube, "Block");
}

void BuildWalls(Scene& scene, const Spline& track, GameObject& parent, float distance, int index)
{
    // Two walls leave a slot in the middle that only closed legs fit through.
    for (int side = -1; side <= 1; side += 2) {
        GameObject& wall = Along(scene, track, fmt::format("Wall{:02}{}", index, side < 0 ? "L" : "R"),
                                 parent, distance, side * 1.05f, 0.5f);
        wall.SetTag("Obstacle");
        // Each wall covers 0.30 to 1.80 from the middle. Closed feet reach 0.12 + 0.1 = 0.22 and
        // fit the slot; feet at rest, from 0.35, do not. Check these sums again when changing the
        // wall, the foot radius or the closed pose.
        wall.transform().SetLocalScale({1.5f, 1.0f, 0.6f});
        TriggerBox(wall, {}, Vector3::One());
        Mesh(wall, PrimitiveType::Cube, "Wall");
    }
}

// ---- the curve ---------------------------------------------------------------------------------------

std::vector<Vector3> CurveNodes(std::mt19937& random, int level, float length)
{
    // The first 14 units are straight and level, so the curve starts at the origin heading along
    // +Z, the way an unrotated runner faces.
    std::vector<Vector3> nodes{{0, 0, 0}, {0, 0, 14}};
    float heading = 0;
    float height = 0;
    const float step = 14;
    std::uniform_real_distribution<float> turn(-1, 1);
    Vector3 at = nodes.back();
    float travelled = 14;
    // The bends grow with the level: at most 11.5 degrees a step on level 1 and 25 on level 10.
    const float maxTurn = 10 + 1.5f * static_cast<float>(level);
    while (travelled < length) {
        // Each step turns from the last heading, so bends can build up. The limit of 55 degrees
        // keeps the track moving forward by at least 14 * cos 55 = 8 units of Z a step, so it
        // cannot loop back over itself.
        heading = std::clamp(heading + turn(random) * maxTurn, -55.0f, 55.0f);
        // The added 0.6 makes the track climb on average; a single step changes the height by
        // between -1.0 and +2.2. The lower limit of -2 keeps the nodes well above the ground at
        // -12.
        height = std::clamp(height + turn(random) * 1.6f + 0.6f, -2.0f, 16.0f);
        at = at + Quaternion::Euler(0, heading, 0) * Vector3{0, 0, step};
        at.y = height;
        nodes.push_back(at);
        // Counts horizontal steps and ignores the climb. A wanted length of 300 therefore gives 22
        // steps, or 308 units, and BuildLevel asks the finished spline for its real length instead
        // of relying on 300.
        travelled += step;
    }
    return nodes;
}

// Everything that distinguishes one level from another. `number` also steers the generation: it
// sets the sharpness of the bends and whether walls may appear.
struct LevelPlan {
    int number;
    Tuning tuning;
    int pieces;
    uint32_t seed;
};

// Generates one level under its own root: the curve first, then the list of pieces, then the
// rails, since these leave gaps where walls will stand, and last the objects that refer to the
// finished curve.
GameObject& BuildLevel(Scene& scene, const LevelPlan& plan)
{
    // One generator feeds the curve and then the pieces, so the order and number of draws are part
    // of the design. Adding a draw anywhere changes everything generated after it in that level,
    // even with the same seed.
    std::mt19937 random(plan.seed);
    GameObject& level = Make(scene, fmt::format("Level{:02}", plan.number), nullptr);
    GameObject& trackObject = Make(scene, "Track", &level);
    Spline& track = trackObject.AddComponent<Spline>();
    track.nodes = CurveNodes(random, plan.number, 300);
    const float length = track.Length();

    // Pieces spread over the curve after a quiet start and before the finish.
    std::vector<std::pair<float, Piece>> pieces;
    const float first = 34, last = length - 30;
    // Distance between neighbouring pieces before jitter; the max avoids dividing by zero when
    // there is one piece. On a curve of 314 units, 6 pieces stand 50 apart and 15 pieces about 18
    // apart.
    const float spacing = (last - first) / static_cast<float>(std::max(plan.pieces - 1, 1));
    // Levels 1 and 2 draw from 0 to 3 and so never get Walls, the last enumerator. Reordering
    // Piece changes which kind is held back and reshuffles the levels.
    std::uniform_int_distribution<int> kind(0, plan.number <= 2 ? 3 : 4);
    // A share of the spacing. Two neighbours shifted towards each other still keep at least 1 - 2
    // * 0.18 = 0.64 of it, so pieces stay in order and leave time to change pose.
    std::uniform_real_distribution<float> jitter(-0.18f, 0.18f);
    Piece previous = Piece::GateNeutral;
    for (int i = 0; i < plan.pieces; ++i) {
        // Drawn for the first piece too, although the result is replaced there.
        Piece piece = static_cast<Piece>(kind(random));
        if (i == 0) {
            piece = Piece::GateSpread; // the first lesson: spread the legs
        } else if (piece == previous) {
            // Moving on by two among 4 or 5 kinds can never land on the same kind, so no two
            // pieces in a row are alike. Block (3) after Block on level 1 becomes (3 + 2) % 4 = 1,
            // a neutral gate. The modulus must stay the number of kinds that can be drawn.
            piece = static_cast<Piece>((static_cast<int>(piece) + 2) % (plan.number <= 2 ? 4 : 5));
        }
        pieces.emplace_back(first + spacing * (static_cast<float>(i) + (i > 0 ? jitter(random) : 0)), piece);
        previous = piece;
    }

    GameObject& rails = Make(scene, "Rails", &level);
    GameObject& supports = Make(scene, "Supports", &level);
    const float railStep = 3.0f;
    int railIndex = 0;
    // Lays whole segments of 3 units; a remainder shorter than that at the end of the curve stays
    // without rails.
    for (float d = 0; d + railStep <= length; d += railStep) {
        // Finds segments whose middle lies within 2.5 of a pair of walls. The rails run 0.45 from
        // the middle and would go straight through walls that begin at 0.30. For walls at distance
        // 99, the segments 96 to 99 and 99 to 102 are left out; for walls at 100.5, just one.
        const bool nearWalls = std::any_of(pieces.begin(), pieces.end(), [&](const auto& p) {
            return p.second == Piece::Walls && std::abs(p.first - (d + railStep / 2)) < 2.5f;
        });
        if (nearWalls) {
            continue;
        }
        for (int side = -1; side <= 1; side += 2) {
            // Each segment is placed by its middle and is 0.02 longer than its step, so neighbours
            // overlap slightly instead of showing a seam.
            GameObject& rail =
                Along(scene, track, fmt::format("Rail{:03}{}", railIndex, side < 0 ? "L" : "R"), rails,
                      d + railStep / 2, side * 0.45f);
            // One object a segment, scaled to size: its box and its mesh both follow the scale.
            rail.transform().SetLocalScale({0.16f, 0.12f, railStep + 0.02f});
            TriggerBox(rail, {}, Vector3::One());
            Mesh(rail, PrimitiveType::Cube, "Rail");
        }
        if (railIndex % 4 == 0) {
            const Frame frame = At(track, d);
            // The pillar reaches from just under the track to the ground at -12. With the track at
            // height 4, drop is 16, the centre is at -4.1 and the scale of 8 is half the height,
            // giving a span from 3.9 to -12.1. The ground's height is repeated in the scenery
            // below.
            const float drop = frame.location.y + 12;
            GameObject& pillar =
                Make(scene, fmt::format("Pillar{:03}", railIndex), &supports,
                     frame.location - Vector3{0, drop / 2 + 0.1f, 0}, {}, {0.35f, drop / 2, 0.35f});
            Mesh(pillar, PrimitiveType::Cylinder, "Support");
        }
        // Skipped segments do not count, so rail names have no holes. Pillars stand 12 units apart
        // where the rails are unbroken, and further apart across a gap.
        ++railIndex;
    }

    GameObject& obstacles = Make(scene, "Obstacles", &level);
    GameObject& gates = Make(scene, "Gates", &level);
    // Shared by gates and obstacles, so the number in a name is the piece's place along the track:
    // Gate00 may be followed by Block01 and Gate02.
    int index = 0;
    for (const auto& [distance, piece] : pieces) {
        switch (piece) {
        case Piece::GateClosed:
            BuildGate(scene, track, gates, distance, -1, index);
            break;
        case Piece::GateNeutral:
            BuildGate(scene, track, gates, distance, 0, index);
            break;
        case Piece::GateSpread:
            BuildGate(scene, track, gates, distance, 1, index);
            break;
        case Piece::Block:
            BuildBlock(scene, track, obstacles, distance, index);
            break;
        case Piece::Walls:
            BuildWalls(scene, track, obstacles, distance, index);
            break;
        }
        ++index;
    }

    GameObject& finish = Along(scene, track, "FinishLine", level, length - 6, 0);
    finish.AddComponent<FinishLine>();
    for (int i = 0; i < 8; ++i) {
        // Eight tiles of 0.5, centred from -1.75 to 1.75, cover the track from -2 to 2 in
        // alternating dark and light.
        Mesh(Make(scene, "Tile", &finish, {-1.75f + 0.5f * static_cast<float>(i), 0.02f, 0}, {},
                  {0.5f, 0.03f, 0.5f}),
             PrimitiveType::Cube, i % 2 ? "Finish" : "FinishLight");
    }
    Mesh(Make(scene, "Banner", &finish, {0, 3.0f, 0}, {}, {4.2f, 0.5f, 0.1f}), PrimitiveType::Cube,
         "FinishLight");

    GameObject& scenery = Make(scene, "Scenery", &level);
    Mesh(Make(scene, "Ground", &scenery, {0, -12, 120}, {}, {80, 1, 80}), PrimitiveType::Plane, "Ground");
    for (int i = 0; i < 4; ++i) {
        // Balloons drift along the curve ahead of the runner and never reach its end within a level.
        const float start = 0.08f + 0.16f * static_cast<float>(i);
        // `start` is a fraction of the curve, while At wants a distance, hence the product. The
        // four balloons begin at 0.08, 0.24, 0.40 and 0.56, on alternating sides of the track.
        const Frame frame = At(track, start * length);
        GameObject& balloon = Make(scene, fmt::format("Balloon{}", i), &scenery);
        balloon.transform().SetPosition(frame.location + frame.right() * (i % 2 ? 5.0f : -5.0f) +
                                        Vector3{0, 4.0f, 0});
        Mesh(Make(scene, "Mesh", &balloon, {}, {}, {1.4f, 1.7f, 1.4f}), PrimitiveType::Sphere,
             i % 2 ? "Balloon" : "BalloonB");
        auto& follower = balloon.AddComponent<FollowSpline>();
        follower.spline = &track;
        follower.position = start;
        follower.speed = 0.00006f;
    }

    BuildRunner(scene, level, track, plan.tuning);
    return level;
}

// ---- scene 0 -----------------------------------------------------------------------------------------

RectTransform& Rect(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 size = {},
                    Vector2 at = {})
{
    // With equal anchors `size` is the rectangle's actual size and `at` its offset from that
    // anchor point. With anchors (0,0) and (1,1) and the default size, the rectangle fills its
    // parent.
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = size;
    rect.anchoredPosition = at;
    return rect;
}

Text& Label(Scene& scene, GameObject& parent, const std::string& name, const std::string& text, float size,
            Vector2 at, Color color = Color::White())
{
    GameObject& object = Make(scene, name, &parent);
    // Anchored to the middle of the parent, 1400 wide and 1.6 times the font size high. Callers
    // that need another corner or more lines change the RectTransform afterwards.
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {1400, size * 1.6f}, at);
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    return label;
}

// Builds a tinted full-screen panel with a title and one button, for a win or a loss. Both call
// "RetryLevel", so it is up to GameManager which level comes next; the panels differ in wording
// and colour.
GameObject& EndPanel(Scene& scene, GameObject& canvas, GameManager& manager, const std::string& name,
                     const std::string& title, Color tint, Color buttonColor, const std::string& buttonText)
{
    GameObject& panel = Make(scene, name, &canvas);
    Rect(panel, {0, 0}, {1, 1});
    panel.AddComponent<Image>().color = tint;
    Label(scene, panel, "Title", title, 150, {0, 380});
    GameObject& button = Make(scene, "RetryButton", &panel);
    Rect(button, {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 230}, {0, -260});
    button.AddComponent<Image>().color = buttonColor;
    button.AddComponent<Button>().onClick.AddPersistentListener(Ref<Object>(manager), "RetryLevel");
    Label(scene, button, "Label", buttonText, 90, {0, 0});
    // Saved inactive, so the panel stays hidden until something activates it through the reference
    // kept in GameManager.
    panel.SetActive(false);
    return panel;
}

/// Writes one serialised field by name through a component's Reflect declaration, as a scene file does:
/// the scene owns some references that the component keeps private.
template <class Value> struct FieldSetter {
    std::string_view wanted;
    // A reference, not a copy: it has to outlive the setter, which it does within SetField.
    const Value& value;
    bool found = false;

    template <class M> void operator()(std::string_view name, M& member)
    {
        // The types must match exactly, so a caller has to wrap a component as Ref<Text> where the
        // field is one. The check is made at compile time because the assignment would not compile
        // for fields of unrelated types.
        if constexpr (std::is_same_v<M, Value>) {
            if (name == wanted) {
                member = value;
                found = true;
            }
        }
    }
    // Reflect also announces methods and transient members. They are accepted and ignored, so a
    // transient member cannot be set by this route.
    template <class M> void Method(std::string_view, M) {}
    template <class M> void Transient(std::string_view, M&) {}
};

template <class C, class Value> void SetField(C& component, std::string_view wanted, const Value& value)
{
    FieldSetter<Value> setter{wanted, value};
    component.Reflect(setter);
    // A misspelt name or a wrong type stops the tool here, instead of leaving a reference silently
    // empty in the written scene.
    if (!setter.found) {
        throw std::logic_error(fmt::format("no field '{}' of that type to set", wanted));
    }
}

// The developer overlays: hidden unless the game runs with --debug. A small button opens the debug panel;
// the frame-rate counter and the value watcher are its gizmo objects, shown until toggled off.
GameObject& DebugButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& text,
                        Vector2 size, Vector2 at, Color color, DebugManager& manager,
                        const std::string& method)
{
    GameObject& button = Make(scene, name, &parent);
    Rect(button, {0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
    button.AddComponent<Image>().color = color;
    button.AddComponent<Button>().onClick.AddPersistentListener(Ref<Object>(manager), method);
    Label(scene, button, "Label", text, 58, {0, 0});
    return button;
}

void BuildDebugLayer(Scene& scene)
{
    // This root stays active while the canvas and the watcher below it are saved inactive at the
    // end, so DebugLayer is there to switch them on.
    GameObject& layer = Make(scene, "DebugLayer", nullptr);
    layer.AddComponent<DebugLayer>();

    GameObject& canvas = Make(scene, "DebugCanvas", &layer);
    Rect(canvas, {0, 0}, {1, 1});
    // Above the game's canvas, which keeps the default order.
    canvas.AddComponent<Canvas>().sortingOrder = 10;
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1536, 2048};
    scaler.matchWidthOrHeight = 0;
    canvas.AddComponent<Kelvane::CanvasReferenceScaler>();
    DebugManager& manager = canvas.AddComponent<DebugManager>();

    const Color plate{0.06f, 0.07f, 0.11f, 0.96f};
    const Color key{0.26f, 0.30f, 0.40f, 1};
    GameObject& open = DebugButton(scene, canvas, "OpenButton", "<b>Debug</b>", {300, 150}, {190, 115},
                                   {0.06f, 0.07f, 0.11f, 0.7f}, manager, "OpenDebugMenu");
    auto& corner = *open.GetComponent<RectTransform>();
    // DebugButton anchors to the middle; moving both anchors to the lower left corner makes the
    // offset (190, 115) count from there.
    corner.anchorMin = corner.anchorMax = {0, 0};

    GameObject& frameRate = Make(scene, "FrameRate", &canvas);
    Rect(frameRate, {1, 1}, {1, 1}, {520, 300}, {-280, -400});
    Text& fps = Label(scene, frameRate, "FpsText", "", 72, {40, 40});
    fps.alignment = TextAnchor::MiddleLeft;
    fps.GetComponent<RectTransform>()->sizeDelta = {440, 190};
    Text& fpsLevel = Label(scene, frameRate, "LevelName", "", 50, {0, -110}, {1, 1, 1, 0.95f});
    fpsLevel.GetComponent<RectTransform>()->sizeDelta = {520, 80};
    FPSCounter& counter = frameRate.AddComponent<FPSCounter>();

    GameObject& panel = Make(scene, "DebugPanel", &canvas);
    Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {1560, 1840}, {0, 60});
    panel.AddComponent<Image>().color = plate;
    Label(scene, panel, "Title", "<b>Debug</b>", 110, {-260, 770});
    DebugButton(scene, panel, "CloseButton", "Close", {300, 150}, {560, 770}, key, manager, "CloseDebugMenu");
    Text& levelName = Label(scene, panel, "LevelName", "", 66, {0, 610}, {1, 0.9f, 0.55f, 1});
    GameObject& gizmos = DebugButton(scene, panel, "GizmosButton", "", {760, 240}, {0, 400}, key, manager,
                                     "ToggleGizmosVisibility");
    // This is the label DebugButton has just created. The button is built with empty text, and the
    // text is kept here so that DebugManager can change it later.
    Text& gizmosText = *gizmos.GetComponentInChildren<Text>();
    gizmosText.text = "Gizmos\nON";
    gizmosText.fontSize = 66;
    gizmosText.GetComponent<RectTransform>()->sizeDelta = {740, 230};
    Text& timeScaleText = Label(scene, panel, "TimeScaleText", "Current Time Scale : 1.0", 62, {0, 190});

    GameObject& sliderObject = Make(scene, "TimeScaleSlider", &panel);
    Rect(sliderObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {1200, 90}, {0, 70});
    sliderObject.AddComponent<Image>().color = {0.16f, 0.18f, 0.24f, 1};
    Slider& slider = sliderObject.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 3;
    // The starting value has to agree with three things written out separately here: the text
    // "1.0", the fill's right anchor of 1/3 (1 in a range of 0 to 3) and normal speed.
    slider.SetValueWithoutNotify(1);
    slider.interactable = false;
    GameObject& fill = Make(scene, "Fill", &sliderObject);
    Rect(fill, {0, 0}, {1.0f / 3, 1});
    fill.AddComponent<Image>().color = {0.35f, 0.65f, 1.0f, 1};
    // Keeps the fill from catching the pointer, so presses go to the slider beneath it.
    fill.GetComponent<Image>()->raycastTarget = false;
    fill.AddComponent<SliderFill>().slider = &slider;
    Label(scene, sliderObject, "Min", "0", 46, {-660, 0}, {1, 1, 1, 0.7f});
    Label(scene, sliderObject, "Max", "3", 46, {660, 0}, {1, 1, 1, 0.7f});

    DebugButton(scene, panel, "ResetTimeScaleButton", "Time Scale 1.0", {760, 150}, {0, -100}, key, manager,
                "ResetTimeScale");
    DebugButton(scene, panel, "ResetDataButton", "<b>Reset saved data</b>", {900, 170}, {0, -330},
                {0.78f, 0.22f, 0.20f, 1}, manager, "ResetSavedData");
    Text& lastAction =
        Label(scene, panel, "LastActionText", "Last Action\n-", 58, {0, -640}, {0.85f, 0.9f, 1, 1});
    lastAction.GetComponent<RectTransform>()->sizeDelta = {1400, 200};
    panel.SetActive(false);

    GameObject& watcherObject = Make(scene, "Watcher", &layer);
    auto& watcher = watcherObject.AddComponent<Kelvane::GUIDebugger>();
    auto& watches = watcherObject.AddComponent<DebugWatches>();
    watches.watcher = &watcher;
    watches.debugManager = &manager;
    watches.fpsCounter = &counter;

    // The fields set by name are private in their components. The names are plain strings, so
    // renaming a field in its class means changing it here too; SetField throws if one is missed.
    // This comes last because all the referenced objects must exist.
    SetField(counter, "fpsText", Ref<Text>(fps));
    SetField(counter, "levelNameText", Ref<Text>(fpsLevel));
    SetField(manager, "debugPanel", Ref<GameObject>(panel));
    SetField(manager, "lastActionText", Ref<Text>(lastAction));
    SetField(manager, "timeScaleText", Ref<Text>(timeScaleText));
    SetField(manager, "timeScaleSlider", Ref<Slider>(slider));
    SetField(manager, "levelNameText", Ref<Text>(levelName));
    manager.gizmosText = &gizmosText;
    manager.gizmosVisibility = DebugState::On;
    // The frame-rate display lies beside the debug panel, not inside it, so closing the panel
    // leaves it visible. The visibility set above matches the button's "ON".
    manager.gizmoObjects = {Ref<GameObject>(frameRate), Ref<GameObject>(watcherObject)};

    canvas.SetActive(false);
    watcherObject.SetActive(false);
}

// Builds scene 0: the game manager, the game's canvas and the debug layer. The levels belong to
// another scene and are only referred to here; their order in `levels` is the order of play data
// handed to GameManager.
void BuildMainScene(Scene& scene, const std::vector<GameObject*>& levels)
{
    GameObject& managerObject = Make(scene, "GameManager", nullptr);
    GameManager& manager = managerObject.AddComponent<GameManager>();
    for (GameObject* level : levels) {
        manager.levels.emplace_back(level);
    }

    GameObject& canvas = Make(scene, "Canvas", nullptr);
    Rect(canvas, {0, 0}, {1, 1});
    canvas.AddComponent<Canvas>();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1536, 2048};
    scaler.matchWidthOrHeight = 0;
    canvas.AddComponent<Kelvane::CanvasReferenceScaler>();

    GameObject& panelObject = Make(scene, "InputPanel", &canvas);
    Rect(panelObject, {0, 0}, {1, 1});
    // Fully transparent, so nothing is seen, but the image gives the full-screen panel a surface
    // for pointer events to hit.
    panelObject.AddComponent<Image>().color = {0, 0, 0, 0};
    panelObject.AddComponent<Kelvane::InputPanel>();
    auto& trigger = panelObject.AddComponent<EventTrigger>();
    EventTrigger::Entry start;
    // Reacts to the press rather than the release, so the drag that steers the legs can begin with
    // the same touch that starts the game.
    start.eventID = EventTriggerType::PointerDown;
    start.callback.AddPersistentListener(Ref<Object>(manager), "StartGame");
    trigger.triggers.push_back(std::move(start));
    Label(scene, panelObject, "Hint", "<b>Drag sideways</b> to spread or close the legs\nTap to start", 64,
          {0, -620}, {1, 1, 1, 0.9f})
        .gameObject()
        .AddComponent<StartHint>();
    Text& level = Label(scene, canvas, "LevelNumber", "Level", 84, {0, -110}, {1, 1, 1, 0.95f});
    level.gameObject().AddComponent<LevelLabel>();
    auto& top = *level.GetComponent<RectTransform>();
    // Label anchors to the middle; with both anchors at the top centre, its offset of -110 means
    // 110 below the upper edge.
    top.anchorMin = top.anchorMax = {0.5f, 1.0f};

    manager.wonPanel = &EndPanel(scene, canvas, manager, "WonPanel", "<b>Level cleared!</b>",
                                 {0.1f, 0.55f, 0.3f, 0.55f}, {0.15f, 0.75f, 0.35f, 1}, "Next level");
    manager.lostPanel = &EndPanel(scene, canvas, manager, "LostPanel", "<b>Ouch!</b>",
                                  {0.6f, 0.1f, 0.1f, 0.55f}, {0.9f, 0.3f, 0.25f, 1}, "Try again");

    BuildDebugLayer(scene);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splitrail_levelbuilder ASSETS_DIR\n");
        return 2;
    }
    out = argv[1];
    Runtime runtime;
    // The order matters from here on: the assets directory first, then the materials and the
    // controller, because building the levels loads both back from these files.
    Resources::SetAssetsDirectory(out);
    WriteMaterials();
    WriteLegsController();

    // Rising difficulty: more pieces, a faster runner, a harder throw-back.
    Scene templates("Templates", false);
    std::vector<GameObject*> levels;
    std::map<const GameObject*, std::string> names;
    for (int n = 1; n <= 10; ++n) {
        // Level 1 gets a speed of 2.9, a throw-back of -5.3, 6 pieces and seed 8919; level 10 gets
        // 4.16, -8, 15 pieces and seed 80190. The acceleration is the same throughout.
        const LevelPlan plan{
            n,
            {2.9f + 0.14f * static_cast<float>(n - 1), 0.05f, -5.0f - 0.3f * static_cast<float>(n)},
            5 + n,
            1000u + static_cast<uint32_t>(n) * 7919u};
        GameObject& level = BuildLevel(templates, plan);
        const std::string name = fmt::format("levels/Level{:02}", n);
        GameObject* root = &level;
        // Each level goes into its own file, written from a list with its root as the single
        // entry.
        WriteText(name + ".json", SceneFile::Write(std::span<GameObject* const>(&root, 1)));
        levels.push_back(&level);
        names[&level] = name;
    }

    Scene main("Main", false);
    BuildMainScene(main, levels);
    std::vector<GameObject*> roots;
    // Yields GameManager, Canvas and DebugLayer. The level roots live in the template scene, so
    // they are not among them.
    for (Transform* root : main.Roots()) {
        roots.push_back(&root->gameObject());
    }
    // The callback gives the writer the file name for a level root and nothing for other objects,
    // so references from GameManager to the levels can be stored as names such as
    // "levels/Level03". The lookup goes by address, which is why `names` holds the same pointers
    // as `levels`.
    WriteText("scenes/Main.json",
              SceneFile::Write(roots, [&](const GameObject& object) -> std::optional<std::string> {
                  auto found = names.find(&object);
                  return found == names.end() ? std::nullopt : std::optional<std::string>(found->second);
              }));
    // The list of scenes, with the main scene as its first entry and therefore scene 0.
    WriteText("scenes/scenes.json", nlohmann::json({{"scenes", {"scenes/Main.json"}}}).dump(2));
    std::printf("wrote %zu levels, scene 0, %zu materials and the legs' controller to %s\n", levels.size(),
                Palette.size(), out.string().c_str());
    return 0;
}
