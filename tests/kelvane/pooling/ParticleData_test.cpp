/*
 * Checks how a particle record plays its own effect and how it makes copies that destroy
 * themselves after a set life time. The fixture builds a stopped effect with one child and a
 * record that points at it; the tests then play, copy or clone it and look at the scene, the log
 * and the game clock. Copies are held through Ref, which tests false once its object is destroyed,
 * so running frames past the life time is enough to see the clean-up.
 */
#include "kelvane/pooling/ParticleData.hpp"

#include "platform/math/MathExpect.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Instantiate.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;
using Kelvane::ParticleData;

namespace {

// A component that keeps its effect as a record field, as game code does.
class Sparkler : public Behaviour {
public:
    ParticleData sparks;
    // Passes the record by reference under its field name, so a visitor can both read and write
    // it.
    template <class V> void Reflect(V& v) { v("sparks", sparks); }
};

} // namespace

SPLITRAIL_COMPONENT(Sparkler)

namespace {

const std::string NotAssigned = "Particle effect has not been assigned";

// An effect template with a child effect, stopped, at world (0, 0, 5).
class ParticleDataTest : public RuntimeTest {
protected:
    ParticleDataTest()
    {
        effect = &GameObject::Create("Explosion").AddComponent<ParticleSystem>();
        effect->transform().SetPosition({0, 0, 5});
        child = &GameObject::Create("Smoke").AddComponent<ParticleSystem>();
        child->transform().SetParent(&effect->transform(), false);
        // Both systems must be stopped and empty here. The tests read IsPlaying to see what Play
        // reached, and a system that was already running would pass without being touched.
        effect->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        data.effect = effect;
        // In seconds of game time. The frame counts below follow from it: 8 frames of 0.25 s.
        data.lifeTime = 2;
    }

    // Works only on copies of the fixture's effect: it takes the first child and dereferences its
    // ParticleSystem without a check.
    static ParticleSystem& ChildOf(const ParticleSystem& copy)
    {
        return *copy.transform().GetChild(0).gameObject().GetComponent<ParticleSystem>();
    }

    ParticleSystem* effect = nullptr;
    ParticleSystem* child = nullptr;
    ParticleData data;
};

} // namespace

TEST_F(ParticleDataTest, PlayStartsTheEffectWithEverythingBelowIt)
{
    data.Play();
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ParticleDataTest, WithoutAnEffectNothingPlaysAndOneLineSaysSo)
{
    // Taken while the child is alive, so that after the next line it is a reference to a destroyed
    // object and not an empty one.
    const Ref<ParticleSystem> destroyed = child;
    DestroyImmediate(&child->gameObject());
    Transform& holder = GameObject::Create("Holder").transform();
    for (const Ref<ParticleSystem>& missing : {Ref<ParticleSystem>(), destroyed}) {
        ParticleData empty{missing, 2};
        // Counted after the holder is made, so a copy left behind by a failed call would show as a
        // higher count.
        const int objects = scene().ObjectCount();
        log.Clear();
        empty.Play();
        EXPECT_FALSE(empty.CreateAndPlay({1, 2, 3}, Quaternion::Identity(), &holder));
        EXPECT_FALSE(empty.CreateAndPlay(&holder));
        EXPECT_FALSE(empty.CreateAndPlay());
        // Play and the three forms of CreateAndPlay log one error each, which makes four.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>(4, NotAssigned));
        EXPECT_EQ(scene().ObjectCount(), objects);
    }
}

TEST_F(ParticleDataTest, CreateAndPlayMakesAPlayingCopyThatLivesItsLifeTime)
{
    Transform& holder = GameObject::Create("Holder").transform();
    // Moved off the origin to tell world from local: a copy at world (1, 2, 3) has the local
    // position (-9, 2, 3) here.
    holder.SetPosition({10, 0, 0});
    const Quaternion turned = Quaternion::Euler({0, 45, 0});
    const Ref<ParticleSystem> copy = data.CreateAndPlay({1, 2, 3}, turned, &holder);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), effect);
    EXPECT_EQ(copy->transform().Parent(), &holder);
    EXPECT_TRUE(Near(copy->transform().Position(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(copy->transform().Rotation(), turned));
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_TRUE(ChildOf(*copy).IsPlaying());
    EXPECT_FALSE(effect->IsPlaying()) << "the template stays as it was";

    runtime.RunFrames(7, 0.25f);
    EXPECT_TRUE(copy) << "1.75 s of 2";
    runtime.Frame(0.25f);
    EXPECT_FALSE(copy) << "destroyed 2 s of game time later";
    EXPECT_EQ(holder.ChildCount(), 0);
}

TEST_F(ParticleDataTest, EachCallMakesItsOwnCopy)
{
    data.lifeTime = 1;
    const Ref<ParticleSystem> first = data.CreateAndPlay({0, 0, 0}, Quaternion::Identity());
    runtime.Frame(0.25f);
    const Ref<ParticleSystem> second = data.CreateAndPlay({0, 0, 0}, Quaternion::Identity());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->transform().Parent(), nullptr) << "no parent: the top of the scene";
    // The first copy is now 4 * 0.25 = 1 s old and gone, the second only 0.75 s.
    runtime.RunFrames(3, 0.25f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second) << "each copy keeps its own time";
    runtime.Frame(0.25f);
    EXPECT_FALSE(second);
}

TEST_F(ParticleDataTest, CreateAndPlayUnderAParentTakesTheTemplatesPlacementAsLocal)
{
    Transform& holder = GameObject::Create("Holder").transform();
    holder.SetPosition({10, 0, 0});
    // The template's (0, 0, 5) becomes the local position, so below a holder at (10, 0, 0) the
    // world position is (10, 0, 5).
    const Ref<ParticleSystem> under = data.CreateAndPlay(&holder);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->transform().Parent(), &holder);
    EXPECT_TRUE(Near(under->transform().LocalPosition(), {0, 0, 5}));
    EXPECT_TRUE(Near(under->transform().Position(), {10, 0, 5}));
    EXPECT_TRUE(under->IsPlaying());
    EXPECT_TRUE(ChildOf(*under).IsPlaying());

    const Ref<ParticleSystem> top = data.CreateAndPlay();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->transform().Parent(), nullptr);
    EXPECT_TRUE(Near(top->transform().Position(), {0, 0, 5}));
}

TEST_F(ParticleDataTest, TheRecordTravelsWithItsComponent)
{
    auto& sparkler = GameObject::Create("Torch").AddComponent<Sparkler>();
    sparkler.sparks = data;
    // Clones the torch with its component. The effect is not part of that tree, so the clone's
    // record must point at the same template and not at a new one.
    Sparkler& copy = Instantiate(sparkler);
    EXPECT_EQ(copy.sparks.effect.Get(), effect) << "an effect outside the copied tree is kept";
    EXPECT_EQ(copy.sparks.lifeTime, 2.0f);
}
