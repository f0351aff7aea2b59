/*
 * Drives the runner through a built test level and checks its steering, speed, gates, rails,
 * obstacles and both ends of a run. A test puts its gates, obstacles or changed settings in place
 * before Build; StartGame then sets the two movement routines going, and frames of a chosen length
 * carry the runner along the curve. Some tests call CheckShape, LegTouched or LegLeft directly to
 * judge a single contact, while others run frames until the leg triggers meet something by
 * themselves. Results are read from the player's state and from the fixture's haptics, log,
 * analytics and end panels. StartGame gives a medium impact of its own, so tests that count
 * impacts either include it or clear the haptics first.
 */
#include "GameFixture.hpp"
#include "game/LevelProgress.hpp"

#include "platform/tween/TweenRunner.hpp"

#include <cmath>

using namespace Engine;

namespace {

// Goes through the shared input panel, the way a real drag reaches the player, so the player's
// subscription is tested along with its arithmetic.
void Drag(float scaledX, float scaledY = 0)
{
    Kelvane::InputPanel::Instance().OnDragDelta.Invoke({scaledX, scaledY});
}

} // namespace

using PlayerTest = GameTest;

TEST_F(PlayerTest, PreparingFindsTheCurveMeasuresTheOffsetAndSwitchesTheLegsOff)
{
    Build();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->spline);
    EXPECT_NEAR(player->transformOffset.z, 0, 1e-5f);
    // With their colliders off, the legs can touch nothing until the run starts.
    for (const auto& leg : player->legsData) {
        EXPECT_FALSE(leg.collider->Enabled());
        EXPECT_FALSE(leg.particleSystem->IsEmitting());
    }
}

TEST_F(PlayerTest, DragsMoveTheLegPositionAndPoseTheLegs)
{
    Build();
    player->StartGame();
    struct Step {
        float drag;
        float delta;
        const char* state;
    };
    // The steps share one player, so their order matters: each drag adds a 500th of its length to
    // the position left by the one before. 100 gives 0.2, then -300 gives 0.2 - 0.6 = -0.4. -5000
    // and 9000 overshoot and are held at -1 and 1, and -500 from 1 ends at exactly 0, which still
    // shows the right-hand state.
    for (const Step& s :
         {Step{100, 0.2f, "MoveRight"}, Step{-300, -0.4f, "MoveLeft"}, Step{0, -0.4f, "MoveLeft"},
          Step{-5000, -1.0f, "MoveLeft"}, Step{9000, 1.0f, "MoveRight"}, Step{-500, 0.0f, "MoveRight"}}) {
        // The vertical 37 must have no effect on the result.
        Drag(s.drag, 37);
        EXPECT_NEAR(player->currentDelta, s.delta, 1e-5f) << s.drag;
        const auto info = player->animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(s.state)) << s.drag;
        // The pose is a point in the clip, not playback: the distance from the centre, without its
        // sign, is the normalized time.
        EXPECT_NEAR(info.normalizedTime, std::abs(s.delta), 1e-5f) << s.drag;
    }
}

TEST_F(PlayerTest, TwoMovementRoutinesEaseTheSpeedAndAdvanceTwiceAFixedStep)
{
    Build();
    player->StartGame();
    // Both routines take their first step inside StartGame, so the position is already 0.002
    // before a frame has run, 0.001 from each. A single routine would halve both positions checked
    // here.
    EXPECT_EQ(player->RoutineCount("MoveRoutine"), 2);
    EXPECT_NEAR(player->CurrentSpeed(), 10, 1e-5f);
    EXPECT_NEAR(player->position, 0.002f, 1e-6f);
    runtime.Frame(0.02f);
    EXPECT_NEAR(player->position, 0.004f, 1e-6f);
}

TEST_F(PlayerTest, ThePartialAccelerationClosesAShareOfTheGapPerStep)
{
    // Changed on the template before Build, so that the player already has it when StartGame takes
    // the first steps.
    Template().GetComponentInChildren<Player>()->acceleration = 0.1f;
    Build();
    player->StartGame();
    // Two steps in StartGame: 10 % of the gap each, from 0 toward 10.
    EXPECT_NEAR(player->CurrentSpeed(), 1.0f + 0.9f, 1e-5f);
}

// A gate's type doubles as the leg position it wants: -1 left, 0 centre, 1 right. The delta is
// where the legs are when the gate is touched.
struct ToleranceCase {
    int type;
    float delta;
    bool accepted;
};

class PlayerToleranceTest : public GameTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(PlayerToleranceTest, AGateAcceptsWithinToleranceAndThrowsBackOtherwise)
{
    const ToleranceCase c = GetParam();
    AddGate(30, c.type);
    Build();
    player->StartGame();
    // Set directly instead of dragged, so the case depends on the tolerance alone.
    player->currentDelta = c.delta;
    Shape& gate = *scene().FindFirstObjectByType<Shape>();
    // The touched object is the shape's parent, which carries the gate's collider; the shape below
    // it is what an accepted gate hides.
    player->CheckShape(gate.shape->Parent()->gameObject());
    EXPECT_EQ(!gate.shape->gameObject().ActiveSelf(), c.accepted);
    if (!c.accepted) {
        // A negative speed sends the runner back along the curve; the movement routines then ease
        // it forward again.
        EXPECT_NEAR(player->CurrentSpeed(), -5, 1e-5f);
        EXPECT_TRUE(gate.shape->Parent()->GetComponent<Collider>()->Enabled()) << "a rejecting gate stays";
    }
    EXPECT_EQ(haptics.Count(HapticImpact::Medium), 2) << "one at the start, one at the gate";
}

// The distance between type and delta decides: 0.15 and 0.1 pass, 0.25 is refused, on either side
// of the wanted position. The cases place the limit between 0.15 and 0.25 without fixing it
// exactly.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerToleranceTest,
                         ::testing::Values(ToleranceCase{1, 0.85f, true}, ToleranceCase{1, 0.75f, false},
                                           ToleranceCase{0, -0.15f, true}, ToleranceCase{0, 0.25f, false},
                                           ToleranceCase{-1, -0.9f, true}));

TEST_F(PlayerTest, ARejectionFlashesTheSecondRendererRedAndBack)
{
    AddGate(30, 1);
    Build();
    player->StartGame();
    Shape& gate = *scene().FindFirstObjectByType<Shape>();
    GameObject& touched = gate.shape->Parent()->gameObject();
    // The legs are still at 0 and the gate wants 1, so it rejects.
    player->CheckShape(touched);
    Material& flashed = touched.GetComponentsInChildren<MeshRenderer>()[1]->material();
    runtime.RunFrames(9, 1.0f / 60); // 0.15 s: red at the top of the first loop
    EXPECT_NEAR(flashed.color().r, 1, 1e-3f);
    EXPECT_NEAR(flashed.color().g, 0, 1e-3f);
    runtime.RunFrames(9, 1.0f / 60);
    EXPECT_NEAR(flashed.color().g, 1, 1e-3f) << "and back";
}

TEST_F(PlayerTest, AnAcceptedGatePlaysItsEffectAndVanishesAfterAThirdOfASecond)
{
    AddGate(30, -1);
    Build();
    player->StartGame();
    player->currentDelta = -0.9f;
    Shape& gate = *scene().FindFirstObjectByType<Shape>();
    // The Ref turns false once the gate is destroyed, so it can be asked after the end. The plain
    // references below are valid only while the gate lives and are not used after the last frame.
    Ref<GameObject> root(gate.gameObject());
    Collider& collider = *gate.shape->Parent()->GetComponent<Collider>();
    Material& pipe = gate.pipe->GetComponent<MeshRenderer>()->material();
    Transform& pipeTransform = *gate.pipe;
    player->CheckShape(gate.shape->Parent()->gameObject());
    EXPECT_FALSE(collider.Enabled());
    EXPECT_FALSE(gate.shape->gameObject().ActiveSelf());
    runtime.RunFrames(15, 1.0f / 60); // 0.25 s
    EXPECT_NEAR(pipe.color().g, 1, 1e-3f);
    EXPECT_NEAR(pipe.color().r, 0, 1e-3f);
    // 15 + 4 frames make 19/60 = 0.317 s of a growth lasting 0.33 s, a share of about 0.96. One
    // more frame makes 0.333 s and passes the end.
    runtime.RunFrames(4, 1.0f / 60); // 0.317 s: nearly grown, still there
    ASSERT_TRUE(root);
    // Linear, from the pipe's own (0.2, 1.7, 0.2): a little longer and nearly gone in thickness, so that
    // it never grows over the camera's view.
    const float share = (19.0f / 60) / 0.33f;
    EXPECT_NEAR(pipeTransform.LocalScale().x, 0.2f + share * (0.2f * Shape::ThinShare - 0.2f), 1e-3f);
    EXPECT_NEAR(pipeTransform.LocalScale().y, 1.7f + share * (1.7f * Shape::StretchShare - 1.7f), 1e-3f);
    runtime.RunFrames(1, 1.0f / 60); // 0.333 s: the growth ends and the gate goes with it
    EXPECT_FALSE(root);
}

TEST_F(PlayerTest, SlidingTapsComeAtOnceThenEveryHapticFrequencySteps)
{
    Build();
    player->StartGame();
    haptics.Clear();
    GameObject& rails = GameObject::Create("Rails");
    GameObject& rail = Child(rails, "Rail");
    player->LegTouched(0, rail);
    // The first tap comes with the touch itself, before a frame has run; the ten steps that follow
    // bring two more.
    EXPECT_EQ(haptics.Count(HapticImpact::Light), 1);
    runtime.RunFrames(10, 0.02f);
    EXPECT_EQ(haptics.Count(HapticImpact::Light), 3);
    EXPECT_TRUE(player->legsData[0].particleSystem->IsEmitting());

    GameObject& second = Child(rails, "Rail2");
    // The new rail is touched before the old one is left, as happens where two rails join. The leg
    // keeps a list of the rails it touches, and only when that is empty do the sparks and the
    // sliding routine stop.
    player->LegTouched(0, second);
    player->LegLeft(0, rail);
    EXPECT_TRUE(player->legsData[0].particleSystem->IsEmitting()) << "still on one rail";
    player->LegLeft(0, second);
    EXPECT_FALSE(player->legsData[0].particleSystem->IsEmitting());
    EXPECT_EQ(player->RoutineCount("SlideRoutine"), 0);
}

TEST_F(PlayerTest, AnObstacleLosesTheLevelAndStillCountsAsTouched)
{
    Build();
    player->StartGame();
    GameObject& holder = GameObject::Create("Obstacles");
    GameObject& obstacle = Child(holder, "Block");
    obstacle.SetTag("Obstacle");
    player->LegTouched(1, obstacle);
    EXPECT_TRUE(lost->ActiveSelf());
    EXPECT_FALSE(won->ActiveSelf());
    EXPECT_FALSE(player->animator->Enabled());
    EXPECT_EQ(player->RoutineCount("MoveRoutine"), 0);
    // The loss stops the movement, yet the touch is still recorded and starts the sliding routine,
    // as it would on a rail.
    EXPECT_EQ(player->RoutineCount("SlideRoutine"), 1);
    ASSERT_EQ(player->legsData[1].touchingRails.size(), 1u);
    EXPECT_EQ(player->legsData[1].touchingRails[0].Get(), &obstacle);
    EXPECT_EQ(log.Texts(LogLevel::Info).back(), "Level Fail!");
}

TEST_F(PlayerTest, AThrowBackNearTheStartRestsTheRunnerAtTheStartOfTheCurve)
{
    // A strong throw and a weak pull forward, closing 1 % of the speed gap per step, carry the
    // runner well behind the start from a gate placed just after it.
    Template().GetComponentInChildren<Player>()->getBackStrength = -40;
    Template().GetComponentInChildren<Player>()->acceleration = 0.01f;
    AddGate(1, 1);
    Build();
    player->StartGame();
    Shape& gate = *scene().FindFirstObjectByType<Shape>();
    player->CheckShape(gate.shape->Parent()->gameObject());
    // With the gate gone, the runner cannot be thrown back again on its second approach.
    DestroyImmediate(&gate.gameObject());
    runtime.RunFrames(20, 0.02f);
    EXPECT_LT(player->position, 0) << "thrown back past the start";
    // The position may go below zero, but the place on the curve is held at its start; the later
    // check for errors shows that a negative position is no fault.
    EXPECT_NEAR(player->transform().Position().z, 0, 1e-4f) << "resting at the start";
    EXPECT_EQ(player->RoutineCount("MoveRoutine"), 2) << "still moving";
    runtime.RunFrames(400, 0.02f);
    EXPECT_GT(player->position, 0);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(PlayerTest, PassingTheEndOfTheCurveWinsOnce)
{
    Build();
    player->StartGame();
    // 600 frames at 0.002 each would reach 1.2, enough to pass the end with frames to spare, in
    // which a second win would show in the counter, the reports or the log.
    runtime.RunFrames(600, 0.02f);
    EXPECT_TRUE(won->ActiveSelf());
    EXPECT_EQ(LevelProgress::Stored().Counter(), 1);
    EXPECT_EQ(analytics.Reports().size(), 1u);
    const auto lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level Win!"), 1);
    EXPECT_FALSE(player->legsData[0].collider->Enabled());
}

TEST_F(PlayerTest, BothFeetOnOneGateInOneStepPassItOnce)
{
    AddGate(5, 1);
    Build();
    player->StartGame();
    // Matches the gate's type exactly, so the gate accepts whichever foot arrives first.
    player->currentDelta = 1;
    haptics.Clear();
    // Here the triggers make the contact. The 1.2 s cover the way to the gate and the third of a
    // second it takes to vanish.
    runtime.RunFrames(60, 0.02f);
    EXPECT_EQ(scene().FindFirstObjectByType<Shape>(), nullptr) << "accepted and gone";
    EXPECT_EQ(haptics.Count(HapticImpact::Medium), 1) << "one acceptance, not one per foot";
}

TEST_F(PlayerTest, BothFeetOnOneObstacleInOneStepLoseOnce)
{
    GameObject& obstacles = Child(Template(), "Obstacles", {0, 0, 5});
    GameObject& block = Child(obstacles, "Block", {0, 0.5f, 0});
    block.SetTag("Obstacle");
    // Three units wide, so the block spans both feet and they reach it in the same step.
    block.AddComponent<BoxCollider>().SetSize({3, 1, 0.3f});
    Build();
    player->StartGame();
    haptics.Clear();
    runtime.RunFrames(60, 0.02f);
    EXPECT_TRUE(lost->ActiveSelf());
    ASSERT_EQ(analytics.Reports().size(), 1u) << "the loss is reported once";
    EXPECT_EQ(analytics.Reports()[0], AnalyticsReport::Finished(false, 0.0f, "1"));
    // The start's impact was cleared above, so this one belongs to the loss.
    EXPECT_EQ(haptics.Count(HapticImpact::Medium), 1);
    const auto lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level Fail!"), 1);
}
