/// @class Engine::AnimatorController
/// AnimatorController: the states an Animator can play, in layers. A state has a name (and its hash, see
/// Animator::StringToHash), a clip and a speed; the first state of a layer is the one it starts in. A speed
/// of 0 holds the pose at the normalised time the state was played at (pose states such as leg positions).
/// Controllers are engine objects kept in the runtime's AssetStore; they refer to their clips, not own them.
#pragma once

#include "platform/animation/AnimationClip.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Ref.hpp"

#include <string>
#include <vector>

namespace Engine {

/// One state of a layer: a named clip played at a speed.
struct AnimatorState {
    /// The state's name.
    std::string name;
    /// Hash of the name.
    int nameHash = 0;
    /// The clip the state plays.
    Ref<AnimationClip> clip;
    /// Playback speed.
    float speed = 1;
};

/// One layer of states.
struct AnimatorLayer {
    /// The layer's name.
    std::string name;
    /// The layer's states.
    std::vector<AnimatorState> states;
};

class AnimatorController final : public Object {
public:
    /// A new controller kept by the runtime's asset store.
    static AnimatorController& Create(std::string name = "Controller");

    /// Adds a layer and returns its index.
    int AddLayer(std::string name);
    /// Adds a state (layer 0 is made if there is none); a taken name or unknown layer throws ArgumentError.
    void AddState(int layer, std::string name, AnimationClip* clip, float speed = 1);

    /// Layers in the controller.
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    /// The layer at index; out of range throws.
    const AnimatorLayer& Layer(int index) const { return layers_.at(static_cast<std::size_t>(index)); }
    /// The state of that hash in `layer` (-1: the first layer holding one); false if there is none.
    bool FindState(int nameHash, int layer, int& foundLayer, int& foundState) const;
    /// Every clip of every state, layer by layer, each clip once.
    std::vector<AnimationClip*> AnimationClips() const;

private:
    explicit AnimatorController(std::string name);

    std::vector<AnimatorLayer> layers_;
};

} // namespace Engine
