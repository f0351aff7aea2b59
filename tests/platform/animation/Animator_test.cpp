/*
 * Plays states on an Animator and checks the pose its clips give to a small hierarchy of legs. The
 * fixture builds the character, three clips and a controller with one state for each; the tests
 * then call Play or CrossFade and run frames, because the pose is written to the transforms by a
 * frame and not by the call itself. The state information, in contrast, already reflects a Play
 * before the next frame. Other tests cover layers, warnings for unknown states, key evaluation and
 * the registration of animators with the AnimationSystem.
 */
#include "platform/animation/Animator.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Errors.hpp"
#include "platform/math/MathExpect.hpp"
#include "platform/scene/Instantiate.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;

namespace {

// A two-legged character: "MoveLeft" spreads the legs (each turns 30 degrees outward and its trigger
// moves out), "MoveRight" closes them (each turns 10 degrees inward). Both are pose states (speed 0);
// "Walk" is a two-second looping clip that swings the left leg.
class AnimatorTest : public RuntimeTest {
protected:
    AnimatorTest()
    {
        GameObject& character = GameObject::Create("Character");
        left = &Child(character.transform(), "LegLeft");
        right = &Child(character.transform(), "LegRight");
        trigger = &Child(*left, "Trigger");
        // The trigger curves also start at y -1, so a pose at time 0 leaves the trigger where it
        // was placed.
        trigger->SetLocalPosition({0, -1, 0});

        AnimationClip& spread = AnimationClip::Create("MoveLeft", 1.0f);
        // The second member of a curve holds position keys and the third rotation keys, in
        // degrees. An empty list leaves that property out of the clip's reach.
        spread.AddCurve({"LegLeft", {}, {{0, {0, 0, 0}}, {1, {0, 0, -30}}}});
        spread.AddCurve({"LegRight", {}, {{0, {0, 0, 0}}, {1, {0, 0, 30}}}});
        spread.AddCurve({"LegLeft/Trigger", {{0, {0, -1, 0}}, {1, {-0.5f, -1, 0}}}, {}});
        AnimationClip& close = AnimationClip::Create("MoveRight", 1.0f);
        close.AddCurve({"LegLeft", {}, {{0, {0, 0, 0}}, {1, {0, 0, 10}}}});
        close.AddCurve({"LegRight", {}, {{0, {0, 0, 0}}, {1, {0, 0, -10}}}});
        close.AddCurve({"LegLeft/Trigger", {{0, {0, -1, 0}}, {1, {0.2f, -1, 0}}}, {}});
        walk = &AnimationClip::Create("Walk", 2.0f, true);
        walk->AddCurve({"LegLeft", {}, {{0, {0, 0, 0}}, {1, {40, 0, 0}}, {2, {0, 0, 0}}}});

        controller = &AnimatorController::Create("Legs");
        // Added first, which makes it the state the layer starts in.
        // TheFirstStateOfALayerPlaysFromTheStart depends on this order, and so does the order of
        // clips in TheControllerListsItsClipsOnceWithNamesLengthsAndIds.
        controller->AddState(0, "MoveRight", &close, 0.0f);
        controller->AddState(0, "MoveLeft", &spread, 0.0f);
        // No speed is given, so this state advances with time at the normal rate.
        controller->AddState(0, "Walk", walk);
        animator = &character.AddComponent<Animator>();
        animator->controller = controller;
    }

    static Transform& Child(Transform& parent, const char* name)
    {
        Transform& child = GameObject::Create(name).transform();
        // With false the child keeps its local position and rotation rather than its place in the
        // world. The names matter too, since the curves find their targets by path, such as
        // "LegLeft/Trigger".
        child.SetParent(&parent, false);
        return child;
    }
    // Splits the span into equal frames, so Seconds(0.5f, 2) runs two frames of 0.25 s. The frame
    // count must not be zero.
    void Seconds(float seconds, int frames)
    {
        runtime.RunFrames(frames, seconds / static_cast<float>(frames));
    }

    Transform* left = nullptr;
    Transform* right = nullptr;
    Transform* trigger = nullptr;
    AnimationClip* walk = nullptr;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(AnimatorTest, PlayShowsTheStatesPoseAtTheNormalisedTime)
{
    // The right leg mirrors the left, so one angle describes both.
    struct Case {
        const char* state;
        float time;
        float leftZ;
        float triggerX;
    };
    // Both clips last one second, so the time is also the share of the end value: MoveRight at 0.2
    // gives 0.2 * 10 = 2 degrees and a trigger x of 0.2 * 0.2 = 0.04. The states alternate, so a
    // pose left over from the previous case would be noticed.
    const std::vector<Case> cases = {
        {"MoveRight", 0.2f, 2.0f, 0.04f},   {"MoveLeft", 0.4f, -12.0f, -0.2f},
        {"MoveLeft", 1.0f, -30.0f, -0.5f},  {"MoveRight", 0.0f, 0.0f, 0.0f},
        {"MoveLeft", 0.5f, -15.0f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time));
        animator->Play(c.state, -1, c.time);
        Frames(1);
        EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, c.leftZ)));
        EXPECT_TRUE(SameRotation(right->LocalRotation(), Quaternion::Euler(0, 0, -c.leftZ)));
        EXPECT_TRUE(Near(trigger->LocalPosition(), {c.triggerX, -1, 0}));
        // Pose states hold their time: further frames change nothing.
        Frames(3);
        EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, c.leftZ)));
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(c.state));
        EXPECT_FLOAT_EQ(info.normalizedTime, c.time);
    }
}

TEST_F(AnimatorTest, ADisabledAnimatorFreezesThePoseUntilEnabledAgain)
{
    animator->Play("MoveLeft", -1, 0.5f);
    Frames(1);
    animator->SetEnabled(false);
    // Played while disabled: the pose must not move now, but the request is remembered and shows
    // up after enabling.
    animator->Play("MoveRight", -1, 1.0f);
    Frames(5);
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, -15)));
    EXPECT_TRUE(Near(trigger->LocalPosition(), {-0.25f, -1, 0}));

    animator->SetEnabled(true);
    Frames(1);
    // MoveRight at its end turns the leg 10 degrees, which proves that the Play made while
    // disabled took effect.
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, 10)));

    // An inactive object freezes the pose just as a disabled component does, so the leg stays at
    // the 10 degrees of MoveRight.
    animator->gameObject().SetActive(false);
    animator->Play("MoveLeft", -1, 1.0f);
    Frames(2);
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, 10)));
}

TEST_F(AnimatorTest, TheFirstStateOfALayerPlaysFromTheStart)
{
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("MoveRight"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // MoveRight at time 0 is the unrotated pose, and speed 0 keeps it there.
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Identity()));
}

TEST_F(AnimatorTest, PlayingStatesMoveOnWithTimeAndLoopingClipsWrap)
{
    animator->Play("Walk", -1, 0.0f);
    Seconds(0.5f, 2);
    // Shown at 0 on the frame it was played, then 0.25 s later: an eighth of the clip.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f, 1e-5f);
    // A quarter second into the first key pair, which rises from 0 to 40 degrees in one second,
    // gives 10 degrees.
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(10, 0, 0)));

    // Two seconds are one whole pass of the clip. The normalised time goes on counting past 1,
    // from 0.125 to 1.125, while the pose is taken from the wrapped part and so is the same as
    // before.
    Seconds(2.0f, 8);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.125f, 1e-5f);
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(10, 0, 0)));

    // At double speed 0.5 s covers one second of the clip, half its length, which takes 1.125 to
    // 1.625. The wrapped 0.625 is 1.25 s into the clip, a quarter of the way down from 40 to 0, so
    // 30 degrees.
    animator->speed = 2.0f;
    Seconds(0.5f, 2);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.625f, 1e-5f);
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(30, 0, 0)));
}

TEST_F(AnimatorTest, PlayWithoutATimeKeepsTheStatePlayingAndStartsAnotherAtZero)
{
    animator->Play("Walk", -1, 0.5f);
    Seconds(0.5f, 2);
    const float playing = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Without a time, playing the state that is already current is not a restart. A different
    // state, as in the Play by hash below, begins at 0.
    animator->Play("Walk");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, playing);
    animator->Play(Animator::StringToHash("MoveLeft"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("MoveLeft"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, UnknownStatesAndMissingControllersAreWarnedAboutAndChangeNothing)
{
    animator->Play("MoveLeft", -1, 0.5f);
    animator->Play("Jump", -1, 0.3f);
    animator->Play(12345);
    animator->CrossFade("Jump", 0.5f);
    // The state exists, but only in layer 0; an explicit layer is not widened to a search of the
    // others.
    animator->Play("MoveLeft", 1, 0.2f);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Animator on 'Character': no state 'Jump'.",
                                        "Animator on 'Character': no state with hash 12345.",
                                        "Animator on 'Character': no state 'Jump'.",
                                        "Animator on 'Character': no state 'MoveLeft' in layer 1."}));
    // None of the failed calls replaced the MoveLeft pose or its time.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("MoveLeft"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Asking about a layer that does not exist throws, whereas playing on one only warns.
    EXPECT_THROW(animator->GetCurrentAnimatorStateInfo(1), ArgumentError);

    log.Clear();
    auto& bare = GameObject::Create("Bare").AddComponent<Animator>();
    bare.Play("MoveLeft");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Animator on 'Bare' has no controller to play state 'MoveLeft'."});
    EXPECT_EQ(bare.LayerCount(), 0);
    // Updating an animator without a controller must get through the frame without throwing.
    Frames(1);
}

TEST_F(AnimatorTest, CrossFadeBlendsOverAShareOfTheLeavingStatesLength)
{
    animator->Play("MoveLeft", -1, 1.0f);
    Frames(1);
    // The duration is a share of the leaving state's length: 0.5 of the one-second MoveLeft is
    // half a second. The last argument is the time at which MoveRight is shown.
    animator->CrossFade("MoveRight", 0.5f, -1, 1.0f);
    Seconds(0.25f, 5);
    EXPECT_TRUE(animator->IsInTransition(0));
    // During the fade the state being left is still the current one, and the target is reported as
    // the next.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("MoveLeft"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("MoveRight"));
    // Halfway from -30 toward +10 degrees.
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, -10), 0.05f));

    Seconds(0.25f, 5);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("MoveRight"));
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, 10)));
    // Once the fade is over there is no next state, which shows as a hash of 0.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, 0);

    // A fade of no length is a plain switch: the layer is never in transition, and the next frame
    // shows MoveLeft at half time, -15 degrees.
    animator->CrossFade(Animator::StringToHash("MoveLeft"), 0.0f, -1, 0.5f);
    EXPECT_FALSE(animator->IsInTransition(0));
    Frames(1);
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Euler(0, 0, -15)));
}

TEST_F(AnimatorTest, StatesAreFoundOnTheFirstLayerHoldingThemWithLayerMinusOne)
{
    AnimationClip& wave = AnimationClip::Create("Wave", 1.0f);
    // This curve moves the right leg's position, which no clip of layer 0 touches, so the results
    // of both layers can be seen on the same transform.
    wave.AddCurve({"LegRight", {{0, {0, 0, 0}}, {1, {0, 2, 0}}}, {}});
    const int upper = controller->AddLayer("Upper");
    controller->AddState(upper, "Wave", &wave, 0.0f);
    EXPECT_EQ(animator->LayerCount(), 2);
    EXPECT_TRUE(animator->HasState(-1, Animator::StringToHash("Wave")));
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Wave")));

    animator->Play("MoveLeft", -1, 1.0f);
    // Layer -1 searches from the first layer on and finds Wave in the second. Only that layer
    // changes state, so layer 0 keeps showing MoveLeft.
    animator->Play("Wave", -1, 0.5f);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("MoveLeft"));
    // Wave at half time moves the leg by 0.5 * 2 = 1, while the 30 degrees checked next come from
    // MoveLeft in layer 0.
    EXPECT_TRUE(Near(right->LocalPosition(), {0, 1, 0}));
    EXPECT_TRUE(SameRotation(right->LocalRotation(), Quaternion::Euler(0, 0, 30)));
}

TEST_F(AnimatorTest, TheControllerListsItsClipsOnceWithNamesLengthsAndIds)
{
    // A second state on the same clip. The list still has three entries, in the order in which the
    // states first used them.
    controller->AddState(0, "WalkAgain", walk);
    const std::vector<AnimationClip*> clips = controller->AnimationClips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->Name(), "MoveRight");
    EXPECT_EQ(clips[1]->Name(), "MoveLeft");
    EXPECT_EQ(clips[2], walk);
    EXPECT_EQ(clips[2]->Length(), 2.0f);
    EXPECT_NE(clips[0]->GetInstanceID(), clips[1]->GetInstanceID());
    EXPECT_EQ(clips[1]->NameHash(), Animator::StringToHash("MoveLeft"));
    // A state name must be unique within its layer. The next call fails for another reason: there
    // is no layer 4.
    EXPECT_THROW(controller->AddState(0, "Walk", walk), ArgumentError);
    EXPECT_THROW(controller->AddState(4, "Run", walk), ArgumentError);
}

TEST_F(AnimatorTest, StateNameHashesAreStableAndDistinct)
{
    EXPECT_EQ(Animator::StringToHash("MoveLeft"), Animator::StringToHash("MoveLeft"));
    EXPECT_NE(Animator::StringToHash("MoveLeft"), Animator::StringToHash("MoveRight"));
    // Hashes depend on letter case, so a state is found only by its exact spelling.
    EXPECT_NE(Animator::StringToHash("moveleft"), Animator::StringToHash("MoveLeft"));
    // FNV-1a of the empty text is its offset basis.
    EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("")), 2166136261u);
}

TEST_F(AnimatorTest, KeysAreSortedHeldAtTheEndsAndBlendedBetween)
{
    AnimationClip& clip = AnimationClip::Create("Keys", 2.0f);
    // The keys are given as 2, 0, 1 on purpose, because AddCurve has to put them in time order
    // before they can be evaluated.
    clip.AddCurve({"", {{2, {4, 0, 0}}, {0, {0, 0, 0}}, {1, {1, 0, 0}}}, {}});
    const auto keys = clip.Curves()[0].localPosition;
    struct Case {
        float time;
        float x;
    };
    for (const Case& c :
         std::vector<Case>{{-1, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {1.5f, 2.5f}, {2, 4}, {3, 4}}) {
        Vector3 value;
        ASSERT_TRUE(AnimationClip::Evaluate(keys, c.time, value));
        EXPECT_FLOAT_EQ(value.x, c.x) << c.time;
    }
    // With no keys Evaluate returns false and does not write to the output, so a caller can keep
    // the value it had.
    Vector3 untouched{7, 7, 7};
    EXPECT_FALSE(AnimationClip::Evaluate({}, 1.0f, untouched));
    EXPECT_EQ(untouched, Vector3(7, 7, 7));
}

TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheSystem)
{
    auto& system = runtime.GetService<AnimationSystem>();
    // The one animator counted here is the fixture's, registered when the component was added.
    EXPECT_EQ(system.Count(), 1);
    Destroy(animator->gameObject());
    Frames(2);
    EXPECT_EQ(system.Count(), 0);
}

TEST_F(AnimatorTest, AnInstantiatedCharacterAnimatesItsOwnLegs)
{
    Animator& copy = Instantiate(*animator);
    // The controller is shared between original and copy, not cloned, though each animator plays
    // its own state.
    EXPECT_EQ(copy.controller.Get(), controller);
    copy.Play("MoveLeft", -1, 1.0f);
    Frames(1);
    EXPECT_TRUE(
        SameRotation(copy.transform().Find("LegLeft")->LocalRotation(), Quaternion::Euler(0, 0, -30)));
    // The original ran in the same frame but is still in its first state at time 0, so its leg
    // shows no rotation. Paths are resolved below each animator's own object.
    EXPECT_TRUE(SameRotation(left->LocalRotation(), Quaternion::Identity()));
}
