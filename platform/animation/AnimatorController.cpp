/*
 * Holds layers of named states and finds them by the hash of their name, which is how Animator
 * refers to them. Layers and states are only appended here, so the indices FindState returns stay
 * valid as more are added. Controllers are created in the AssetStore or loaded by name through the
 * resource registration below.
 */
#include "platform/animation/AnimatorController.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorControllerFile.hpp"
#include "platform/core/Errors.hpp"
#include "platform/render/AssetStore.hpp"
#include "platform/scene/ResourceTypes.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <memory>

namespace Engine {
namespace {

Object& LoadResource(std::string_view name)
{
    return AnimatorControllerFile::Load(name);
}

// Nothing reads this value; initialising it is what registers the loader for this type.
[[maybe_unused]] const bool registered = ResourceTypes::Register<AnimatorController>(&LoadResource);

} // namespace

AnimatorController::AnimatorController(std::string name)
{
    SetName(std::move(name));
}

AnimatorController& AnimatorController::Create(std::string name)
{
    return AssetStore::Current().Keep(
        std::unique_ptr<AnimatorController>(new AnimatorController(std::move(name))));
}

int AnimatorController::AddLayer(std::string name)
{
    layers_.push_back({std::move(name), {}});
    return LayerCount() - 1;
}

void AnimatorController::AddState(int layer, std::string name, AnimationClip* clip, float speed)
{
    // Only layer 0 of an empty controller is created on demand; asking for layer 1 there throws.
    if (layers_.empty() && layer == 0) {
        AddLayer("Base Layer");
    }
    if (layer < 0 || layer >= LayerCount()) {
        throw ArgumentError(
            fmt::format("Controller '{}' has no layer {} for state '{}'.", Name(), layer, name));
    }
    // Taken after AddLayer, which may move the layers in memory and leave an earlier reference
    // dangling.
    auto& states = layers_[static_cast<std::size_t>(layer)].states;
    const int hash = Animator::StringToHash(name);
    // Hashes are compared because lookups see nothing else, so two different names with one hash
    // are refused as well. The same name may appear in different layers.
    if (std::any_of(states.begin(), states.end(),
                    [&](const AnimatorState& s) { return s.nameHash == hash; })) {
        throw ArgumentError(
            fmt::format("Controller '{}' already has a state '{}' in layer {}.", Name(), name, layer));
    }
    states.push_back({std::move(name), hash, Ref<AnimationClip>(clip), speed});
}

bool AnimatorController::FindState(int nameHash, int layer, int& foundLayer, int& foundState) const
{
    const int first = layer < 0 ? 0 : layer;
    // A layer past the end leaves the range empty: layer 5 of 2 gives first 5 and last 1, so the
    // search returns false. A negative layer searches them all, and the lowest one holding the
    // state wins.
    const int last = layer < 0 ? LayerCount() - 1 : std::min(layer, LayerCount() - 1);
    for (int l = first; l <= last; ++l) {
        const auto& states = layers_[static_cast<std::size_t>(l)].states;
        for (std::size_t s = 0; s < states.size(); ++s) {
            if (states[s].nameHash == nameHash) {
                foundLayer = l;
                foundState = static_cast<int>(s);
                return true;
            }
        }
    }
    return false;
}

std::vector<AnimationClip*> AnimatorController::AnimationClips() const
{
    std::vector<AnimationClip*> clips;
    for (const auto& layer : layers_) {
        for (const auto& state : layer.states) {
            AnimationClip* clip = state.clip.Get();
            // States may share a clip or have none; each clip is listed once, in order of first
            // use.
            if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) {
                clips.push_back(clip);
            }
        }
    }
    return clips;
}

} // namespace Engine
