/*
 * Wins a whole run, then fires the burst by hand and follows its particles from none to many and
 * back to none. Both systems are children of the burst's holder and do not start by themselves, so
 * particles can only follow the call to Play. The holder must land at the player's position plus
 * the offset.
 */
#include "game/WinBurst.hpp"

#include "GameFixture.hpp"

using namespace Engine;

namespace {

using WinBurstTest = GameTest;

TEST_F(WinBurstTest, AWinBurstFiresEveryParticleSystemOnceAtTheRunner)
{
    GameObject& holder = GameObject::Create("WinBurst");
    WinBurst& burst = holder.AddComponent<WinBurst>();
    burst.offset = {0, 2, 0};
    std::vector<ParticleSystem*> systems;
    for (const char* name : {"Gold", "White"}) {
        GameObject& child = GameObject::Create(name);
        child.transform().SetParent(&holder.transform());
        auto& system = child.AddComponent<ParticleSystem>();
        system.playOnAwake = false;
        system.looping = false;
        system.duration = 0.1f;
        // 200 a second for 0.1 seconds gives about 20 particles, well above the 5 asked for below.
        system.rateOverTime = 200;
        system.startLifetime = 1;
        systems.push_back(&system);
    }
    Build();
    GameManager::Instance().StartGame();
    // Up to 12 seconds of game time, enough to reach the win.
    runtime.RunFrames(600, 0.02f);
    ASSERT_TRUE(won->ActiveSelf());
    for (const ParticleSystem* system : systems) {
        EXPECT_EQ(system->ParticleCount(), 0) << "nothing before the burst";
    }

    burst.Play();
    EXPECT_LT(
        (holder.transform().Position() - (player->transform().Position() + Vector3{0, 2, 0})).Magnitude(),
        1e-4f);
    Frames(3);
    for (const ParticleSystem* system : systems) {
        EXPECT_GT(system->ParticleCount(), 5) << system->gameObject().Name();
    }
    Frames(120);
    for (const ParticleSystem* system : systems) {
        EXPECT_EQ(system->ParticleCount(), 0) << "one burst, not a fountain";
        EXPECT_FALSE(system->IsAlive());
    }
}

} // namespace
