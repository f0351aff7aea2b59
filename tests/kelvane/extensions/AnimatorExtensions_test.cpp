/*
 * Checks the animator helpers against a small controller of five states. The helpers accept a
 * state by name or by hashed id and play it at once, fade into it or only look up a length; the
 * length comes from a clip of the same name, not from the state. Tests call a helper and read the
 * animator's current and next state back, and the captured log must stay empty where a call is
 * meant to be ignored quietly. Waiter runs the wait that YieldDuration returns on the game clock.
 */
#include "kelvane/extensions/AnimatorExtensions.hpp"

#include "platform/core/Errors.hpp"
#include "support/RuntimeFixture.hpp"

#include <optional>
#include <string>
#include <vector>

using namespace Engine;
using Kelvane::AnimationPlayType;
namespace AE = Kelvane::AnimatorExtensions;

namespace {

// Waits for whatever YieldDuration hands it, then notes the game clock.
class Waiter : public Behaviour {
public:
    // Empty until the routine has passed its wait, so a test can tell waiting from done.
    std::optional<float> doneAt;

    // Without a wait the routine notes the clock at once instead of suspending.
    Routine WaitRoutine(std::optional<WaitForSeconds> wait)
    {
        if (wait) {
            co_await *wait;
        }
        doneAt = Time::GameTime();
    }
};

// A character whose controller starts in "Idle" (its clip is named "IdleClip", so no clip is named after
// the state), with "Walk" (2 s) and "Run" (0.5 s). Two more states share clips both named "Wave".
class AnimatorExtensionsTest : public RuntimeTest {
protected:
    AnimatorExtensionsTest()
    {
        AnimatorController& controller = AnimatorController::Create("Character");
        controller.AddState(0, "Idle", &AnimationClip::Create("IdleClip", 4.0f, true));
        controller.AddState(0, "Walk", &AnimationClip::Create("Walk", 2.0f, true));
        controller.AddState(0, "Run", &AnimationClip::Create("Run", 0.5f, true));
        controller.AddState(0, "WaveShort", &AnimationClip::Create("Wave", 1.5f));
        controller.AddState(0, "WaveLong", &AnimationClip::Create("Wave", 3.0f));
        animator = &GameObject::Create("Character").AddComponent<Animator>();
        animator->controller = &controller;
    }

    // During a fade the current state is still the one being left; the target shows up only as the
    // next state.
    bool Playing(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    bool FadingInto(const char* state) const
    {
        return animator->IsInTransition(0) && animator->GetNextAnimatorStateInfo(0).IsName(state);
    }

    Animator* animator = nullptr;
};

} // namespace

TEST_F(AnimatorExtensionsTest, SafePlayAndSafeCrossFadeDriveALiveAnimator)
{
    AE::SafePlay(animator, "Walk");
    EXPECT_TRUE(Playing("Walk"));
    AE::SafePlay(animator, Animator::StringToHash("Run"));
    EXPECT_TRUE(Playing("Run"));
    AE::SafeCrossFade(animator, "Walk", 0.5f);
    EXPECT_TRUE(FadingInto("Walk"));
    // A plain play ends the running fade, so the next one starts from "Run" alone.
    AE::SafePlay(animator, "Run");
    AE::SafeCrossFade(animator, Animator::StringToHash("Idle"), 0.5f);
    EXPECT_TRUE(FadingInto("Idle"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimatorExtensionsTest, SafeCallsOnAMissingAnimatorDoNothing)
{
    // Taken before the object is destroyed, so it refers to an animator that is gone; the second
    // reference in the loop was never set.
    const Ref<Animator> destroyed = animator;
    DestroyImmediate(&animator->gameObject());
    for (const Ref<Animator>& missing : {destroyed, Ref<Animator>()}) {
        EXPECT_NO_THROW(AE::SafePlay(missing, "Walk"));
        EXPECT_NO_THROW(AE::SafePlay(missing, Animator::StringToHash("Walk")));
        EXPECT_NO_THROW(AE::SafeCrossFade(missing, "Walk", 0.2f));
        EXPECT_NO_THROW(AE::SafeCrossFade(missing, Animator::StringToHash("Walk"), 0.2f));
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimatorExtensionsTest, PlayAnimationByTypeFollowsTheMode)
{
    AE::PlayAnimationByType(*animator, "Walk", AnimationPlayType::Regular, 0.3f);
    EXPECT_TRUE(Playing("Walk"));
    EXPECT_FALSE(animator->IsInTransition(0));
    AE::PlayAnimationByType(*animator, Animator::StringToHash("Run"), AnimationPlayType::CrossFade, 0.3f);
    EXPECT_TRUE(FadingInto("Run"));

    AE::PlayAnimationByType(*animator, "Idle", AnimationPlayType::Regular, 0);
    // 3 and -1 lie outside the enum and must act like DurationOnly: nothing starts.
    for (const auto type : {AnimationPlayType::DurationOnly, static_cast<AnimationPlayType>(3),
                            static_cast<AnimationPlayType>(-1)}) {
        AE::PlayAnimationByType(*animator, "Walk", type, 0.3f);
        AE::PlayAnimationByType(*animator, Animator::StringToHash("Walk"), type, 0.3f);
        EXPECT_TRUE(Playing("Idle")) << static_cast<int>(type);
        EXPECT_FALSE(animator->IsInTransition(0)) << static_cast<int>(type);
    }
}

TEST_F(AnimatorExtensionsTest, DurationReturnsTheClipLengthAndPlaysByType)
{
    struct Case {
        AnimationPlayType type;
        const char* playing;
        const char* fadingInto;
    };
    const std::vector<Case> cases = {
        {AnimationPlayType::DurationOnly, "Idle", nullptr},
        {AnimationPlayType::Regular, "Walk", nullptr},
        {AnimationPlayType::CrossFade, "Idle", "Walk"},
    };
    for (const bool byId : {false, true}) {
        for (const Case& c : cases) {
            // Each case starts from "Idle" without a fade, whatever the last one left running.
            AE::PlayAnimationByType(*animator, "Idle", AnimationPlayType::Regular, 0);
            const float seconds = byId
                                      ? AE::Duration(*animator, Animator::StringToHash("Walk"), c.type, 0.25f)
                                      : AE::Duration(*animator, "Walk", c.type, 0.25f);
            EXPECT_EQ(seconds, 2.0f) << static_cast<int>(c.type) << " byId " << byId;
            EXPECT_TRUE(Playing(c.playing)) << static_cast<int>(c.type) << " byId " << byId;
            // A null name stops at the first test, so FadingInto never receives it.
            EXPECT_EQ(c.fadingInto != nullptr && FadingInto(c.fadingInto), c.fadingInto != nullptr)
                << static_cast<int>(c.type) << " byId " << byId;
        }
    }
}

TEST_F(AnimatorExtensionsTest, AStateWithoutAClipOfItsNameYieldsNothingAndStaysStill)
{
    // The controller starts in "Idle", so "Walk" is played first; otherwise a wrongly started
    // "Idle" would go unnoticed.
    AE::SafePlay(animator, "Walk");
    for (const auto type : {AnimationPlayType::Regular, AnimationPlayType::CrossFade}) {
        EXPECT_EQ(AE::Duration(*animator, "Idle", type, 0.25f), 0.0f);
        EXPECT_EQ(AE::Duration(*animator, Animator::StringToHash("Idle"), type, 0.25f), 0.0f);
        EXPECT_FALSE(AE::YieldDuration(*animator, "Idle", type, 0.25f).has_value());
        EXPECT_FALSE(AE::YieldDuration(*animator, Animator::StringToHash("Idle"), type, 0.25f).has_value());
        EXPECT_TRUE(Playing("Walk")) << "the state of that name was not started";
        EXPECT_FALSE(animator->IsInTransition(0));
    }
    // Neither a state nor a clip has this name.
    EXPECT_EQ(AE::Duration(*animator, "Swim", AnimationPlayType::Regular, 0), 0.0f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimatorExtensionsTest, TheFirstOfTwoClipsOfOneNameGivesTheLength)
{
    // WaveShort (1.5 s) was added before WaveLong (3 s), so its clip comes first. No state is
    // named "Wave", and DurationOnly starts none.
    EXPECT_EQ(AE::Duration(*animator, "Wave", AnimationPlayType::DurationOnly, 0), 1.5f);
    EXPECT_EQ(AE::Duration(*animator, Animator::StringToHash("Wave"), AnimationPlayType::DurationOnly, 0),
              1.5f);
}

TEST_F(AnimatorExtensionsTest, YieldDurationWaitsTheClipLengthInGameTime)
{
    auto& waiter = GameObject::Create("Waiter").AddComponent<Waiter>();
    // The call starts the state itself; the returned object only carries the wait.
    const std::optional<WaitForSeconds> wait =
        AE::YieldDuration(*animator, "Walk", AnimationPlayType::Regular, 0);
    ASSERT_TRUE(wait.has_value());
    EXPECT_EQ(wait->seconds, 2.0f);
    EXPECT_TRUE(Playing("Walk"));

    waiter.StartRoutine("WaitRoutine", waiter.WaitRoutine(wait));
    // 0.25, 1.75 and 2 are all exact in binary, so the wait ends in the eighth frame and not one
    // later through rounding.
    runtime.RunFrames(7, 0.25f);
    EXPECT_FALSE(waiter.doneAt.has_value()) << "1.75 s of 2";
    runtime.RunFrames(1, 0.25f);
    ASSERT_TRUE(waiter.doneAt.has_value());
    EXPECT_FLOAT_EQ(*waiter.doneAt, 2.0f);

    // The wait is the clip's 0.5 s; the fade time, also 0.5 here, is not added.
    const auto byId =
        AE::YieldDuration(*animator, Animator::StringToHash("Run"), AnimationPlayType::CrossFade, 0.5f);
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(byId->seconds, 0.5f);
    EXPECT_TRUE(FadingInto("Run"));
}

TEST_F(AnimatorExtensionsTest, TheUncheckedFormsNeedALiveAnimatorWithAController)
{
    animator->controller = nullptr;
    // Even DurationOnly throws: finding the clip already needs the controller, before anything is
    // played.
    EXPECT_THROW(AE::Duration(*animator, "Walk", AnimationPlayType::DurationOnly, 0), NullReferenceError);
    EXPECT_THROW(AE::YieldDuration(*animator, 1, AnimationPlayType::DurationOnly, 0), NullReferenceError);
}

TEST_F(AnimatorExtensionsTest, PlayTypesKeepTheirValues)
{
    // Fixed numbers matter wherever a mode is cast from an int, as done above with 3 and -1.
    EXPECT_EQ(static_cast<int>(AnimationPlayType::DurationOnly), 0);
    EXPECT_EQ(static_cast<int>(AnimationPlayType::Regular), 1);
    EXPECT_EQ(static_cast<int>(AnimationPlayType::CrossFade), 2);
}
