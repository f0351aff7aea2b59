/*
 * Emits particles in a cone from an object's transform, then ages, pulls and moves them in world
 * space until their lifetime runs out. Awake lists the system with ParticleSimulation, and
 * Simulate does the work of a frame: it first advances the live particles, then turns elapsed time
 * into a whole number of new ones for Emit. Two flags carry the state: playing_ covers the whole
 * run, while emitting_ drops earlier, when a non-looping cycle ends. Play, Stop, Clear and IsAlive
 * can reach systems further down the hierarchy through one shared walk, which ends early once its
 * callback returns false.
 */
#include "platform/particles/ParticleSystem.hpp"

#include "platform/core/Random.hpp"
#include "platform/core/Transform.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/particles/ParticleSimulation.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float StandardGravity = 9.81f;

/// Calls f on every particle system of the object and below, depth-first, inactive ones included; in
/// place, so that playing and stopping (once per rail contact) allocate nothing.
template <class F> bool EachSystemBelow(const GameObject& object, F& f)
{
    for (const auto& component : object.Components()) {
        if (auto* system = dynamic_cast<ParticleSystem*>(component.get()); system && !f(*system)) {
            return false;
        }
    }
    const Transform& transform = object.transform();
    for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
        if (!EachSystemBelow(transform.GetChild(i).gameObject(), f)) {
            return false;
        }
    }
    return true;
}

} // namespace

void ParticleSystem::Awake()
{
    Runtime::Current().GetService<ParticleSimulation>().Add(*this);
    if (playOnAwake) {
        Play(false);
    }
}

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f)
{
    if (!withChildren) {
        f(*this);
        return;
    }
    // Inactive children are included: they keep the state they are given and show it once active.
    auto each = [&](ParticleSystem& system) {
        // The wrapper returns true so that the walk reaches every system.
        f(system);
        return true;
    };
    EachSystemBelow(gameObject(), each);
}

void ParticleSystem::Play(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        if (system.playing_) {
            return;
        }
        system.playing_ = true;
        system.emitting_ = true;
        system.time_ = 0;
        system.emitDebt_ = 0;
        // Room for the steady state: 10 a second living 1 second gives 10 + 1 = 11 slots, held
        // between 1 and maxParticles.
        const float expected = std::ceil(std::max(system.rateOverTime * system.startLifetime, 0.0f)) + 1.0f;
        system.particles_.reserve(static_cast<std::size_t>(
            std::clamp(expected, 1.0f, static_cast<float>(std::max(system.maxParticles, 1)))));
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior stopBehavior)
{
    ForSelfAndChildren(withChildren, [stopBehavior](ParticleSystem& system) {
        system.playing_ = false;
        system.emitting_ = false;
        if (stopBehavior == ParticleStopBehavior::StopEmittingAndClear) {
            system.particles_.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (!withChildren) {
        return playing_ || !particles_.empty();
    }
    // The callback returns false for a live system, so the walk stops at the first one and its
    // result is negated.
    auto dead = [](const ParticleSystem& system) { return !system.IsAlive(false); };
    return !EachSystemBelow(gameObject(), dead);
}

void ParticleSystem::Emit(int count)
{
    const Transform& frame = transform();
    const Vector3 origin = frame.Position();
    const Quaternion rotation = frame.Rotation();
    const float spread = Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // Particles beyond maxParticles are dropped for good, since Simulate has already taken them
    // off emitDebt_.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float tilt = Random::Range(0.0f, spread);
        const float turn = Random::Range(0.0f, 2.0f * Mathf::Pi);
        const Vector3 direction{std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn),
                                std::cos(tilt)};
        particles_.push_back(
            {origin, rotation * direction * startSpeed, 0.0f, startLifetime, startSize, startColor});
    }
}

void ParticleSystem::Simulate(float deltaTime)
{
    const Vector3 pull = Vector3::Down() * (StandardGravity * gravityModifier * deltaTime);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& particle = particles_[i];
        particle.age += deltaTime;
        if (particle.age >= particle.lifetime) {
            // Order carries no meaning for drawing, so the last one fills the gap.
            particle = particles_.back();
            particles_.pop_back();
            // Leaves i in place, because the particle moved into this slot has not been aged yet.
            continue;
        }
        particle.velocity += pull;
        particle.position += particle.velocity * deltaTime;
        ++i;
    }

    if (IsEmitting()) {
        const float before = time_;
        time_ += deltaTime;
        float emitting = deltaTime;
        if (!looping && time_ >= duration) {
            // Only the part of the step inside the cycle emits: with duration 5, before 4.99 and a
            // step of 0.02, that is 0.01 seconds.
            emitting = std::max(duration - before, 0.0f);
            time_ = std::max(duration, 0.0f);
            emitting_ = false;
        } else if (looping && duration > 0.0f) {
            time_ = std::fmod(time_, duration);
        }
        // Carries the fraction between frames: at 10 a second and steps of 0.016, each adds 0.16,
        // so the seventh reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += static_cast<double>(std::max(rateOverTime, 0.0f)) * emitting;
        const double whole = std::floor(emitDebt_);
        emitDebt_ -= whole;
        Emit(static_cast<int>(whole));
    }
    // A finished cycle counts as playing until its last particle dies.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
    }
}

} // namespace Engine

SPLITRAIL_COMPONENT(Engine::ParticleSystem)
