// Particles: a burst that emits for a while, stops emitting and lets its particles live out their
// lifetime; Kelvane's SafePlay starts a system only when it is still there.
#include "kelvane/pooling/ParticleSystemExtensions.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/particles/ParticleSystem.hpp"

#include <cstdio>

using namespace Engine;

int main()
{
    Runtime runtime;
    GameObject& sparks = GameObject::Create("Sparks");
    ParticleSystem& system = sparks.AddComponent<ParticleSystem>();
    system.playOnAwake = false;
    system.looping = false;
    system.duration = 0.5f;
    system.rateOverTime = 40;
    system.startLifetime = 0.5f;
    system.gravityModifier = 1;

    Kelvane::ParticleSystemExtensions::SafePlay(Ref<ParticleSystem>(system));
    runtime.RunFrames(15);
    std::printf("after 0.25 s: %d particles, emitting: %s\n", system.ParticleCount(),
                system.IsEmitting() ? "yes" : "no");
    runtime.RunFrames(60);
    std::printf("after 1.25 s: %d particles, alive: %s\n", system.ParticleCount(),
                system.IsAlive() ? "yes" : "no");
    return system.ParticleCount() == 0 && !system.IsAlive() ? 0 : 1;
}
