/*
 * Starts a particle effect in place, or instantiates a copy, starts it and schedules its
 * destruction. Both copying overloads end in the same helper; the placed one copies the whole game
 * object, so it must first find the matching component in the copy.
 */
#include "kelvane/pooling/ParticleData.hpp"

#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/Instantiate.hpp"

namespace Kelvane {

using Engine::ParticleSystem;
using Engine::Ref;

namespace {

constexpr std::string_view NotAssigned = "Particle effect has not been assigned";

/// The copy's counterpart of the original's component: the one at the same place in its list.
ParticleSystem& Counterpart(const ParticleSystem& original, const Engine::GameObject& copy)
{
    // The search has no end check: it relies on the original being in its own object's list. A
    // component at index 2 there is taken from index 2 of the copy, which also justifies the cast.
    const auto originals = original.gameObject().Components();
    std::size_t index = 0;
    while (originals[index].get() != &original) {
        ++index;
    }
    return static_cast<ParticleSystem&>(*copy.Components()[index]);
}

Ref<ParticleSystem> PlayFor(ParticleSystem& copy, float lifeTime)
{
    copy.Play(true);
    // The whole copied object goes, not just its particle component, so the returned Ref is good
    // only until then.
    Engine::Destroy(copy.gameObject(), lifeTime);
    return copy;
}

} // namespace

void ParticleData::Play() const
{
    if (!effect) {
        Engine::Log::Error(NotAssigned);
        return;
    }
    effect->Play(true);
}

Ref<ParticleSystem> ParticleData::CreateAndPlay(Engine::Vector3 position, Engine::Quaternion rotation,
                                                Engine::Transform* parent) const
{
    if (!effect) {
        Engine::Log::Error(NotAssigned);
        return nullptr;
    }
    const ParticleSystem& original = *effect;
    return PlayFor(
        Counterpart(original, Engine::Instantiate(original.gameObject(), position, rotation, parent)),
        lifeTime);
}

Ref<ParticleSystem> ParticleData::CreateAndPlay(Engine::Transform* parent) const
{
    if (!effect) {
        Engine::Log::Error(NotAssigned);
        return nullptr;
    }
    return PlayFor(Engine::Instantiate(*effect, parent), lifeTime);
}

} // namespace Kelvane
