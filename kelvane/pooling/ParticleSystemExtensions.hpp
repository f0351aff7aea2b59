/// @namespace Kelvane::ParticleSystemExtensions
/// ParticleSystemExtensions: play and stop a particle effect only when it is live; a missing effect is
/// ignored without a message. "withChildren" also acts on every effect below the effect's object.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/particles/ParticleSystem.hpp"

namespace Kelvane::ParticleSystemExtensions {

/// Plays the particle system when it is still there (with its children); a missing one is skipped.
void SafePlay(const Engine::Ref<Engine::ParticleSystem>& ps, bool withChildren = true);
/// By default stops emitting and removes every live particle at once.
void SafeStop(const Engine::Ref<Engine::ParticleSystem>& ps, bool withChildren = true,
              Engine::ParticleStopBehavior stopBehavior = Engine::ParticleStopBehavior::StopEmittingAndClear);

} // namespace Kelvane::ParticleSystemExtensions
