/// @file
/// ParticleData: a record a component keeps as a field to play a particle effect in place, or to play a
/// fresh copy of it that the engine destroys lifeTime seconds (game clock) later. Copies are made each
/// time, not pooled. Both fields are set in the scene data; the code never writes them. A missing effect
/// is one error line and nothing played.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/particles/ParticleSystem.hpp"

namespace Kelvane {

/// Plays a particle effect in place or as a short-lived copy.
struct ParticleData {
    /// The effect to play, or the template of the copies.
    Engine::Ref<Engine::ParticleSystem> effect;
    /// Seconds a copy lives; 0 or more.
    float lifeTime = 0;

    /// Lists the serialised fields for scene loading and copying.
    template <class V> void Reflect(V& v)
    {
        v("effect", effect);
        v("lifeTime", lifeTime);
    }

    /// Plays the effect with every effect below it.
    void Play() const;
    /// A playing copy at a world position and rotation under parent (null: the top of the scene).
    Engine::Ref<Engine::ParticleSystem> CreateAndPlay(Engine::Vector3 position, Engine::Quaternion rotation,
                                                      Engine::Transform* parent = nullptr) const;
    /// A playing copy under parent, at the effect's own position and rotation taken relative to parent.
    Engine::Ref<Engine::ParticleSystem> CreateAndPlay(Engine::Transform* parent = nullptr) const;
};

} // namespace Kelvane
