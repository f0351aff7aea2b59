/*
 * Forwards play and stop calls after testing the Ref, so callers can pass an unassigned or
 * destroyed effect without checking it themselves.
 */
#include "kelvane/pooling/ParticleSystemExtensions.hpp"

namespace Kelvane::ParticleSystemExtensions {

void SafePlay(const Engine::Ref<Engine::ParticleSystem>& ps, bool withChildren)
{
    if (ps) {
        ps->Play(withChildren);
    }
}

void SafeStop(const Engine::Ref<Engine::ParticleSystem>& ps, bool withChildren,
              Engine::ParticleStopBehavior stopBehavior)
{
    if (ps) {
        ps->Stop(withChildren, stopBehavior);
    }
}

} // namespace Kelvane::ParticleSystemExtensions
