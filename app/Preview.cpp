/*
 * Draws a plan of one level into an image file. PreviewLevel opens an offscreen host, builds the
 * level without scene 0, and passes its first curve through three steps: MarkPieces lays coloured
 * boxes over the pieces and gathers a Plan of counts and label points, CameraAbove fits a camera
 * to the curve, and Legend writes the text. Legend comes last because it needs both the Plan and
 * the camera, which turns world points into pixels. One frame is then rendered and saved.
 */
#include "app/Preview.hpp"

#include "app/LevelChecks.hpp"
#include "app/LevelFile.hpp"
#include "game/FinishLine.hpp"
#include "game/FollowSpline.hpp"
#include "game/Shape.hpp"
#include "host/desktop/DesktopHost.hpp"
#include "host/gl/DisplayError.hpp"
#include "platform/core/Errors.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/spline/Spline.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

// The gate figures' own colours in the game (materials/Figure*.json): sky blue, yellow, vermillion.
constexpr Color Closed{0.30f, 0.66f, 1.0f};
constexpr Color Neutral{1.0f, 0.88f, 0.2f};
constexpr Color Spread{1.0f, 0.38f, 0.08f};
constexpr Color OtherGate{0.8f, 0.8f, 0.8f};
// Apart from the three figures' colours in hue.
constexpr Color Obstacle{0.62f, 0.40f, 0.92f};
constexpr Color Finish{0.97f, 0.97f, 0.97f};
constexpr Color CentreLine{0.98f, 0.92f, 0.55f};
constexpr Color Ground{0.2f, 0.23f, 0.27f};
// Marks lie this far above what they mark, so that nothing of the piece hides them from above.
constexpr float MarkHeight = 3.2f;

// Sorts by sign first, so any negative type counts as closed; 0 is neutral, 1 is spread, and 2 or
// more falls to the grey of other gates.
Color GateColor(int type)
{
    return type < 0 ? Closed : type == 0 ? Neutral : type == 1 ? Spread : OtherGate;
}

// Gives the colour as the rich text tags of the legend take it, so that its words match the marks.
// Channels are clamped to 0..1 and rounded: Closed (0.30, 0.66, 1.0) becomes 77, 168, 255, which
// is #4DA8FF.
std::string Hex(Color c)
{
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

/// A flat box of one colour, placed in the world.
void Mark(GameObject& parent, Vector3 at, Quaternion rotation, Vector3 size, Color color)
{
    GameObject& mark = GameObject::Create("Mark");
    mark.transform().SetParent(&parent.transform(), false);
    // Position and rotation are set in world space after parenting. The size is a local scale, so
    // it is the true size only while the parent stays unscaled, as PreviewMarks is.
    mark.transform().SetPosition(at);
    mark.transform().SetRotation(rotation);
    mark.transform().SetLocalScale(size);
    Material& material = Material::Create();
    material.SetColor(color);
    mark.AddComponent<MeshRenderer>().sharedMaterials = {&material};
}

/// A label whose left edge is at a pixel of the screen (origin at the bottom left).
void Label(GameObject& canvas, Vector2 at, const std::string& text, float size, TextAnchor alignment)
{
    GameObject& object = GameObject::Create("Label");
    object.transform().SetParent(&canvas.transform(), false);
    auto& rect = object.AddComponent<RectTransform>();
    // Both anchors sit at the bottom left corner, so anchoredPosition is a screen pixel and
    // sizeDelta the size of the box. The pivot puts that pixel at the middle of the left edge, so
    // the text is centred on it vertically.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0.5f};
    rect.sizeDelta = {1200, size * 1.4f};
    rect.anchoredPosition = at;
    auto& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = alignment;
}

// What MarkPieces found, for Legend to write. Gates are counted one by one, obstacles by the
// distinct places they stand at.
struct Plan {
    int gates = 0;
    int obstacles = 0;
    /// Where each piece stands along the curve and a point beside it, for its label.
    std::vector<std::pair<float, Vector3>> pieces;
};

/// Quiets what would move or look through another camera, and marks the pieces.
Plan MarkPieces(GameObject& level, GameObject& marks, const Spline& curve)
{
    // These lookups pass true to include inactive objects too. The preview's own camera is made
    // later and outside the level, so it stays enabled.
    for (Camera* camera : level.GetComponentsInChildren<Camera>(true)) {
        camera->SetEnabled(false);
    }
    for (FollowSpline* rider : level.GetComponentsInChildren<FollowSpline>(true)) {
        rider->gameObject().SetActive(false);
    }
    for (MeshRenderer* renderer : level.GetComponentsInChildren<MeshRenderer>(true)) {
        // Planes get one plain dark colour, against which the marks stand out.
        if (renderer->mesh == PrimitiveType::Plane) {
            Material& material = Material::Create();
            material.SetColor(Ground);
            renderer->sharedMaterials = {&material};
        }
    }
    Plan plan;
    const Vector3 up = Vector3::Up() * MarkHeight;
    // Adds a label for a piece unless one already stands within 0.05 along the curve, and tells
    // whether it did. Pieces at 40.00 and 40.03 share a label, while one at 40.10 gets its own.
    // The label point lies 3 units to the left of the curve, clear of the distances that Legend
    // writes on its right.
    const auto labelled = [&](const GameObject& piece) {
        const float along = DistanceAlong(curve, piece.transform().Position());
        const bool known = std::any_of(plan.pieces.begin(), plan.pieces.end(), [&](const auto& seen) {
            return std::abs(seen.first - along) < 0.05f;
        });
        if (!known) {
            const SplineSample sample = curve.Sample(along);
            plan.pieces.emplace_back(along, sample.location - sample.rotation * Vector3::Right() * 3.0f);
        }
        return !known;
    };
    for (const Shape* gate : level.GetComponentsInChildren<Shape>()) {
        const Transform& at = gate->transform();
        Mark(marks, at.Position() + up, at.Rotation(), {3.6f, 0.05f, 1.6f}, GateColor(gate->type));
        labelled(gate->gameObject());
        ++plan.gates;
    }
    for (const Transform* node : level.GetComponentsInChildren<Transform>()) {
        if (node->gameObject().Tag() != "Obstacle") {
            continue;
        }
        // Thin obstacles are widened to at least 1.6 each way, so that they still show when a long
        // level is scaled down to the picture.
        const Vector3 size = node->LossyScale();
        Mark(marks, node->Position() + up, node->Rotation(),
             {std::max(size.x, 1.6f), 0.05f, std::max(size.z, 1.6f)}, Obstacle);
        // Each tagged object gets a mark, but the count goes by the piece that places it: the two
        // walls of a pair lead to the same root, so the second finds its distance known and adds
        // nothing. Gates were labelled before, so an obstacle at a gate's distance adds no count
        // either.
        plan.obstacles += labelled(PieceRoot(node->gameObject(), level)) ? 1 : 0;
    }
    for (const FinishLine* finish : level.GetComponentsInChildren<FinishLine>()) {
        Mark(marks, finish->transform().Position() + up, finish->transform().Rotation(), {4.6f, 0.05f, 1.2f},
             Finish);
    }
    const float length = curve.Length();
    // Dashes one unit long are centred on the half units, so they join into a line. The last is
    // held to the curve's end: with a length of 10.3, the dash for d = 10 is sampled at 10.3
    // instead of 10.5.
    for (float d = 0; d < length; d += 1) {
        const SplineSample sample = curve.Sample(std::min(d + 0.5f, length));
        Mark(marks, sample.location + Vector3::Up() * 0.2f, sample.rotation, {0.12f, 0.02f, 1.0f},
             CentreLine);
    }
    // Ticks lie slightly higher than the centre line, so they cover it where they cross.
    for (float d = 0; d <= length; d += 25) {
        const SplineSample sample = curve.Sample(d);
        Mark(marks, sample.location + Vector3::Up() * 0.25f, sample.rotation, {2.4f, 0.03f, 0.3f}, Finish);
    }
    return plan;
}

/// An orthographic camera straight above the curve, far enough out to hold all of it.
Camera& CameraAbove(const Spline& curve, float aspect)
{
    // The box starts inside out, low at the largest float and high at its negative, so the first
    // sample sets both corners.
    Vector3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    Vector3 high = low * -1.0f;
    // Steps of 1 can stop just short of the end, as at 10 on a curve of 10.3; the margins of 8 and
    // 12 added below cover the rest and leave room for pieces and labels.
    for (float d = 0; d <= curve.Length(); d += 1) {
        const Vector3 p = curve.Sample(d).location;
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    const Vector3 centre = (low + high) * 0.5f;
    const float halfDepth = (high.z - low.z) / 2 + 8;
    const float halfWidth = (high.x - low.x) / 2 + 12;
    GameObject& object = GameObject::Create("PreviewCamera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({centre.x, high.y + 100, centre.z});
    // Turned to look straight down, with world x to the right of the picture and z upwards.
    object.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto& camera = object.AddComponent<Camera>();
    camera.orthographic = true;
    // The size is half the height of the view, so the half width is divided by the aspect before
    // the two are compared. A straight curve 200 long in z at 900 x 1600 has a half depth of 108
    // against 12 / 0.5625 = 21.3, so the depth decides and the size is 112.32.
    camera.orthographicSize = std::max(halfDepth, halfWidth / aspect) * 1.04f;
    camera.nearClipPlane = 1;
    // From 100 above the highest point, this reaches 100 below the lowest one.
    camera.farClipPlane = high.y - low.y + 200;
    return camera;
}

// Places its text in screen pixels, so the camera must already have its final position and size.
// The height must be that of the drawn picture, since the heading lines are measured down from its
// top.
void Legend(const std::string& file, const Spline& curve, const Camera& camera, const Plan& plan, int height)
{
    GameObject& canvas = GameObject::Create("Legend");
    canvas.AddComponent<RectTransform>().StretchToParent();
    canvas.AddComponent<Canvas>();
    const float length = curve.Length();
    for (float d = 50; d <= length; d += 50) {
        const SplineSample sample = curve.Sample(d);
        const Vector3 beside = sample.location + sample.rotation * Vector3::Right() * 2.0f;
        const Vector3 pixel = camera.WorldToScreenPoint(beside);
        Label(canvas, {pixel.x, pixel.y}, fmt::format("{:.0f}", d), 22, TextAnchor::MiddleLeft);
    }
    for (const auto& [along, beside] : plan.pieces) {
        // Ending just left of the track: a digit of the label font is about 0.62 of its size wide.
        const std::string text = fmt::format("{:.1f}", along);
        const Vector3 pixel = camera.WorldToScreenPoint(beside);
        // Labels are placed by their left edge, so the estimated width is taken off: "40.0" is 4
        // characters, 4 * 18 * 0.62 = 44.64 pixels.
        Label(canvas, {pixel.x - static_cast<float>(text.size()) * 18 * 0.62f, pixel.y}, text, 18,
              TextAnchor::MiddleLeft);
    }
    const Vector3 start = camera.WorldToScreenPoint(curve.Sample(0).location + Vector3{2, 0, 0});
    Label(canvas, {start.x, start.y}, "start", 22, TextAnchor::MiddleLeft);
    // Screen y grows upwards, so the three heading lines lie below the top by subtraction: at a
    // height of 1600 they are centred at 1576, 1544 and 1516.
    const float top = static_cast<float>(height);
    Label(canvas, {16, top - 24}, fmt::format("<b>{}</b>", std::filesystem::path(file).filename().string()),
          28, TextAnchor::MiddleLeft);
    Label(canvas, {16, top - 56},
          fmt::format("{:.0f} along the curve, {} gate{}, {} obstacle{}", length, plan.gates,
                      plan.gates == 1 ? "" : "s", plan.obstacles, plan.obstacles == 1 ? "" : "s"),
          22, TextAnchor::MiddleLeft);
    Label(
        canvas, {16, top - 84},
        fmt::format("gates: <color={}>closed</color>  <color={}>neutral</color>  <color={}>spread</color>    "
                    "<color={}>obstacle</color>    finish",
                    Hex(Closed), Hex(Neutral), Hex(Spread), Hex(Obstacle)),
        22, TextAnchor::MiddleLeft);
}

} // namespace

// The host is opened before the file is read, so a machine that cannot draw is reported first. It
// is declared after the runtime and therefore destroyed before it.
int PreviewLevel(const std::string& file, const std::string& out, int width, int height)
{
    Runtime runtime;
    std::unique_ptr<DesktopHost> host;
    try {
        host = std::make_unique<DesktopHost>(width, height, "splitrail preview", true);
        // A plan of the level, not the game's view: the whole picture.
        host->SetLetterboxed(false);
    } catch (const DisplayError& error) {
        std::fprintf(stderr, "splitrail preview: no offscreen drawing (%s)\n", error.what());
        return 1;
    }
    try {
        GameObject& level = BuildAlone(ReadLevelFile(file));
        const Spline* curve = level.GetComponentInChildren<Spline>();
        // A curve without length offers nothing to sample or to fit the camera to, so it is
        // refused before any mark is made.
        if (curve == nullptr || curve->Length() <= 0) {
            std::fprintf(stderr, "%s: nothing to draw: the level has no curve with a length\n", file.c_str());
            return 1;
        }
        GameObject& marks = GameObject::Create("PreviewMarks");
        const Plan plan = MarkPieces(level, marks, *curve);
        // The aspect comes from the host's actual pixels, with the height kept at 1 or more so
        // that the division holds.
        const Camera& camera = CameraAbove(*curve, static_cast<float>(host->PixelWidth()) /
                                                       static_cast<float>(std::max(host->PixelHeight(), 1)));
        Legend(file, *curve, camera, plan, host->PixelHeight());
    } catch (const FormatError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    host->RenderOnce(runtime);
    if (!host->SaveScreenshot(out)) {
        return 1;
    }
    std::printf("%s: preview written to %s (%d x %d)\n", file.c_str(), out.c_str(), host->PixelWidth(),
                host->PixelHeight());
    return 0;
}
