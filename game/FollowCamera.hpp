// FollowCamera: keeps the camera level with half of its target's sideways movement, after all per-frame
// work. Height and distance stay the camera's own; both local positions are read in their parents' frames.
// Over that it plays the game's camera moves, all in game time (a paused or slowed game slows them too):
// a kick back and up that settles (a gate passed), a shake that dies out (a loss), and on a win a glide to
// `winPosition` (local, in front of the runner) turning to look at the target's point `winLookAt` above it.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

class FollowCamera : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> target;
    Engine::Vector3 winPosition{1.6f, 2.1f, 4.2f};
    /// Height above the target the win shot looks at.
    float winLookAt = 1.1f;
    /// Seconds the moves take to settle.
    float kickSeconds = 0.25f;

    template <class V> void Reflect(V& v)
    {
        v("target", target);
        v("winPosition", winPosition);
        v("winLookAt", winLookAt);
        v("kickSeconds", kickSeconds);
        v.Transient("restPosition", rest_);
        v.Transient("restRotation", restRotation_);
        v.Transient("kick", kick_);
        v.Transient("shake", shake_);
        v.Transient("shakeAmplitude", shakeAmplitude_);
        v.Transient("win", win_);
        v.Transient("shakeSeconds", shakeSeconds_);
    }

    /// A kick of `strength` world units back (and a third of it up), settling in kickSeconds.
    void Kick(float strength);
    /// Shakes for `seconds`, up to `amplitude` world units each way, dying out.
    void Shake(float seconds, float amplitude);
    /// Starts the win shot.
    void FrameWinner();
    bool FramingWinner() const { return win_ > 0; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Engine::Vector3 rest_;
    Engine::Quaternion restRotation_;
    float kick_ = 0;
    float shake_ = 0;
    float shakeSeconds_ = 0;
    float shakeAmplitude_ = 0;
    // Share of the way to the win shot, 0 (none) to 1.
    float win_ = 0;
};
