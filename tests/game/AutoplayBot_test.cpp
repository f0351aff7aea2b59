// The bot steers from what the scene holds: the runner's drag factor and leg range, the screen's width,
// the gates' demands and where the obstacles stand.
#include "GameFixture.hpp"
#include "game/AutoplayBot.hpp"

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

INSTANTIATE_TEST_SUITE_P(Pieces, AutoplayBotObstacleTest,
                         ::testing::Values(Obstacle{{{0, 1.1f}}, 0.9f, 0.9f}, Obstacle{{{0.5f, 2.0f}}, 1, 1},
                                           Obstacle{{{-1.05f, 1.5f}, {1.05f, 1.5f}}, 1, -1},
                                           Obstacle{{{0.5f, 0.6f}}, 0.8f, -0.8f}));

} // namespace
