// The bot steers from what the scene holds: the runner's drag factor and leg range, the screen's width,
// the gates' demands and where the obstacles stand.
#include "GameFixture.hpp"
#include "game/AutoplayBot.hpp"
#include "platform/loop/Time.hpp"

#include <ostream>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

class AutoplayBotTest : public GameTest {
protected:
    Player& Runner() { return *Template().GetComponentInChildren<Player>(); }

    /// A solid block `width` across, centred `lateral` off the curve, tagged as an obstacle.
    void AddObstacle(float z, float lateral, float width)
    {
        GameObject& holder = Child(Template(), "Obstacles");
        GameObject& block = Child(holder, "Block", {lateral, 0.25f, z});
        block.SetTag("Obstacle");
        block.transform().SetLocalScale({width, 0.5f, 0.6f});
        block.AddComponent<BoxCollider>().SetIsTrigger(true);
    }

    /// Lets the bot play until the runner is `distance` along the curve; the leg position there.
    float LegsAt(AutoplayBot& bot, float distance)
    {
        for (int frame = 0; frame < 60 * 30; ++frame) {
            bot.Think();
            Frames(1);
            if (player->position * 100 >= distance) {
                return player->currentDelta;
            }
        }
        ADD_FAILURE() << "the runner never got to " << distance;
        return 0;
    }
};

struct Steering {
    float dragSensitivity;
    int width;
    int height;
};

void PrintTo(const Steering& s, std::ostream* out)
{
    *out << "drag factor " << s.dragSensitivity << " on " << s.width << " x " << s.height;
}

class AutoplayBotSteeringTest : public AutoplayBotTest, public ::testing::WithParamInterface<Steering> {};

TEST_P(AutoplayBotSteeringTest, MeetsEveryGateWhateverTheDragFactorAndTheScreen)
{
    Screen::SetSize(GetParam().width, GetParam().height);
    Runner().dragSensitivity = GetParam().dragSensitivity;
    AddGate(30, 1);
    AddGate(55, -1);
    AddGate(80, 0);
    Build();
    AutoplayBot bot;
    for (int frame = 0;
         frame < 60 * 30 && !(bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing); ++frame) {
        bot.Think();
        Frames(1);
    }
    EXPECT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(bot.GatesPassed(), 3);
    EXPECT_EQ(bot.GatesRejected(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runners, AutoplayBotSteeringTest,
                         ::testing::Values(Steering{2, 1080, 1920}, Steering{0.5f, 720, 1280},
                                           Steering{6, 1536, 2048}));

struct Obstacle {
    std::vector<std::pair<float, float>> blocks; // lateral centre, width
    float offset;
    float legs;
};

void PrintTo(const Obstacle& o, std::ostream* out)
{
    for (const auto& [lateral, width] : o.blocks) {
        *out << "block " << width << " wide at " << lateral << ", ";
    }
    *out << "legs within " << o.offset;
}

class AutoplayBotObstacleTest : public AutoplayBotTest, public ::testing::WithParamInterface<Obstacle> {};

// Legs spread as far as they go pass over a piece across the middle of the path; legs closed as far as
// they go pass between pieces beside it. Which is which follows the pieces' size, not their names.
TEST_P(AutoplayBotObstacleTest, MeetsAPieceWithTheLegsAsFarAsTheyGoTheWayThatClearsIt)
{
    Runner().offset = GetParam().offset;
    for (const auto& [lateral, width] : GetParam().blocks) {
        AddObstacle(40, lateral, width);
    }
    Build();
    AutoplayBot bot;
    EXPECT_NEAR(LegsAt(bot, 39), GetParam().legs, 0.02f);
}

// The human model: the pieces the runner reaches within the look-ahead are seen, and a move follows a
// sighting by the reaction time. The fixture's runner covers 10 units a second at full pace.
TEST_F(AutoplayBotTest, WithAShortLookAheadTheLegsWaitUntilThePieceComesIntoSight)
{
    AddGate(60, 1);
    Build();
    AutoplayBot::Human human;
    human.lookAheadSeconds = 0.5f;
    AutoplayBot bot(human);
    EXPECT_FLOAT_EQ(LegsAt(bot, 50), 0) << "5 units ahead of the gate's face is out of sight";
    EXPECT_NEAR(LegsAt(bot, 59.5f), 1, 0.02f);
    EXPECT_EQ(bot.GatesRejected(), 0);
}

TEST_F(AutoplayBotTest, TheDefaultBotSeesTheWholeTrackAtOnce)
{
    AddGate(60, 1);
    Build();
    AutoplayBot bot;
    EXPECT_NEAR(LegsAt(bot, 10), 1, 0.02f);
}

class AutoplayBotReactionTest : public AutoplayBotTest, public ::testing::WithParamInterface<float> {};

TEST_P(AutoplayBotReactionTest, AMoveFollowsTheSightingByTheReactionTime)
{
    const float reaction = GetParam();
    AddGate(60, 1);
    Build();
    AutoplayBot::Human human;
    human.reactionSeconds = reaction;
    AutoplayBot bot(human);
    // The first thought presses the panel; the second sees the gate.
    bot.Think();
    Frames(1);
    const float seen = Time::GameTime();
    float moved = -1;
    for (int frame = 0; frame < 120 && moved < 0; ++frame) {
        bot.Think();
        Frames(1);
        moved = player->currentDelta != 0 ? Time::GameTime() : -1;
    }
    ASSERT_GE(moved, 0);
    // The finger moves in the first frame after the reaction time is over.
    EXPECT_GE(moved - seen, reaction);
    EXPECT_LE(moved - seen, reaction + 2.5f / 60);
}

INSTANTIATE_TEST_SUITE_P(Reactions, AutoplayBotReactionTest, ::testing::Values(0.0f, 0.25f, 0.6f));

struct Sight {
    float lookAhead;
    AutoplayBot::Result result;
};

void PrintTo(const Sight& s, std::ostream* out)
{
    *out << "look-ahead " << s.lookAhead << " s";
}

class AutoplayBotSightTest : public AutoplayBotTest, public ::testing::WithParamInterface<Sight> {};

// A block across the track 30 units on; the bot reacts in 0.25 s and needs about 0.1 s to spread the legs.
TEST_P(AutoplayBotSightTest, SeeingTooLateForTheReactionLosesWhereSeeingEarlierWins)
{
    AddObstacle(40, 0, 1.1f);
    Build();
    AutoplayBot::Human human;
    human.reactionSeconds = 0.25f;
    human.lookAheadSeconds = GetParam().lookAhead;
    AutoplayBot bot(human);
    for (int frame = 0;
         frame < 60 * 30 && !(bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing); ++frame) {
        bot.Think();
        Frames(1);
    }
    EXPECT_EQ(bot.GetResult(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Sights, AutoplayBotSightTest,
                         ::testing::Values(Sight{0.0f, AutoplayBot::Result::Lost},
                                           Sight{0.25f, AutoplayBot::Result::Lost},
                                           Sight{0.6f, AutoplayBot::Result::Won},
                                           Sight{3, AutoplayBot::Result::Won}));

struct DragError {
    float scale;
    float legsAtNeutral; // leg position reached for the middle gate, from spread legs
    int spreadRejections;
    int neutralRejections;
};

void PrintTo(const DragError& d, std::ostream* out)
{
    *out << "drag scale " << d.scale;
}

class AutoplayBotDragErrorTest : public AutoplayBotTest, public ::testing::WithParamInterface<DragError> {};

// A drag too short or (from spread legs to the middle) too long misses the gate's 0.2; the throw-back
// shows the miss and the drag after it, from where the legs are, meets it. A drag too long toward a
// side ends where the legs go no further.
TEST_P(AutoplayBotDragErrorTest, ADragOfTheWrongSizeMissesUntilAThrowBackCorrectsIt)
{
    // A runner that takes its time to come back to pace, so a throw-back takes it out of the gate.
    Runner().acceleration = 0.05f;
    Runner().getBackStrength = -20;
    AddGate(30, 1);
    AddGate(60, 0);
    Build();
    // The built level's gates, by the pose they ask for.
    const auto built = [](int type) {
        for (const Shape* gate : Runtime::Current().ActiveScene().FindObjectsByType<Shape>()) {
            if (gate->type == type) {
                return Ref<Shape>(const_cast<Shape*>(gate));
            }
        }
        return Ref<Shape>();
    };
    const Ref<Shape> spread = built(1);
    const Ref<Shape> neutral = built(0);
    ASSERT_TRUE(spread && neutral);
    AutoplayBot::Human human;
    human.dragScale = GetParam().scale;
    AutoplayBot bot(human);
    int spreadRejections = 0;
    int neutralRejections = 0;
    const auto count = [&] {
        spreadRejections = spread ? spread->Rejections() : spreadRejections;
        neutralRejections = neutral ? neutral->Rejections() : neutralRejections;
    };
    float legsAtNeutral = 0;
    for (int frame = 0;
         frame < 60 * 30 && !(bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing); ++frame) {
        bot.Think();
        Frames(1);
        count();
        if (neutralRejections == 0 && player->position * 100 < 59) {
            legsAtNeutral = player->currentDelta;
        }
    }
    EXPECT_NEAR(legsAtNeutral, GetParam().legsAtNeutral, 0.02f);
    EXPECT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(bot.GatesPassed(), 2);
    // The gates are gone once passed: their counts were read on the way.
    EXPECT_EQ(spreadRejections, GetParam().spreadRejections);
    EXPECT_EQ(neutralRejections, GetParam().neutralRejections);
}

// 0.7: 0 to 0.7 misses the spread gate, 0.7 + 0.3 x 0.7 meets it; from 0.91 the middle comes out at 0.273.
INSTANTIATE_TEST_SUITE_P(Scales, AutoplayBotDragErrorTest,
                         ::testing::Values(DragError{1, 0, 0, 0}, DragError{1.1f, -0.1f, 0, 0},
                                           DragError{1.3f, -0.3f, 0, 1}, DragError{0.7f, 0.273f, 1, 1}));

TEST_F(AutoplayBotTest, DecisionsCountTheChangesOfLegPositionTheLevelAsksFor)
{
    AddGate(30, 1);
    AddGate(45, 1);
    AddGate(60, 0);
    AddGate(75, -1);
    AddObstacle(90, 0, 1.1f);
    Build();
    AutoplayBot bot;
    bot.Think();
    Frames(1);
    bot.Think();
    // Spread (twice: one decision), middle, closed, spread for the block.
    EXPECT_EQ(bot.Decisions(), 4);
}

INSTANTIATE_TEST_SUITE_P(Pieces, AutoplayBotObstacleTest,
                         ::testing::Values(Obstacle{{{0, 1.1f}}, 0.9f, 0.9f}, Obstacle{{{0.5f, 2.0f}}, 1, 1},
                                           Obstacle{{{-1.05f, 1.5f}, {1.05f, 1.5f}}, 1, -1},
                                           Obstacle{{{0.5f, 0.6f}}, 0.8f, -0.8f}));

} // namespace
