/*
 * Runs particle systems frame by frame in a test runtime and checks how many particles live, where
 * they are and what state the system reports. The fixture builds a system with simple numbers and
 * advances time in steps of an eighth of a second, so the expected counts follow from rate times
 * time. Playing, emitting and being alive are separate states, and the tests tell them apart after
 * a natural end, a stop and a clear. Later tests cover child systems, pauses, the particle cap and
 * instantiated copies.
 */
#include "platform/particles/ParticleSystem.hpp"

#include "platform/core/Application.hpp"
#include "platform/math/MathExpect.hpp"
#include "platform/particles/ParticleSimulation.hpp"
#include "platform/scene/Instantiate.hpp"
#include "support/RuntimeFixture.hpp"

#include <algorithm>

using namespace Engine;

namespace {

// An eighth is exact in binary floating point, so frame times add up without rounding and eight
// frames make exactly one second.
constexpr float Eighth = 0.125f;

// Adds a ready-made emitter and a fixed-step clock to the runtime fixture.
class ParticleSystemTest : public RuntimeTest {
protected:
    // Ten particles a second that live one second, straight ahead at 2 units a second.
    ParticleSystem& MakeSystem(const char* name = "Sparks", Transform* parent = nullptr,
                               bool playOnAwake = true)
    {
        GameObject& object = GameObject::Create(name);
        if (parent) {
            object.transform().SetParent(parent, false);
        }
        // The object stays inactive while the fields are set, so the system wakes with playOnAwake
        // and the other settings already in place.
        object.SetActive(false);
        auto& system = object.AddComponent<ParticleSystem>();
        system.rateOverTime = 10;
        system.startLifetime = 1;
        system.startSpeed = 2;
        system.spreadAngle = 0;
        system.playOnAwake = playOnAwake;
        object.SetActive(true);
        return system;
    }
    void Eighths(int count) { runtime.RunFrames(count, Eighth); }
};

} // namespace

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesLiveTheirLifeTime)
{
    ParticleSystem& system = MakeSystem();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsEmitting());
    // Four frames are half a second, and 10 * 0.5 = 5 particles.
    Eighths(4);
    EXPECT_EQ(system.ParticleCount(), 5);
    Eighths(12);
    // Twenty emitted in two seconds, the first ten of them already a second old.
    EXPECT_EQ(system.ParticleCount(), 10);
    for (const Particle& particle : system.Particles()) {
        // A particle is gone once its age reaches its lifetime, so no live one is a full second
        // old.
        EXPECT_LT(particle.age, 1.0f);
        EXPECT_EQ(particle.lifetime, 1.0f);
    }
    EXPECT_NEAR(system.Time(), 2.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ParticlesFlyFromTheEmitterAlongItsForwardInWorldSpace)
{
    ParticleSystem& system = MakeSystem();
    system.transform().SetPosition({1, 2, 3});
    // A turn of 90 degrees about Y points the emitter's forward along +X, so particles leave in
    // that direction.
    system.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Eighths(4);
    const auto particles = system.Particles();
    const auto farthest =
        std::max_element(particles.begin(), particles.end(),
                         [](const Particle& a, const Particle& b) { return a.age < b.age; });
    // Emitted in the first frame, then moved in three more at 2 units a second.
    EXPECT_TRUE(Near(farthest->position, {1.75f, 2, 3}));
    EXPECT_TRUE(Near(farthest->velocity, {2, 0, 0}));

    // Moving the emitter leaves the particles already emitted where they fly.
    system.transform().SetPosition({50, 0, 0});
    Eighths(1);
    // Newly emitted particles start at x = 50, so those below 10 can only be the earlier ones,
    // still near their old path.
    EXPECT_GT(std::count_if(system.Particles().begin(), system.Particles().end(),
                            [](const Particle& p) { return p.position.x < 10; }),
              0);
}

TEST_F(ParticleSystemTest, GravityPullsTheParticlesDown)
{
    ParticleSystem& system = MakeSystem();
    // Gravity and speed are changed before the first frame runs, so no particle is emitted with
    // the old values.
    system.gravityModifier = 1;
    system.startSpeed = 0;
    Eighths(3);
    for (const Particle& particle : system.Particles()) {
        // Starting from rest, the fall speed is gravity times age, whatever frame the particle was
        // emitted in.
        EXPECT_NEAR(particle.velocity.y, -9.81f * particle.age, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, AOneShotSystemEmitsForItsDurationThenEndsWhenItsParticlesDie)
{
    // It does not play on awake, so the one-shot settings are in place before Play starts it.
    ParticleSystem& system = MakeSystem("Burst", nullptr, false);
    system.looping = false;
    system.duration = 1;
    system.rateOverTime = 4;
    system.startLifetime = 0.5f;
    system.Play();
    Eighths(8);
    // The one-second duration is over, but particles emitted late in it still live, and until they
    // die the system counts as playing.
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive());
    Eighths(4);
    // Another half second equals the lifetime, so even the last particle emitted has died.
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, StopEmittingLetsTheParticlesRunOutAndClearRemovesThemAtOnce)
{
    ParticleSystem& fading = MakeSystem("Fading");
    ParticleSystem& cleared = MakeSystem("Cleared");
    Eighths(4);
    fading.Stop(true, ParticleStopBehavior::StopEmitting);
    cleared.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(fading.ParticleCount(), 5);
    // An explicit Stop ends playing at once, although particles remain, unlike the natural end of
    // a one-shot system.
    EXPECT_FALSE(fading.IsPlaying());
    EXPECT_TRUE(fading.IsAlive());
    EXPECT_EQ(cleared.ParticleCount(), 0);
    EXPECT_FALSE(cleared.IsAlive());

    Eighths(2);
    // The oldest particle was emitted in the first frame and is now five frames old, 0.625
    // seconds, so none has died yet.
    EXPECT_EQ(fading.ParticleCount(), 5);
    Eighths(6);
    // The youngest came in the fourth frame and has aged eight frames, its full second.
    EXPECT_EQ(fading.ParticleCount(), 0);
    EXPECT_FALSE(fading.IsAlive());
    EXPECT_EQ(cleared.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, WithChildrenActsOnEverySystemBelowEvenInactiveOnes)
{
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& child = MakeSystem("Child", &root.transform());
    ParticleSystem& hidden = MakeSystem("Hidden", &root.transform(), false);
    hidden.gameObject().SetActive(false);
    Eighths(2);

    // Passing false stops the root alone and leaves the child running.
    root.Stop(false);
    EXPECT_FALSE(root.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());

    root.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.IsPlaying());
    EXPECT_EQ(child.ParticleCount(), 0);
    EXPECT_FALSE(root.IsAlive(true));

    root.Play(true);
    EXPECT_TRUE(root.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(hidden.IsPlaying());
    Eighths(2);
    // An inactive object's system keeps its state but is not simulated.
    EXPECT_EQ(hidden.ParticleCount(), 0);
    EXPECT_GT(child.ParticleCount(), 0);

    // Clear removes the particles without stopping the system, so it would emit again in the next
    // frame.
    child.Clear(false);
    EXPECT_EQ(child.ParticleCount(), 0);
    EXPECT_TRUE(child.IsPlaying());
    root.Stop(true);
    EXPECT_FALSE(root.IsPlaying());
    EXPECT_FALSE(hidden.IsPlaying());
    // Stop without a behaviour leaves the live particles, so the root is still alive from the two
    // frames since Play.
    EXPECT_TRUE(root.IsAlive(false));
    root.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(root.IsAlive(true));
}

TEST_F(ParticleSystemTest, PlayOnAPlayingSystemGoesOnAndPlayOnAwakeCanBeTurnedOff)
{
    ParticleSystem& idle = MakeSystem("Idle", nullptr, false);
    EXPECT_FALSE(idle.IsPlaying());
    Eighths(4);
    EXPECT_EQ(idle.ParticleCount(), 0);

    ParticleSystem& running = MakeSystem("Running");
    Eighths(3);
    running.Play();
    // Three frames of 0.125 seconds make 0.375; a restart by Play would have put the time back to
    // 0.
    EXPECT_NEAR(running.Time(), 0.375f, 1e-6f);
}

TEST_F(ParticleSystemTest, AProcessThatDrawsNothingEmitsNothing)
{
    // The drawing switch is shared by the whole process, so a destructor turns it back on, even
    // when the ASSERT below leaves the test early.
    struct Drawn {
        ~Drawn() { Application::SetDrawsFrames(true); }
    } restore;
    ParticleSystem& system = MakeSystem();
    Eighths(4);
    const std::size_t before = system.Particles().size();
    ASSERT_GT(before, 0u);
    Application::SetDrawsFrames(false);
    // Two seconds is twice the lifetime, so any ageing would have killed the first five particles.
    Eighths(16);
    EXPECT_EQ(system.Particles().size(), before) << "neither emitted nor aged";
    EXPECT_TRUE(system.IsPlaying());
    Application::SetDrawsFrames(true);
    Eighths(16);
    // Five particles were held; after two more seconds of drawn frames the system has its steady
    // ten.
    EXPECT_NE(system.Particles().size(), before) << "drawn again, it goes on";
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheLiveParticles)
{
    ParticleSystem& system = MakeSystem();
    system.rateOverTime = 1000;
    system.maxParticles = 30;
    // Half a second at this rate would give 500 particles, none old enough to die, so only the cap
    // holds the count at 30.
    Eighths(4);
    EXPECT_EQ(system.ParticleCount(), 30);
}

TEST_F(ParticleSystemTest, AnInactiveObjectPausesItsSystemAndDestroyedSystemsLeaveTheSimulation)
{
    ParticleSystem& system = MakeSystem();
    Eighths(2);
    system.gameObject().SetActive(false);
    Eighths(4);
    system.gameObject().SetActive(true);
    // The four inactive frames neither aged nor added anything, and waking again did not restart
    // the system, though it plays on awake.
    EXPECT_EQ(system.ParticleCount(), 2);
    EXPECT_NEAR(system.Time(), 0.25f, 1e-6f);

    auto& simulation = runtime.GetService<ParticleSimulation>();
    EXPECT_EQ(simulation.Count(), 1);
    Destroy(system.gameObject());
    Eighths(2);
    EXPECT_EQ(simulation.Count(), 0);
}

TEST_F(ParticleSystemTest, AnInstantiatedEffectCopiesItsSettingsAndPlaysOnItsOwn)
{
    ParticleSystem& original = MakeSystem("Sparks");
    MakeSystem("Glow", &original.transform()).rateOverTime = 40;
    Eighths(2);
    // The original is emptied here, so the last check can show that playing the copy does not
    // start it.
    original.Stop(true, ParticleStopBehavior::StopEmittingAndClear);

    ParticleSystem& copy = Instantiate(original);
    EXPECT_EQ(copy.rateOverTime, 10.0f);
    EXPECT_EQ(copy.ParticleCount(), 0);
    copy.Play(true);
    Eighths(4);
    EXPECT_EQ(copy.ParticleCount(), 5);
    const auto children = copy.GetComponentsInChildren<ParticleSystem>();
    // The result holds the copy's own system first and then its child, which emits 40 * 0.5 = 20
    // particles.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1]->ParticleCount(), 20);
    EXPECT_FALSE(original.IsAlive(true));
}
