/*
 * Checks play and stop helpers for particle systems that accept an absent effect. Both reach the
 * children unless told otherwise, and stopping also clears live particles by default. The fixture
 * gives parent and child the same emission settings, so a difference between them in a test comes
 * from the arguments passed.
 */
#include "kelvane/pooling/ParticleSystemExtensions.hpp"

#include "support/RuntimeFixture.hpp"

using namespace Engine;
namespace PSE = Kelvane::ParticleSystemExtensions;

namespace {

// A burst with a spark effect below it, both stopped and empty to begin with.
class ParticleSystemExtensionsTest : public RuntimeTest {
protected:
    ParticleSystemExtensionsTest()
    {
        burst = &GameObject::Create("Burst").AddComponent<ParticleSystem>();
        sparks = &GameObject::Create("Sparks").AddComponent<ParticleSystem>();
        sparks->transform().SetParent(&burst->transform());
        for (ParticleSystem* system : {burst, sparks}) {
            system->rateOverTime = 60;
            // Must outlast the frames a test runs, or the particle count compared after
            // StopEmitting would fall through ageing alone.
            system->startLifetime = 5;
        }
        burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    }

    ParticleSystem* burst = nullptr;
    ParticleSystem* sparks = nullptr;
};

} // namespace

TEST_F(ParticleSystemExtensionsTest, SafePlayStartsTheEffectAndByDefaultItsChildren)
{
    // Called without children first, while the sparks are still stopped. The second call then has
    // to reach them although the burst is already playing.
    PSE::SafePlay(burst, false);
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_FALSE(sparks->IsPlaying());
    PSE::SafePlay(burst);
    EXPECT_TRUE(sparks->IsPlaying());
    Frames(10);
    EXPECT_GT(burst->ParticleCount(), 0);
    EXPECT_GT(sparks->ParticleCount(), 0);
}

TEST_F(ParticleSystemExtensionsTest, SafeStopByDefaultStopsEverythingAndClearsIt)
{
    PSE::SafePlay(burst);
    Frames(10);
    // Without live particles here, the zero counts below would prove nothing.
    ASSERT_GT(sparks->ParticleCount(), 0);
    PSE::SafeStop(burst);
    for (ParticleSystem* system : {burst, sparks}) {
        EXPECT_FALSE(system->IsPlaying()) << system->gameObject().Name();
        EXPECT_EQ(system->ParticleCount(), 0) << system->gameObject().Name();
    }
}

TEST_F(ParticleSystemExtensionsTest, SafeStopCanSpareTheChildrenAndLetParticlesRunOut)
{
    PSE::SafePlay(burst);
    Frames(10);
    const int live = burst->ParticleCount();
    ASSERT_GT(live, 0);
    // With false the sparks go on emitting, and StopEmitting leaves the burst's live particles in
    // place.
    PSE::SafeStop(burst, false, ParticleStopBehavior::StopEmitting);
    EXPECT_FALSE(burst->IsEmitting());
    EXPECT_EQ(burst->ParticleCount(), live);
    EXPECT_TRUE(sparks->IsEmitting());
    Frames(10);
    EXPECT_EQ(burst->ParticleCount(), live) << "nothing new is emitted; the old ones still live";
}

TEST_F(ParticleSystemExtensionsTest, AMissingEffectIsIgnored)
{
    const Ref<ParticleSystem> destroyed = sparks;
    DestroyImmediate(&sparks->gameObject());
    for (const Ref<ParticleSystem>& missing : {destroyed, Ref<ParticleSystem>()}) {
        EXPECT_NO_THROW(PSE::SafePlay(missing));
        EXPECT_NO_THROW(PSE::SafeStop(missing));
        EXPECT_NO_THROW(PSE::SafeStop(missing, false, ParticleStopBehavior::StopEmitting));
    }
    // The burst is alive but was never passed in, so it must still be stopped.
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_TRUE(log.Lines().empty());
}
