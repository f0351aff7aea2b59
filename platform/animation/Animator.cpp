#include "platform/animation/Animator.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <span>

namespace Engine {
namespace {

// Turns a normalised time into clip seconds, with negative times counting as 0. At 2.25 a 4 second
// clip is read at 1 s when it loops (share 0.25) and at 4 s when it does not. A looping clip at
// exactly 1 is back at its start.
float ClipSeconds(const AnimationClip& clip, float normalizedTime)
{
    float share = std::max(normalizedTime, 0.0f);
    share = clip.IsLooping() ? share - std::floor(share) : std::min(share, 1.0f);
    return share * clip.Length();
}

std::string HashLabel(int hash)
{
    return fmt::format("with hash {}", hash);
}

} // namespace

int Animator::StringToHash(std::string_view name)
{
    // FNV-1a: cheap, stable across runs and platforms.
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // Going through an unsigned byte keeps characters above 127 from being sign-extended,
        // which would change the hash on platforms where char is signed.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

bool AnimatorStateInfo::IsName(std::string_view name) const
{
    return Animator::StringToHash(name) == shortNameHash;
}

void Animator::Awake()
{
    Runtime::Current().GetService<AnimationSystem>().Add(*this);
}

// Const because queries call it too, hence the mutable layers. A different controller or a changed
// layer count resets every layer, dropping running states and cross-fades; otherwise the runs are
// left alone. A layer without states gets -1 and is skipped by Evaluate until a state is played on
// it.
bool Animator::Bind() const
{
    const AnimatorController* current = controller.Get();
    if (current != bound_ || (current && static_cast<int>(layers_.size()) != current->LayerCount())) {
        bound_ = current;
        layers_.assign(current ? static_cast<std::size_t>(current->LayerCount()) : 0, LayerRun{});
        for (std::size_t l = 0; l < layers_.size(); ++l) {
            const bool hasStates = !current->Layer(static_cast<int>(l)).states.empty();
            layers_[l].current.state = hasStates ? 0 : -1;
        }
    }
    return current != nullptr;
}

// Needs a successful Bind beforehand and a state index of 0 or more, since neither is checked
// here.
const AnimatorState& Animator::StateOf(int layer, int state) const
{
    return bound_->Layer(layer).states[static_cast<std::size_t>(state)];
}

// The found indices are written only on success, so callers must not use them after false.
bool Animator::Locate(int hash, std::string_view label, int layer, int& foundLayer, int& foundState)
{
    if (!Bind()) {
        Log::Warning(
            fmt::format("Animator on '{}' has no controller to play state {}.", gameObject().Name(), label));
        return false;
    }
    if (!bound_->FindState(hash, layer, foundLayer, foundState)) {
        Log::Warning(fmt::format("Animator on '{}': no state {}{}.", gameObject().Name(), label,
                                 layer < 0 ? "" : fmt::format(" in layer {}", layer)));
        return false;
    }
    return true;
}

void Animator::StartState(int layer, int state, std::optional<float> normalizedTime)
{
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const bool already = run.current.state == state && !run.blending;
    run.current = {state, normalizedTime.value_or(already ? run.current.normalizedTime : 0.0f), true};
    run.blending = false;
}

void Animator::Play(std::string_view stateName, int layer, std::optional<float> normalizedTime)
{
    int l = 0, s = 0;
    if (Locate(StringToHash(stateName), fmt::format("'{}'", stateName), layer, l, s)) {
        StartState(l, s, normalizedTime);
    }
}

void Animator::Play(int stateNameHash, int layer, std::optional<float> normalizedTime)
{
    int l = 0, s = 0;
    if (Locate(stateNameHash, HashLabel(stateNameHash), layer, l, s)) {
        StartState(l, s, normalizedTime);
    }
}

void Animator::Blend(int layer, int state, float normalizedDuration, std::optional<float> offset)
{
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const AnimationClip* leaving =
        run.current.state >= 0 ? StateOf(layer, run.current.state).clip.Get() : nullptr;
    const float seconds = leaving ? normalizedDuration * leaving->Length() : 0.0f;
    if (seconds <= 0.0f) {
        StartState(layer, state, offset.value_or(0.0f));
        return;
    }
    run.next = {state, offset.value_or(0.0f), true};
    run.blending = true;
    run.blendElapsed = 0;
    run.blendDuration = seconds;
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer,
                         std::optional<float> normalizedTimeOffset)
{
    int l = 0, s = 0;
    if (Locate(StringToHash(stateName), fmt::format("'{}'", stateName), layer, l, s)) {
        Blend(l, s, normalizedDuration, normalizedTimeOffset);
    }
}

void Animator::CrossFade(int stateNameHash, float normalizedDuration, int layer,
                         std::optional<float> normalizedTimeOffset)
{
    int l = 0, s = 0;
    if (Locate(stateNameHash, HashLabel(stateNameHash), layer, l, s)) {
        Blend(l, s, normalizedDuration, normalizedTimeOffset);
    }
}

const Animator::LayerRun& Animator::CheckedLayer(int layer) const
{
    // Binding first keeps the count up to date; without a controller there are no layers, so any
    // index throws.
    Bind();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        throw ArgumentError(fmt::format("Animator on '{}' has no layer {} ({} layers).", gameObject().Name(),
                                        layer, layers_.size()));
    }
    return layers_[static_cast<std::size_t>(layer)];
}

AnimatorStateInfo Animator::Info(int layer, const Playing& playing) const
{
    if (playing.state < 0) {
        return {};
    }
    const AnimatorState& state = StateOf(layer, playing.state);
    const AnimationClip* clip = state.clip.Get();
    // The speed reported is the state's own, without the animator's multiplier.
    return {state.nameHash, playing.normalizedTime, clip ? clip->Length() : 0.0f, state.speed};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    return Info(layer, CheckedLayer(layer).current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    const LayerRun& run = CheckedLayer(layer);
    // The next run keeps its old contents after a cross-fade ends, so only the blending flag tells
    // whether it counts.
    return run.blending ? Info(layer, run.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const
{
    return CheckedLayer(layer).blending;
}

bool Animator::HasState(int layer, int stateNameHash) const
{
    int l = 0, s = 0;
    return Bind() && bound_->FindState(stateNameHash, layer, l, s);
}

int Animator::LayerCount() const
{
    Bind();
    return static_cast<int>(layers_.size());
}

// Half a second at speed 1 on a 2 second clip adds 0.25. A fresh run is shown once at its given
// time before moving, and a state without a clip or with one of length 0 stays where it is.
float Animator::Advance(Playing& playing, int layer, float deltaTime) const
{
    const AnimatorState& state = StateOf(layer, playing.state);
    const AnimationClip* clip = state.clip.Get();
    if (playing.fresh) {
        playing.fresh = false;
    } else if (clip && clip->Length() > 0.0f) {
        playing.normalizedTime += deltaTime * speed * state.speed / clip->Length();
    }
    return playing.normalizedTime;
}

void Animator::Apply(const AnimatorState& state, float normalizedTime, float weight)
{
    const AnimationClip* clip = state.clip.Get();
    if (!clip) {
        return;
    }
    const float seconds = ClipSeconds(*clip, normalizedTime);
    const std::span<const TransformCurve> curves = clip->Curves();
    // The cache only grows, and its slots are shared by all clips and layers by curve index, so a
    // slot may hold another clip's angles.
    if (turned_.size() < curves.size()) {
        turned_.resize(curves.size());
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const TransformCurve& curve = curves[i];
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!target) {
            continue;
        }
        Vector3 value;
        if (AnimationClip::Evaluate(curve.localPosition, seconds, value)) {
            // A partial weight blends from what the transform holds now, which is why Evaluate
            // writes the leaving pose first.
            target->SetLocalPosition(weight >= 1.0f ? value
                                                    : Vector3::Lerp(target->LocalPosition(), value, weight));
        }
        if (AnimationClip::Evaluate(curve.localEulerAngles, seconds, value)) {
            // A held pose (a state of speed 0) turns the same angles every frame: turn them once. The very
            // same bits, not Vector3's approximate equality, which would keep a pose a small turn missed.
            Turned& turned = turned_[i];
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): three floats, no padding
            if (!turned.valid || std::memcmp(&turned.degrees, &value, sizeof value) != 0) {
                turned = {value, Quaternion::Euler(value), true};
            }
            const Quaternion rotation = turned.rotation;
            target->SetLocalRotation(
                weight >= 1.0f ? rotation : Quaternion::Slerp(target->LocalRotation(), rotation, weight));
        }
    }
}

void Animator::Evaluate(float deltaTime)
{
    if (!Bind()) {
        return;
    }
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        LayerRun& run = layers_[static_cast<std::size_t>(l)];
        if (run.current.state < 0) {
            continue;
        }
        const float currentTime = Advance(run.current, l, deltaTime);
        if (!run.blending) {
            Apply(StateOf(l, run.current.state), currentTime, 1.0f);
            continue;
        }
        const float nextTime = Advance(run.next, l, deltaTime);
        // The cross-fade's clock follows the animator's speed but not the speed of either state.
        run.blendElapsed += deltaTime * speed;
        if (run.blendElapsed >= run.blendDuration) {
            // The target has already been advanced this frame, so it takes over with its time
            // intact and is applied without a second step.
            run.current = run.next;
            run.blending = false;
            Apply(StateOf(l, run.current.state), nextTime, 1.0f);
            continue;
        }
        Apply(StateOf(l, run.current.state), currentTime, 1.0f);
        // At 0.1 s of a 0.4 s cross-fade the weight is 0.25, so a position going from 0 to 10 is
        // written as 2.5.
        Apply(StateOf(l, run.next.state), nextTime, run.blendElapsed / run.blendDuration);
    }
}

} // namespace Engine

SPLITRAIL_COMPONENT(Engine::Animator)
