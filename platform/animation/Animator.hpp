/// @class Engine::Animator
/// Animator: the animation controller of a scene object. It plays its controller's states, one per layer
/// (layer -1: the first layer holding the state), and writes their clips' poses onto the transforms below
/// its object after every frame's Update (AnimationSystem). Play times are normalised: 0 is a state's start,
/// 1 its end; a cross-fade lasts a share of the leaving state's length. An unknown state logs a warning and
/// changes nothing; a layer outside the controller throws ArgumentError. Disabling the component (or its
/// object) freezes the pose; a state played meanwhile shows once it is enabled again.
#pragma once

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

/// The state a layer is playing, as StateInfo reports it.
struct AnimatorStateInfo {
    /// Hash of the state's name (Animator::StringToHash).
    int shortNameHash = 0;
    /// Grows past 1 as a state plays on (a looping state's whole part counts its loops).
    float normalizedTime = 0;
    /// Seconds of the state's clip.
    float length = 0;
    /// Playback speed of the state.
    float speed = 1;
    /// Whether the state is the one of that name.
    bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
public:
    /// The controller whose states the animator plays.
    Ref<AnimatorController> controller;
    /// Multiplies the speed of every state.
    float speed = 1;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("controller", controller);
        v("speed", speed);
        v.Transient("layers", layers_);
        v.Transient("bound", bound_);
        v.Transient("turned", turned_);
    }

    /// The id of a state name, as the by-hash calls take it (the same for the whole program).
    static int StringToHash(std::string_view name);

    /// Jumps to the state at normalizedTime (absent: 0, or on where it already plays); see the top.
    void Play(std::string_view stateName, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    /// Starts the state on the layer (-1: the first layer holding it), at normalizedTime or from the start.
    void Play(int stateNameHash, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    /// Blends into the state (from normalizedTimeOffset, absent: 0); a duration of 0 plays it at once.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   std::optional<float> normalizedTimeOffset = std::nullopt);
    /// Blends to the state over normalizedDuration of its length.
    void CrossFade(int stateNameHash, float normalizedDuration, int layer = -1,
                   std::optional<float> normalizedTimeOffset = std::nullopt);

    /// The state playing on a layer (the one being left during a cross-fade).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state being blended into; a default info when there is no cross-fade.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    /// Whether the layer is blending between two states.
    bool IsInTransition(int layer) const;
    /// Whether the layer holds a state of that hash.
    bool HasState(int layer, int stateNameHash) const;
    /// Layers of the controller; 0 without one.
    int LayerCount() const;

    /// Advances by deltaTime seconds and writes the pose; the engine calls it after Update every frame.
    void Evaluate(float deltaTime);

protected:
    void Awake() override;

private:
    struct Playing {
        int state = -1;
        float normalizedTime = 0;
        /// Played since the last evaluation: shown at the time given before it moves on.
        bool fresh = true;
    };
    struct LayerRun {
        Playing current;
        Playing next;
        bool blending = false;
        float blendElapsed = 0;
        float blendDuration = 0;
    };

    /// Binds the layers to the controller, starting each in its first state; false without a controller.
    bool Bind() const;
    bool Locate(int hash, std::string_view label, int layer, int& foundLayer, int& foundState);
    void Start(int layer, int state, std::optional<float> normalizedTime);
    void Blend(int layer, int state, float normalizedDuration, std::optional<float> offset);
    const AnimatorState& StateOf(int layer, int state) const;
    float Advance(Playing& playing, int layer, float deltaTime) const;
    void Apply(const AnimatorState& state, float normalizedTime, float weight);
    AnimatorStateInfo Info(int layer, const Playing& playing) const;
    const LayerRun& CheckedLayer(int layer) const;

    mutable std::vector<LayerRun> layers_;
    mutable const AnimatorController* bound_ = nullptr;
    /// Per curve index of the clip last applied, the angles last turned into a rotation and the result:
    /// the rotation depends on the angles alone, so whichever clip left them there, equal angles may reuse
    /// it.
    struct Turned {
        Vector3 degrees;
        Quaternion rotation;
        bool valid = false;
    };
    std::vector<Turned> turned_;
};

} // namespace Engine
