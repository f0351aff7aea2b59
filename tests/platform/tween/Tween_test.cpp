/*
 * Runs tweens through a real runtime one frame at a time and compares the target, the handle and
 * the runner with values worked out by hand. A typical case gives a target a known start, starts a
 * tween on it, steps a set number of eighths of a second and checks where the value stands. Since
 * a running tween moves with the frames, the expected numbers hold for exactly that many steps.
 * The last case builds its own runtime, so that the handle can outlive it.
 */
#include "platform/tween/Tween.hpp"

#include "platform/math/MathExpect.hpp"
#include "platform/render/Material.hpp"
#include "platform/tween/TweenRunner.hpp"
#include "support/RuntimeFixture.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Engine;

namespace {

// Frames of 1/8 s: exact in binary, so elapsed times add up without rounding.
constexpr float Eighth = 0.125f;

class TweenTest : public RuntimeTest {
protected:
    // Tweens start from the scale set here. From zero to one, the x scale reads directly as the
    // eased progress.
    Transform& MakeTarget(Vector3 scale = Vector3::One())
    {
        Transform& target = GameObject::Create("Target").transform();
        target.SetLocalScale(scale);
        return target;
    }
    void Eighths(int count) { runtime.RunFrames(count, Eighth); }
    TweenRunner& runner() { return runtime.GetService<TweenRunner>(); }
};

// Alpha is compared too, and each channel may differ by the tolerance itself.
bool SameColor(Color a, Color b, float tolerance = 1e-4f)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

// Records what a tween's target looks like from inside each step of the frame.
class PhaseProbe : public Behaviour {
public:
    // Set all three before the first frame: Seen() reads through each of them in both callbacks,
    // without a null check.
    Transform* normal = nullptr;
    Transform* late = nullptr;
    Transform* fixed = nullptr;
    std::vector<Vector3> seenInUpdate;
    std::vector<Vector3> seenInLateUpdate;

protected:
    void Update() override { seenInUpdate.push_back(Seen()); }
    void LateUpdate() override { seenInLateUpdate.push_back(Seen()); }

private:
    // Packs three x scales into one vector in the order normal, late, fixed, so a single Near
    // checks all three phases.
    Vector3 Seen() const { return {normal->LocalScale().x, late->LocalScale().x, fixed->LocalScale().x}; }
};

} // namespace

TEST_F(TweenTest, ColorReachesItsTargetOverItsDurationAndCompletesOnce)
{
    Material& material = Material::Create(Shader::Standard(), "Gate");
    int completions = 0;
    Tween tween = Tween::Color(material, "_Color", Color::Red(), 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        // The comparison inside is exact, so the end colour must already be written when the
        // callback runs.
        ++completions;
        EXPECT_EQ(material.color(), Color::Red());
    });

    // Green and blue fall from white's 1 to 0 in 0.5 s, which is 0.25 for each frame of 1/8 s.
    const std::vector<Color> expected = {{1, 0.75f, 0.75f}, {1, 0.5f, 0.5f}, {1, 0.25f, 0.25f}, {1, 0, 0}};
    for (const Color& colour : expected) {
        Eighths(1);
        EXPECT_TRUE(SameColor(material.color(), colour));
    }
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsActive());
    Eighths(4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(runner().ActiveCount(), 0);
}

TEST_F(TweenTest, CurvesShapeTheProgressAndTheDefaultIsOutQuad)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Progress outside 0 to 1 is clamped: OutSine at 1.5 gives 1 and InSine at -1 gives 0. The
    // result itself may leave that range, as InBack does at 0.5.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InOutSine, 0.75f, 0.8535534f},
        {Ease::OutQuad, 0.25f, 0.4375f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutSine, 1.5f, 1.0f},        {Ease::InSine, -1.0f, 0.0f},
        {Ease::OutBounce, 0.5f, 0.71875f}, {Ease::InBack, 0.5f, -0.375f},
        {Ease::OutElastic, 1.0f, 1.0f},     {Ease::InOutQuint, 0.25f, 0.015625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }

    Transform& target = MakeTarget({0, 0, 0});
    // No ease is set, so a quarter of the way must read 1 - 0.75 * 0.75 = 0.4375; a linear curve
    // would give 0.25.
    Tween::LocalScale(target, {1, 1, 1}, 1.0f);
    Eighths(2);
    EXPECT_NEAR(target.LocalScale().x, 0.4375f, 1e-5f);
}

TEST_F(TweenTest, RestartLoopsBeginAgainFromTheStart)
{
    Transform& target = MakeTarget({1, 1, 1});
    Tween tween = Tween::LocalScale(target, {3, 3, 3}, 0.5f).SetEase(Ease::Linear).SetLoops(2);
    // Four frames make a loop. The fourth lands on the boundary and already shows the next loop's
    // start, 1.0; the end value 3.0 appears just once, after the last loop.
    const std::vector<float> expected = {1.5f, 2.0f, 2.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Eighths(1);
        EXPECT_NEAR(target.LocalScale().x, expected[i], 1e-5f) << "frame " << i;
    }
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(tween.CompletedLoops(), 2);
}

TEST_F(TweenTest, YoyoLoopsGoThereAndBack)
{
    Transform& target = MakeTarget({1, 1, 1});
    Tween tween =
        Tween::LocalScale(target, {3, 3, 3}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // The second loop runs backwards, so two yoyo loops finish at the start value.
    const std::vector<float> expected = {1.5f, 2.0f, 2.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(tween.IsActive());
        Eighths(1);
        EXPECT_NEAR(target.LocalScale().x, expected[i], 1e-5f) << "frame " << i;
    }
    EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, IncrementalLoopsContinueFromWhereTheLastEnded)
{
    Transform& target = MakeTarget({1, 1, 1});
    Tween tween =
        Tween::LocalScale(target, {2, 1, 1}, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    // Six eighths are one and a half loops of 0.5 s, each adding 1 to x: 1 + 1.5 = 2.5. All three
    // loops give 1 + 3 = 4.
    Eighths(6);
    EXPECT_NEAR(target.LocalScale().x, 2.5f, 1e-5f);
    Eighths(6);
    EXPECT_TRUE(Near(target.LocalScale(), {4, 1, 1}));
    EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, EndlessIncrementalSpinKeepsTurningAboutTheOwnAxis)
{
    Transform& model = MakeTarget();
    model.SetLocalRotation(Quaternion::Euler(90, 0, 0));
    bool completed = false;
    // A full turn ends in the orientation it began with, so the tween has to advance the angle;
    // blending between the two end orientations would not move the model.
    Tween spin = Tween::LocalRotateBy(model, {0, 360, 0}, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental)
                     .SetUpdate(UpdateType::Late)
                     .OnComplete([&] { completed = true; });
    Eighths(2);
    // A quarter turn about the model's own up axis, after its own tilt.
    EXPECT_TRUE(
        SameRotation(model.LocalRotation(), Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0)));
    // With the two frames before, 324 eighths make 40.5 s: 40 whole turns and a half, hence 180
    // degrees. Ends of loops do not count as completion, so the callback stays unused.
    Eighths(8 * 40 + 2);
    EXPECT_TRUE(SameRotation(model.LocalRotation(),
                             Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 180, 0), 0.05f));
    EXPECT_EQ(spin.CompletedLoops(), 40);
    EXPECT_TRUE(spin.IsActive());
    EXPECT_FALSE(completed);
}

// The probe pins the order within a frame: fixed tweens, Update, normal tweens, LateUpdate, late
// tweens. Each callback therefore sees the tweens that follow it as the previous frame left them.
TEST_F(TweenTest, EachTweenAdvancesInItsOwnPhaseOfTheFrame)
{
    Transform& normal = MakeTarget({0, 0, 0});
    Transform& late = MakeTarget({0, 0, 0});
    Transform& fixed = MakeTarget({0, 0, 0});
    auto& probe = GameObject::Create("Probe").AddComponent<PhaseProbe>();
    probe.normal = &normal;
    probe.late = &late;
    probe.fixed = &fixed;
    Tween::LocalScale(normal, {1, 1, 1}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalScale(late, {1, 1, 1}, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    Tween::LocalScale(fixed, {1, 1, 1}, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);

    Eighths(1);
    // 1/8 s holds six fixed steps of 0.02 s: the fixed tween has advanced 0.12 s before Update.
    ASSERT_EQ(probe.seenInUpdate.size(), 1u);
    EXPECT_TRUE(Near(probe.seenInUpdate[0], {0, 0, 0.12f}));
    EXPECT_TRUE(Near(probe.seenInLateUpdate[0], {0.125f, 0, 0.12f}));
    EXPECT_TRUE(
        Near({normal.LocalScale().x, late.LocalScale().x, fixed.LocalScale().x}, {0.125f, 0.125f, 0.12f}));

    Eighths(1);
    // The 0.005 s left over from the first frame carries on: 0.13 s again holds six fixed steps,
    // twelve in all, so 0.24.
    EXPECT_TRUE(Near(probe.seenInUpdate[1], {0.125f, 0.125f, 0.24f}));
    EXPECT_TRUE(Near(probe.seenInLateUpdate[1], {0.25f, 0.125f, 0.24f}));
}

TEST_F(TweenTest, ScaledTimeDrivesTheFrameTweens)
{
    Time::SetTimeScale(0.5f);
    Transform& target = MakeTarget({0, 0, 0});
    Tween::LocalScale(target, {1, 1, 1}, 1.0f).SetEase(Ease::Linear);
    // Half a second of frames at half speed is 0.25 s of tween time.
    Eighths(4);
    EXPECT_NEAR(target.LocalScale().x, 0.25f, 1e-5f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently)
{
    Transform& target = MakeTarget({1, 1, 1});
    Material& material = Material::Create();
    bool completed = false;
    Tween scale = Tween::LocalScale(target, {2, 2, 2}, 1.0f).OnComplete([&] { completed = true; });
    Tween colour =
        Tween::Color(material, "_Color", Color::Green(), 1.0f).OnComplete([&] { completed = true; });
    Eighths(1);
    Destroy(target.gameObject());
    Destroy(material);
    Eighths(1);
    // Runs past the 1 s both tweens would have taken. Losing the target ends a tween without
    // completing it, so it is neither active nor complete and nothing is logged.
    Eighths(10);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(scale.IsComplete());
    EXPECT_FALSE(colour.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(runner().ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd)
{
    Transform& a = MakeTarget({0, 0, 0});
    Transform& b = MakeTarget({0, 0, 0});
    int completions = 0;
    Tween stopped =
        Tween::LocalScale(a, {1, 1, 1}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tween finished =
        Tween::LocalScale(b, {1, 1, 1}, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Eighths(2);
    stopped.Kill();
    // The end of two yoyo loops is the start value, so b jumps to 0 and not to 1. The second call
    // finds the tween already ended and must not run the callback again.
    finished.Kill(true);
    finished.Kill(true);
    Eighths(8);
    EXPECT_NEAR(a.LocalScale().x, 0.25f, 1e-5f);
    EXPECT_NEAR(b.LocalScale().x, 0.0f, 1e-5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(stopped.IsComplete());
    EXPECT_TRUE(finished.IsComplete());
}

TEST_F(TweenTest, KillByTargetEndsEveryTweenOfThatTarget)
{
    Transform& target = MakeTarget();
    Transform& other = MakeTarget();
    Tween grow = Tween::LocalScale(target, {2, 2, 2}, 1.0f);
    Tween turn = Tween::LocalRotateBy(target, {0, 90, 0}, 1.0f);
    Tween kept = Tween::LocalScale(other, {2, 2, 2}, 1.0f);
    // Counts tweens of any kind on the target, here a scale and a rotation. They end at once, with
    // no frame needed.
    EXPECT_EQ(runner().Kill(target), 2);
    EXPECT_FALSE(grow.IsActive());
    EXPECT_FALSE(turn.IsActive());
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(runner().ActiveCount(), 1);
}

TEST_F(TweenTest, ATweenMadeInACompletionCallbackStartsOnTheNextWalk)
{
    Transform& target = MakeTarget({0, 0, 0});
    Tween second;
    Tween::LocalScale(target, {1, 1, 1}, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        // Made while the runner is walking its tweens, the new one must not advance in that same
        // walk: it would then read 0.5 one frame early.
        second = Tween::LocalScale(target, {0, 0, 0}, 0.25f).SetEase(Ease::Linear);
    });
    Eighths(2);
    EXPECT_NEAR(target.LocalScale().x, 1.0f, 1e-5f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_NEAR(second.Elapsed(), 0.0f, 1e-6f);
    Eighths(1);
    EXPECT_NEAR(target.LocalScale().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, AFailingCallbackIsReportedAndTheOtherTweensGoOn)
{
    Transform& a = MakeTarget({0, 0, 0});
    Transform& b = MakeTarget({0, 0, 0});
    // The exception must not leave RunFrames or cut the walk short: b still has to reach 0.125 /
    // 0.25 = 0.5 in this same frame.
    Tween::LocalScale(a, {1, 1, 1}, 0.125f).OnComplete([] { throw std::runtime_error("no gate"); });
    Tween::LocalScale(b, {1, 1, 1}, 0.25f).SetEase(Ease::Linear);
    Eighths(1);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"A tween's completion callback failed: no gate"});
    EXPECT_NEAR(b.LocalScale().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ZeroDurationEndsAtItsEndValueOnItsFirstStep)
{
    Transform& target = MakeTarget({0, 0, 0});
    bool completed = false;
    // Zero duration overrules the endless loops: the first step writes the end value and completes
    // the tween.
    Tween tween =
        Tween::LocalScale(target, {2, 2, 2}, 0.0f).SetLoops(-1).OnComplete([&] { completed = true; });
    EXPECT_TRUE(tween.IsActive());
    Eighths(1);
    EXPECT_TRUE(Near(target.LocalScale(), {2, 2, 2}));
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, TheRejectedGateFlashGoesToRedAndBack)
{
    Material& material = Material::Create(Shader::Standard(), "Gate");
    material.SetColor("_Color", Color(0.2f, 0.4f, 0.6f));
    Tween flash = Tween::Color(material, "_Color", Color(1, 0, 0, 1), 0.15f)
                      .SetEase(Ease::InOutSine)
                      .SetLoops(2, LoopType::Yoyo);
    // Each leg of 0.15 s takes nine frames of 1/60 s. That frame time is not exact in binary,
    // hence the wider colour tolerance here and a tenth frame for the way back.
    runtime.RunFrames(9, 1.0f / 60.0f);
    EXPECT_TRUE(SameColor(material.color(), Color::Red(), 1e-3f));
    runtime.RunFrames(10, 1.0f / 60.0f);
    EXPECT_TRUE(SameColor(material.color(), Color(0.2f, 0.4f, 0.6f)));
    EXPECT_TRUE(flash.IsComplete());
}

TEST_F(TweenTest, AnEmptyHandleIsInactiveAndIgnoresSetters)
{
    Tween empty;
    // Setters on an empty handle still return something to chain on, but store nothing:
    // CompletedLoops() stays 0.
    empty.SetEase(Ease::Linear).SetLoops(3).SetUpdate(UpdateType::Fixed).OnComplete([] {});
    empty.Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsComplete());
    EXPECT_EQ(empty.CompletedLoops(), 0);
}

// A plain TEST, because a fixture's runtime would still be alive when the body ends. Six eighths
// leave the tween unfinished at 0.75 s when its runtime goes.
TEST(TweenHandleTest, AHandleMayOutliveItsRuntime)
{
    Tween kept;
    {
        Runtime runtime;
        Transform& target = GameObject::Create("Target").transform();
        kept = Tween::LocalScale(target, {2, 2, 2}, 1.0f);
        runtime.RunFrames(6, Eighth);
    }
    // The tween's state, and the pool it lives in, last as long as the handle.
    EXPECT_NEAR(kept.Elapsed(), 0.75f, 1e-6f);
    kept.SetEase(Ease::Linear).OnComplete([] {});
    kept.Kill();
    EXPECT_FALSE(kept.IsActive());
}
