/// @class Engine::ParticleSystem
/// ParticleSystem: an emitter on its object. While playing it emits `rateOverTime` particles a second from
/// its object's world position, in a cone around the object's forward, for `duration` seconds (again and
/// again when looping); each particle flies on in world space for `startLifetime` seconds. The runtime's
/// ParticleSimulation advances every system that has woken up, after Update, while its object is active.
/// "withChildren" calls act on this system and every system below its object.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"
#include "platform/particles/Particle.hpp"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

/// What Stop does to the particles alive.
enum class ParticleStopBehavior {
    /// Stop emitting and remove every live particle at once.
    StopEmittingAndClear = 0,
    /// Stop emitting and let the live particles run out.
    StopEmitting = 1
};

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 2> EnumNames(ParticleStopBehavior)
{
    return {"StopEmittingAndClear", "StopEmitting"};
}

class ParticleSystem : public Component {
public:
    /// Seconds of one emission cycle.
    float duration = 5;
    /// Starts over when the duration ends.
    bool looping = true;
    /// Starts playing (this system only) when it wakes up.
    bool playOnAwake = true;
    /// Seconds each particle lives.
    float startLifetime = 1;
    /// Units per second at emission.
    float startSpeed = 5;
    /// Size of a new particle.
    float startSize = 1;
    /// Colour of a new particle.
    Color startColor = Color::White();
    /// Particles per second while emitting.
    float rateOverTime = 10;
    /// Particles alive at most; emission waits below it.
    int maxParticles = 1000;
    /// Half-angle in degrees of the emission cone around the object's forward.
    float spreadAngle = 25;
    /// Share of the standard gravity (9.81 units/s² down) pulling the particles.
    float gravityModifier = 0;
    /// Drawn after the canvases, over the GUI (still behind nearer scene surfaces): confetti over a
    /// panel's tint.
    bool drawOverCanvas = false;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("rateOverTime", rateOverTime);
        v("maxParticles", maxParticles);
        v("spreadAngle", spreadAngle);
        v("gravityModifier", gravityModifier);
        v("drawOverCanvas", drawOverCanvas);
        v.Transient("particles", particles_);
        v.Transient("emitDebt", emitDebt_);
        v.Transient("time", time_);
        v.Transient("playing", playing_);
        v.Transient("emitting", emitting_);
    }

    /// Starts a new emission cycle; a system already playing goes on as it is.
    void Play(bool withChildren = true);
    /// Stops emitting (and the children with it); stopBehavior says what becomes of the particles alive.
    void Stop(bool withChildren = true,
              ParticleStopBehavior stopBehavior = ParticleStopBehavior::StopEmitting);
    /// Removes the live particles; emission goes on if playing.
    void Clear(bool withChildren = true);

    /// Played and not stopped: emitting, or a finished cycle whose particles still live.
    bool IsPlaying() const { return playing_; }
    /// Playing and still emitting.
    bool IsEmitting() const { return playing_ && emitting_; }
    /// Playing or with live particles, here or (withChildren) below.
    bool IsAlive(bool withChildren = true) const;
    /// Seconds into the current emission cycle.
    float Time() const { return time_; }
    /// Particles alive now.
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// The particles alive now.
    std::span<const Particle> Particles() const { return particles_; }

    /// Advances the simulation by deltaTime seconds; the engine calls it every frame.
    void Simulate(float deltaTime);

protected:
    void Awake() override;

private:
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);
    void Emit(int count);

    std::vector<Particle> particles_;
    double emitDebt_ = 0;
    float time_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

} // namespace Engine
