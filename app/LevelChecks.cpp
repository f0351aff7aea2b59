/*
 * Examines a loaded level for mistakes that would spoil play and measures where things lie along
 * its curve. CheckLevel runs a Checker, which finds the runner and the curve first, since the gate
 * checks need the one and the finish and piece checks the other; when either is missing, that is
 * reported and the checks resting on it are skipped. DistanceAlong turns a position into a
 * distance on the curve and underlies the finish, piece and gate measurements. PieceRoot and
 * LevelPath settle which object stands for a piece and how it is named.
 */
#include "app/LevelChecks.hpp"

#include "game/FinishLine.hpp"
#include "game/FollowCamera.hpp"
#include "game/Player.hpp"
#include "game/RailTrack.hpp"
#include "game/Shape.hpp"
#include "game/TrackPlacement.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Overlap.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/spline/Spline.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

using namespace Engine;

namespace {

// The finish line belongs near the end of the curve: the runner wins there, not at the line.
constexpr float FinishSlack = 20;
// A piece farther than this from the centre line is beside the track, where no leg reaches it.
constexpr float OffTrack = 4;

// One obstacle or gate with the colliders gathered for it. The pointers belong to the level, and
// `distance` and `lateral` mean nothing until Pieces() has measured the root.
struct Piece {
    const GameObject* root;
    std::vector<const Collider*> colliders;
    float distance = 0;
    float lateral = 0;
};

// An object counts as being under itself, so a collider on the runner's own object is covered too.
bool Under(const GameObject& object, const GameObject& ancestor)
{
    for (const GameObject* at = &object; at; at = at->Parent()) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

// Equal length is tested first because std::equal reads `word` as far as `tag` goes. 'obstacle'
// matches 'Obstacle', while the exact spelling gives false, as it is no mistake.
bool SameWordOtherCase(const std::string& tag, std::string_view word)
{
    return tag != word && tag.size() == word.size() &&
           std::equal(tag.begin(), tag.end(), word.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Good for one Run(): the problems are moved out at its end. It keeps a reference to the level,
// which must outlive it.
class Checker {
public:
    explicit Checker(const GameObject& level) : level_(level) {}

    std::vector<LevelProblem> Run()
    {
        Runner();
        if (Curve()) {
            Finish();
        }
        CameraPresent();
        Tags();
        if (curve_ != nullptr) {
            Pieces();
        }
        return std::move(problems_);
    }

private:
    void Add(const GameObject& object, std::string component, std::string field, std::string problem)
    {
        problems_.push_back({LevelPath(object), std::move(component), std::move(field), std::move(problem)});
    }

    // With several runners the count is reported and the first one serves the remaining checks;
    // with none, runner_ stays null and the later checks test for that.
    void Runner()
    {
        const auto runners = level_.GetComponentsInChildren<Player>();
        if (runners.size() != 1) {
            Add(level_, "", "",
                fmt::format("expected one active runner (Player), found {} (the runner is prefabs/Runner)",
                            runners.size()));
        }
        runner_ = runners.empty() ? nullptr : runners.front();
        // Written as a negated test so that NaN is caught along with zero, negative and infinite
        // speeds.
        if (runner_ != nullptr && !(runner_->moveSpeed > 0 && std::isfinite(runner_->moveSpeed))) {
            Add(runner_->gameObject(), "Player", "moveSpeed",
                fmt::format("{}: the runner never moves forward (it must be above 0)", runner_->moveSpeed));
        }
    }

    // Gives true only with a usable curve; otherwise curve_ goes back to null, which Run() tests
    // before Pieces(). If the first curve of the scene lies outside this level it counts as none,
    // even when the level has one of its own, since the runner would ride the other.
    bool Curve()
    {
        // The runner rides the first active curve of the scene.
        curve_ = Runtime::Current().ActiveScene().FindFirstObjectByType<Spline>();
        if (curve_ == nullptr || !Under(curve_->gameObject(), level_)) {
            Add(level_, "", "", "no curve (Spline): the track is prefabs/Track with its nodes");
            curve_ = nullptr;
            return false;
        }
        if (!(curve_->Length() >= 1)) {
            Add(curve_->gameObject(), "Spline", "nodes",
                fmt::format("the curve is {:.1f} long: it needs two nodes or more, apart", curve_->Length()));
            curve_ = nullptr;
            return false;
        }
        return true;
    }

    // The first finish line found is the one measured. On a curve of 100, a line at 85 leaves 15
    // and passes; one at 70 leaves 30, more than FinishSlack, and is reported.
    void Finish()
    {
        const auto finishes = level_.GetComponentsInChildren<FinishLine>();
        if (finishes.empty()) {
            Add(level_, "", "", "no finish line (FinishLine): place prefabs/FinishLine");
            return;
        }
        const GameObject& finish = finishes.front()->gameObject();
        float lateral = 0;
        const float at = DistanceAlong(*curve_, finish.transform().Position(), &lateral);
        const float length = curve_->Length();
        if (length - at > FinishSlack) {
            const bool placed = finish.GetComponent<TrackPlacement>() != nullptr;
            Add(finish, placed ? "TrackPlacement" : "", placed ? "distance" : "",
                fmt::format("the finish line is at {:.1f}, {:.1f} before the end of the curve ({:.1f}): the "
                            "runner wins at the end, so the line belongs within {:.0f} of it",
                            at, length - at, length, FinishSlack));
        }
    }

    void CameraPresent()
    {
        if (level_.GetComponentsInChildren<Camera>().empty()) {
            Add(level_, "", "", "no camera: the runner carries one (prefabs/Camera)");
        }
        for (const FollowCamera* follower : level_.GetComponentsInChildren<FollowCamera>()) {
            if (!follower->target) {
                Add(follower->gameObject(), "FollowCamera", "target", "empty: the camera follows nothing");
            }
        }
    }

    // One walk over the objects covers misspelt tags, gates, obstacles and stray colliders. The
    // Shape component, not the tag, decides whether Gate() runs, so a wrongly tagged gate still
    // has its other parts checked.
    void Tags()
    {
        for (const Transform* node : level_.GetComponentsInChildren<Transform>()) {
            const GameObject& object = node->gameObject();
            const std::string& tag = object.Tag();
            for (std::string_view word : {"Obstacle", "Shape"}) {
                if (SameWordOtherCase(tag, word)) {
                    Add(object, "", "tag",
                        fmt::format("'{}' is not '{}': the game knows only the latter", tag, word));
                }
            }
            if (const Shape* gate = object.GetComponent<Shape>()) {
                Gate(object, *gate);
            } else if (tag == "Shape") {
                Add(object, "", "tag",
                    "tagged 'Shape' without a Shape component: the runner would find no gate");
            }
            if (tag == "Obstacle" && object.GetComponent<Collider>() == nullptr) {
                Add(object, "", "tag", "an obstacle without a collider: nothing can touch it");
            }
            for (const auto& component : object.Components()) {
                if (const auto* collider = dynamic_cast<const Collider*>(component.get())) {
                    StrayCollider(object, *collider);
                }
            }
        }
    }

    // With an offset of 2 and a tolerance of 0.25, types 2 and -2 pass, since 2 is at most 2.25,
    // and type 3 does not. Without a runner there is no reach to compare with, so the type is not
    // judged.
    void Gate(const GameObject& object, const Shape& gate)
    {
        if (object.Tag() != "Shape") {
            Add(object, "Shape", "",
                fmt::format("the gate is tagged '{}', not 'Shape': the runner takes it for a rail",
                            object.Tag()));
        }
        // The legs reach ±offset; a gate passes them within its tolerance of its type.
        if (runner_ != nullptr &&
            !(std::abs(static_cast<float>(gate.type)) <= std::abs(runner_->offset) + runner_->tolerance)) {
            Add(object, "Shape", "type",
                fmt::format("{}: the legs reach leg positions {} to {} (the runner's offset), so no leg "
                            "position passes the gate",
                            gate.type, -std::abs(runner_->offset), std::abs(runner_->offset)));
        }
        if (!gate.shape) {
            Add(object, "Shape", "shape", "empty: the gate has no figure to hide");
        } else {
            // The legs touch the figure's parent, so it is that object, not the figure, that must
            // have the collider and the renderers.
            const GameObject* touched = gate.shape->gameObject().Parent();
            if (touched == nullptr || touched->GetComponent<Collider>() == nullptr) {
                Add(object, "Shape", "shape",
                    "the figure's parent has no collider: the legs cannot touch the gate");
            } else if (touched->GetComponentsInChildren<MeshRenderer>(true).size() < 2) {
                Add(*touched, "", "",
                    "the object the legs touch needs two mesh renderers or more: the second flashes red");
            }
        }
        if (!gate.pipe) {
            Add(object, "Shape", "pipe", "empty: the gate has no pipe to turn green");
        } else if (gate.pipe->gameObject().GetComponentInChildren<MeshRenderer>(true) == nullptr) {
            Add(object, "Shape", "pipe", "the pipe has no mesh renderer to turn green");
        }
    }

    /// A collider the legs can touch that is neither the runner's, a laid rail, an obstacle nor a gate's.
    void StrayCollider(const GameObject& object, const Collider& collider)
    {
        if ((runner_ && Under(object, runner_->gameObject())) || object.Tag() == "Obstacle") {
            return;
        }
        // A gate's own colliders are the gate's business, reported with the gate when it is wrong.
        const GameObject* parent = object.Parent();
        // Only the direct parent is looked at, by tag or by component, so a gate with the wrong
        // tag does not also have its children's colliders listed one by one.
        if (parent && (parent->Tag() == "Shape" || parent->GetComponent<Shape>())) {
            return;
        }
        // Laid rails are known by where they sit: under an object named 'Rails' whose parent has a
        // RailTrack. Renaming that object would have its rails reported as strays.
        for (const GameObject* at = parent; at; at = at->Parent()) {
            if (at->Name() == "Rails" && at->Parent() && at->Parent()->GetComponent<RailTrack>()) {
                return;
            }
        }
        Add(object, ComponentTypeName(collider), "",
            "a collider that is neither an obstacle (tag 'Obstacle') nor part of a gate (parent tagged "
            "'Shape'): the legs would slide on it as on a rail");
    }

    // Cuts off any namespaces, turning 'Engine::BoxCollider' into 'BoxCollider'; a name without a
    // colon is kept whole.
    static std::string ComponentTypeName(const Component& component)
    {
        std::string name = component.TypeName();
        const auto colon = name.rfind(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }

    // Works in stages: placements are held against the length of their own curve, obstacles and
    // gate parts are gathered into pieces, and the pieces are measured, sorted and compared with
    // each other. A piece can be listed for its position and again for an overlap.
    void Pieces()
    {
        const float length = curve_->Length();
        for (const TrackPlacement* placement : level_.GetComponentsInChildren<TrackPlacement>()) {
            const Spline* on = placement->Curve();
            if (on == nullptr) {
                continue;
            }
            const float at = placement->DistanceOn(*on);
            if (at < 0 || at > on->Length()) {
                Add(placement->gameObject(), "TrackPlacement", "distance",
                    fmt::format("{} is {} the curve (0 to {:.1f})", placement->distance,
                                at < 0 ? "before the start of" : "past the end of", on->Length()));
            }
        }
        std::vector<Piece> pieces;
        // The reference lasts until another piece is added, as the vector may then move its
        // contents; the loop below is done with it before asking again.
        const auto pieceOf = [&](const GameObject& root) -> Piece& {
            for (Piece& piece : pieces) {
                if (piece.root == &root) {
                    return piece;
                }
            }
            return pieces.emplace_back(Piece{&root, {}});
        };
        for (const Transform* node : level_.GetComponentsInChildren<Transform>()) {
            const GameObject& object = node->gameObject();
            if (object.Tag() != "Obstacle" && !object.GetComponent<Shape>() &&
                !(object.Parent() && object.Parent()->Tag() == "Shape")) {
                continue;
            }
            Piece& piece = pieceOf(PieceRoot(object, level_));
            for (const Collider* collider : object.GetComponentsInChildren<Collider>()) {
                // A gate and its parts share a root and can bring the same collider more than
                // once; it is kept once.
                if (std::find(piece.colliders.begin(), piece.colliders.end(), collider) ==
                    piece.colliders.end()) {
                    piece.colliders.push_back(collider);
                }
            }
        }
        for (Piece& piece : pieces) {
            // The distance is clamped to the curve, so a piece beyond either end comes out at 0 or
            // at the full length. That is why the ends themselves count as off the curve below.
            piece.distance = DistanceAlong(*curve_, piece.root->transform().Position(), &piece.lateral);
            if (std::abs(piece.lateral) > OffTrack) {
                Add(*piece.root, "", "",
                    fmt::format("the piece is {:.1f} beside the curve at {:.1f}: the legs never reach it",
                                std::abs(piece.lateral), piece.distance));
            } else if (piece.distance <= 0 || piece.distance >= length) {
                Add(*piece.root, "", "",
                    fmt::format("the piece is off the ends of the curve (0 to {:.1f})", length));
            }
        }
        // Once sorted, an overlap is reported on the later piece of the pair and names the earlier
        // one; the first overlap found ends that piece's search.
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece& a, const Piece& b) { return a.distance < b.distance; });
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (Overlapping(pieces[i], pieces[j])) {
                    Add(*pieces[i].root, "", "",
                        fmt::format("overlaps '{}' at {:.1f} along the curve: their colliders meet",
                                    LevelPath(*pieces[j].root), pieces[i].distance));
                    break;
                }
            }
        }
    }

    static bool Overlapping(const Piece& a, const Piece& b)
    {
        for (const Collider* one : a.colliders) {
            for (const Collider* other : b.colliders) {
                if (Overlap::Test(one->GetWorldShape(), other->GetWorldShape())) {
                    return true;
                }
            }
        }
        return false;
    }

    const GameObject& level_;
    const Player* runner_ = nullptr;
    const Spline* curve_ = nullptr;
    std::vector<LevelProblem> problems_;
};

} // namespace

// Empty parts are left out. File 'one.level', object 'Level/Gate' and field 'tag' with no
// component give "one.level: object 'Level/Gate': field 'tag': " and then the problem.
std::string ProblemLine(const std::string& file, const LevelProblem& problem)
{
    std::string line = file;
    if (!problem.object.empty()) {
        line += fmt::format(": object '{}'", problem.object);
    }
    if (!problem.component.empty()) {
        line += fmt::format(": component '{}'", problem.component);
    }
    if (!problem.field.empty()) {
        line += fmt::format(": field '{}'", problem.field);
    }
    return line + ": " + problem.problem;
}

// Builds the path from the root down by recursion. Among children Gate, Rock, Gate the last
// becomes 'Gate[1]' and Rock stays bare: the index counts siblings of the same name from 0 and
// appears only when there are two or more.
std::string LevelPath(const GameObject& object)
{
    std::string name = object.Name();
    if (const GameObject* parent = object.Parent()) {
        int same = 0;
        int place = 0;
        for (int i = 0; i < parent->transform().ChildCount(); ++i) {
            const GameObject& sibling = parent->transform().GetChild(i).gameObject();
            if (&sibling == &object) {
                place = same;
            }
            same += sibling.Name() == object.Name() ? 1 : 0;
        }
        if (same > 1) {
            name += fmt::format("[{}]", place);
        }
        return LevelPath(*parent) + "/" + name;
    }
    return name;
}

// A curve of 10 gets 20 samples 0.5 apart, then five halvings, 0.25 down to 0.015625, refine the
// best one; a curve of 200000 meets the cap and is sampled every 2 units. A length that is zero or
// not finite gives 0. On a tie the earlier distance stays.
float DistanceAlong(const Spline& curve, Vector3 point, float* lateral)
{
    // Samples half a unit apart, then a few halvings around the nearest. The samples are counted, and
    // fewer on a curve too long for them: a float sum stops moving once it is far larger than its step.
    constexpr double MostSamples = 100000;
    const float length = curve.Length();
    const double samples =
        std::isfinite(length) && length > 0 ? std::min(std::ceil(length / 0.5), MostSamples) : 0;
    const float spacing = samples > 0 ? static_cast<float>(length / samples) : 0;
    const auto gap = [&](float d) { return (curve.Sample(d).location - point).SqrMagnitude(); };
    float best = 0;
    for (int i = 1; i <= static_cast<int>(samples); ++i) {
        const float d = std::min(static_cast<float>(i * static_cast<double>(spacing)), length);
        best = gap(d) < gap(best) ? d : best;
    }
    for (float step = spacing / 2; step > 0.01f; step /= 2) {
        const float before = std::max(best - step, 0.0f);
        const float after = std::min(best + step, length);
        best = gap(before) < gap(best) ? before : gap(after) < gap(best) ? after : best;
    }
    if (lateral != nullptr) {
        // Signed, positive to the right of the curve at that point; height above the curve does
        // not count.
        const SplineSample sample = curve.Sample(best);
        *lateral = Vector3::Dot(point - sample.location, sample.rotation * Vector3::Right());
    }
    return best;
}

// Takes the nearest holder of a TrackPlacement or Shape, starting with the object itself and
// stopping short of the level's root. An object with no such holder is its own piece.
const GameObject& PieceRoot(const GameObject& object, const GameObject& level)
{
    for (const GameObject* at = &object; at && at != &level; at = at->Parent()) {
        if (at->GetComponent<TrackPlacement>() || at->GetComponent<Shape>()) {
            return *at;
        }
    }
    return object;
}

// The level must stand in the runtime's active scene, because Curve() searches there and not in
// the level alone.
std::vector<LevelProblem> CheckLevel(const GameObject& level)
{
    return Checker(level).Run();
}

// The gap is measured from the tagged object, but its piece's root is returned, which may be an
// ancestor. Null comes back without a curve of some length or without a tagged object; on a tie
// the first one found stays.
const GameObject* PieceNear(const GameObject& level, float distance)
{
    const Spline* curve = level.GetComponentInChildren<Spline>();
    if (curve == nullptr || !(curve->Length() > 0)) {
        return nullptr;
    }
    const GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Transform* node : level.GetComponentsInChildren<Transform>()) {
        const GameObject& object = node->gameObject();
        if (object.Tag() != "Obstacle" && object.Tag() != "Shape") {
            continue;
        }
        const float gap = std::abs(DistanceAlong(*curve, object.transform().Position()) - distance);
        if (gap < best) {
            best = gap;
            nearest = &PieceRoot(object, level);
        }
    }
    return nearest;
}

// Gates are found by component, whatever their tag. Those at the same distance keep the order they
// were found in, and without a usable curve the list is empty.
std::vector<GateAlong> GatesAlong(const GameObject& level)
{
    std::vector<GateAlong> gates;
    const Spline* curve = level.GetComponentInChildren<Spline>();
    if (curve == nullptr || !(curve->Length() > 0)) {
        return gates;
    }
    for (const Shape* gate : level.GetComponentsInChildren<Shape>()) {
        gates.push_back(
            {LevelPath(gate->gameObject()), DistanceAlong(*curve, gate->transform().Position()), gate->type});
    }
    std::stable_sort(gates.begin(), gates.end(),
                     [](const GateAlong& a, const GateAlong& b) { return a.distance < b.distance; });
    return gates;
}
