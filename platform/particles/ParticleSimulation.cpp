#include "platform/particles/ParticleSimulation.hpp"

#include "platform/core/Application.hpp"
#include "platform/loop/Time.hpp"
#include "platform/particles/ParticleSystem.hpp"

#include <algorithm>

namespace Engine {

ParticleSimulation::ParticleSimulation()
{
    hook_ = Runtime::Current().AddHook(LoopPhase::Update, [this] { Step(Time::DeltaTime()); });
}

ParticleSimulation::~ParticleSimulation()
{
    if (Runtime::Exists()) {
        Runtime::Current().RemoveHook(hook_);
    }
}

void ParticleSimulation::Add(ParticleSystem& system)
{
    systems_.emplace_back(system);
}

int ParticleSimulation::Count() const
{
    return static_cast<int>(std::count_if(systems_.begin(), systems_.end(),
                                          [](const Ref<ParticleSystem>& s) { return static_cast<bool>(s); }));
}

void ParticleSimulation::Step(float deltaTime)
{
    // Particles are only ever drawn: a process that draws nothing has none to move.
    if (Application::DrawsFrames()) {
        // Simulating touches particles only, so the list cannot change under this walk.
        for (const Ref<ParticleSystem>& system : systems_) {
            if (ParticleSystem* live = system.Get(); live && live->gameObject().ActiveInHierarchy()) {
                live->Simulate(deltaTime);
            }
        }
    }
    std::erase_if(systems_, [](const Ref<ParticleSystem>& s) { return !s; });
}

} // namespace Engine
