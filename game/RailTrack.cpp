#include "game/RailTrack.hpp"

#include "game/TrackPlacement.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/spline/Spline.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Engine;

SPLITRAIL_COMPONENT(RailTrack)

namespace {

// Segments overlap by this much, so that a foot sliding from one to the next never meets a seam.
constexpr float SegmentOverlap = 0.02f;

// Rails and supports a track may lay: a hundred times a long level's. A far-flung node or a tiny segment
// would otherwise lay pieces until memory runs out.
constexpr double MostPieces = 20000;

GameObject& Piece(Scene& scene, std::string name, GameObject& parent, PrimitiveType mesh,
                  const Ref<Material>& material, const Ref<Mesh>& file = {})
{
    GameObject& piece = scene.CreateGameObject(std::move(name));
    piece.transform().SetParent(&parent.transform(), false);
    auto& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.sharedMesh = file;
    renderer.sharedMaterials = {material};
    return piece;
}

} // namespace

void RailTrack::Build()
{
    const Spline* curve = GetComponent<Spline>();
    if (curve == nullptr || transform().Find("Rails") != nullptr || segmentLength <= 0) {
        return;
    }
    const float length = curve->Length();
    // Counted, not summed: a float sum stops moving once it is far larger than the step.
    const double segments = std::floor(static_cast<double>(length) / segmentLength);
    const double supportRows =
        supportSpacing > 0 ? std::floor(static_cast<double>(length) / supportSpacing) + 1 : 0;
    if (!(segments * 2 + supportRows * 2 <= MostPieces)) {
        Log::Error(
            fmt::format("RailTrack on '{}': a curve {} long, in segments of {} with supports every {}, "
                        "takes more than {} pieces: no rails laid",
                        gameObject().Name(), length, segmentLength, supportSpacing, MostPieces));
        return;
    }
    std::vector<std::pair<float, float>> gaps;
    for (const TrackPlacement* piece :
         transform().Root().gameObject().GetComponentsInChildren<TrackPlacement>(true)) {
        if (piece->railGap > 0 && piece->Curve() == curve) {
            gaps.emplace_back(piece->DistanceOn(*curve), piece->railGap / 2);
        }
    }
    const auto inGap = [&](float distance) {
        return std::any_of(gaps.begin(), gaps.end(),
                           [&](const auto& gap) { return std::abs(gap.first - distance) < gap.second; });
    };

    // Built apart and moved in whole, so every piece is complete before the first of them wakes.
    Scene staging("RailTrack", false);
    GameObject& rails = staging.CreateGameObject("Rails");
    GameObject& supports = staging.CreateGameObject("Supports");
    int railIndex = 0;
    for (int segment = 0; segment < static_cast<int>(segments); ++segment) {
        const float d = static_cast<float>(segment * static_cast<double>(segmentLength));
        if (d + segmentLength > length) {
            break;
        }
        const float middle = d + segmentLength / 2;
        if (inGap(middle)) {
            continue;
        }
        const SplineSample sample = curve->Sample(middle);
        for (int side = -1; side <= 1; side += 2) {
            GameObject& rail = Piece(staging, fmt::format("Rail{:03}{}", railIndex, side < 0 ? "L" : "R"),
                                     rails, PrimitiveType::Cube, railMaterial, railMesh);
            rail.transform().SetPosition(sample.location + sample.rotation * Vector3::Right() *
                                                               (static_cast<float>(side) * gauge / 2));
            rail.transform().SetRotation(sample.rotation);
            // One object a segment, scaled to size: its box and its mesh both follow the scale.
            rail.transform().SetLocalScale({railSection.x, railSection.y, segmentLength + SegmentOverlap});
            auto& box = rail.AddComponent<BoxCollider>();
            box.SetIsTrigger(true);
        }
        ++railIndex;
    }
    int supportIndex = 0;
    for (int row = 0; row < static_cast<int>(supportRows); ++row) {
        const float d = static_cast<float>(row * static_cast<double>(supportSpacing));
        if (d > length) {
            break;
        }
        if (inGap(d)) {
            continue;
        }
        const SplineSample sample = curve->Sample(d);
        const int count = supportOffset > 0 ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            const float across = count == 1 ? 0.0f : (i == 0 ? -supportOffset : supportOffset);
            const Vector3 top = sample.location + sample.rotation * Vector3::Right() * across;
            const float drop = top.y - groundHeight;
            if (drop <= 0) {
                continue;
            }
            GameObject& pillar = Piece(staging, fmt::format("Pillar{:03}", supportIndex), supports,
                                       PrimitiveType::Cylinder, supportMaterial, supportMesh);
            // Leaning from its head beside the rail out to its foot on the ground (none for one support).
            const float sign = across > 0 ? 1.0f : -1.0f;
            const float lean = count == 2 ? std::max(supportFoot - supportOffset, 0.0f) * sign : 0.0f;
            const float span = std::sqrt(drop * drop + lean * lean);
            const Vector3 out = sample.rotation * Vector3::Right();
            // A cylinder is two units tall at scale one: half the span as its scale spans it.
            pillar.transform().SetPosition(top + out * (lean / 2) - Vector3{0, drop / 2 + 0.1f, 0});
            pillar.transform().SetRotation(sample.rotation *
                                           Quaternion::Euler(0, 0, std::atan2(lean, drop) * Mathf::Rad2Deg));
            pillar.transform().SetLocalScale({supportWidth, span / 2, supportWidth});
            if (count == 2 && supportOffset > gauge / 2) {
                // An arm from the column's head to the rail: what the rail visibly rests on.
                GameObject& arm = Piece(staging, fmt::format("Arm{:03}", supportIndex), supports,
                                        PrimitiveType::Cube, supportMaterial);
                // To the rail's outer side only: nothing under the track between the rails.
                const float inner = sign * (gauge / 2 + railSection.x / 2);
                arm.transform().SetPosition(sample.location +
                                            sample.rotation *
                                                Vector3{(inner + across) / 2, -railSection.y / 2 - 0.05f, 0});
                arm.transform().SetRotation(sample.rotation);
                arm.transform().SetLocalScale(
                    {std::abs(across - inner) + supportWidth / 2, 0.1f, supportWidth * 0.6f});
            }
            ++supportIndex;
        }
    }
    GameObject* const built[] = {&rails, &supports};
    gameObject().GetScene().MoveHere(built, &transform(), true);
}

void RailTrack::Awake()
{
    Build();
}
