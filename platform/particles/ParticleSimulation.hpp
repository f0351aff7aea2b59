/// @class Engine::ParticleSimulation
/// ParticleSimulation: the runtime's particle service. Every ParticleSystem that has woken up in a live
/// scene is listed here and simulated by the frame's scaled time after Update while its object is active,
/// unless the process never draws (Application::DrawsFrames): then no particle is emitted or moves.
/// Reached through Runtime::Current().GetService<ParticleSimulation>().
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"

#include <vector>

namespace Engine {

class ParticleSystem;

class ParticleSimulation final : public Service {
public:
    ParticleSimulation();
    ~ParticleSimulation() override;
    ParticleSimulation(const ParticleSimulation&) = delete;
    ParticleSimulation& operator=(const ParticleSimulation&) = delete;

    /// Simulates the system every frame until it is destroyed.
    void Add(ParticleSystem& system);
    /// Systems listed and still live.
    int Count() const;

private:
    void Step(float deltaTime);

    std::vector<Ref<ParticleSystem>> systems_;
    int hook_ = 0;
};

} // namespace Engine
