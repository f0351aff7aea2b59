// The level's moments reach scene 0 as events, each once and in the frame it happens, read from the level
// without touching it.
#include "game/LevelEvents.hpp"

#include "GameFixture.hpp"
#include "game/AutoplayBot.hpp"
#include "game/SwipePrompt.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/SoundRecorder.hpp"
#include "platform/ui/EventSystem.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

using namespace Engine;

namespace {

class LevelEventsTest : public GameTest {
protected:
    struct Raised {
        std::string name;
        int frame;
        bool operator==(const Raised&) const = default;
    };

    void AddEvents()
    {
        LevelEvents& events = GameObject::Create("LevelEvents").AddComponent<LevelEvents>();
        const auto record = [this](const char* name) {
            return [this, name] { raised.push_back({name, Time::FrameCount()}); };
        };
        events.OnStarted.AddListener(record("started"));
        events.OnGatePassed.AddListener(record("gate passed"));
        events.OnThrownBack.AddListener(record("thrown back"));
        events.OnWon.AddListener(record("won"));
        events.OnLost.AddListener(record("lost"));
    }

    /// A tap on the input panel, as a finger starts the level: it takes effect in the next frame.
    void Tap()
    {
        auto& input = runtime.GetService<EventSystem>();
        input.PointerDown(0, {100, 100});
        input.PointerUp(0, {100, 100});
    }

    int FiguresShowing()
    {
        int showing = 0;
        for (Shape* gate : runtime.ActiveScene().FindObjectsByType<Shape>()) {
            showing += gate->shape->gameObject().ActiveSelf() ? 1 : 0;
        }
        return showing;
    }

    std::vector<Raised> raised;
};

TEST_F(LevelEventsTest, EachMomentComesOnceInTheFrameItHappens)
{
    // A runner that recovers its speed gradually, as in the shipped levels, so a gate throws it back and
    // clear of the gate.
    Player& runner = *Template().GetComponentInChildren<Player>();
    runner.acceleration = 0.1f;
    runner.getBackStrength = -30;
    AddGate(30, 1);
    AddGate(60, -1);
    AddEvents();
    Build();
    EXPECT_TRUE(raised.empty()) << "nothing before the start";

    // What the test sees happen, frame by frame, beside what the events say.
    std::vector<Raised> seen;
    Tap();
    Frames(1);
    seen.push_back({"started", Time::FrameCount()});
    player->currentDelta = 1;
    int showing = FiguresShowing();
    float lastSpeed = player->CurrentSpeed();
    for (int frame = 0; frame < 60 * 30 && !won->ActiveSelf(); ++frame) {
        Frames(1);
        for (const int now = FiguresShowing(); showing > now; --showing) {
            seen.push_back({"gate passed", Time::FrameCount()});
        }
        if (player->CurrentSpeed() < lastSpeed - LevelEvents::ThrowBackDrop) {
            seen.push_back({"thrown back", Time::FrameCount()});
            // The second gate wants the legs closed.
            player->currentDelta = -1;
        }
        lastSpeed = player->CurrentSpeed();
    }
    ASSERT_TRUE(won->ActiveSelf());
    seen.push_back({"won", Time::FrameCount()});
    ASSERT_EQ(seen.size(), 5u)
        << "the start, the first gate, the throw-back at the second, the second, the win";
    EXPECT_EQ(raised, seen);

    Frames(60);
    EXPECT_EQ(raised.size(), seen.size()) << "nothing after the end";
}

TEST_F(LevelEventsTest, ALossComesOnceInItsFrameAndEndsTheEvents)
{
    GameObject& wall = Child(Template(), "Wall", {0, 0.5f, 40});
    wall.SetTag("Obstacle");
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({10, 2, 0.6f});
    AddEvents();
    Build();
    Tap();
    int lostAt = -1;
    for (int frame = 0; frame < 60 * 10 && lostAt < 0; ++frame) {
        Frames(1);
        lostAt = lost->ActiveSelf() ? Time::FrameCount() : -1;
    }
    ASSERT_GE(lostAt, 0);
    Frames(60);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].name, "started");
    EXPECT_EQ(raised[1], (Raised{"lost", lostAt}));
}

TEST_F(LevelEventsTest, WithoutALevelNothingIsRaisedAndNothingIsSaid)
{
    AddEvents();
    Frames(30);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

} // namespace

// Scene 0 wires the moments to its sounds, the swipe prompt and the win burst.
namespace {

class ShippedMomentsTest : public ShippedAssetsTest {
protected:
    ShippedMomentsTest() { EXPECT_TRUE(SceneManager::LoadSceneNow(0)); }

    /// Plays to the end; calls `everyFrame` after each frame.
    void Play(
        AutoplayBot& bot, const std::function<void()>& everyFrame = [] {})
    {
        for (int frame = 0; frame < 60 * 90; ++frame) {
            bot.Think();
            Frames(1);
            everyFrame();
            if (bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing) {
                return;
            }
        }
        ADD_FAILURE() << "the level never ended";
    }

    AnalyticsRecorder analytics;
    SoundRecorder sounds;
};

TEST_F(ShippedMomentsTest, AWonLevelSoundsItsStartEveryGateAndTheWin)
{
    AutoplayBot bot;
    int wonAt = -1;
    Play(bot, [&] {
        if (wonAt < 0 && GameManager::Instance().wonPanel->ActiveSelf()) {
            wonAt = Time::FrameCount();
        }
    });
    ASSERT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    std::vector<std::string> expected{"Start"};
    expected.insert(expected.end(), static_cast<std::size_t>(bot.GatesPassed()), "GatePassed");
    expected.push_back("Win");
    // The moments' sounds; the drags' whooshes and the win tally's ticks come between and after them.
    std::vector<std::string> moments;
    std::vector<float> chimes;
    int winFrame = -1;
    for (const SoundRecorder::Played& played : sounds.Sounds()) {
        if (played.name == "Whoosh" || (winFrame >= 0 && played.frame > winFrame)) {
            continue;
        }
        moments.push_back(played.name);
        if (played.name == "GatePassed") {
            chimes.push_back(played.pitch);
        }
        if (played.name == "Win") {
            winFrame = played.frame;
        }
    }
    EXPECT_EQ(moments, expected);
    EXPECT_EQ(winFrame, wonAt);
    // No gate throws the bot back: every chime is a tone over the one before, up to an octave.
    ASSERT_FALSE(chimes.empty());
    EXPECT_EQ(chimes.front(), 1.0f);
    for (std::size_t i = 1; i < chimes.size(); ++i) {
        EXPECT_GT(chimes[i], chimes[i - 1] * 1.1f) << "chime " << i;
    }
    const std::vector<SoundRecorder::Played> all = sounds.Sounds();
    EXPECT_GT(std::count_if(all.begin(), all.end(),
                            [](const SoundRecorder::Played& p) { return p.name == "Whoosh"; }),
              0)
        << "the bot's quick drags whoosh";
    runtime.RunFrames(30, 1.0f / 60);
    EXPECT_EQ(sounds.LoopVolume("RailSlide"), 0.0f) << "the slide is silent once the level has ended";
    EXPECT_TRUE(sounds.LoopVolume("Music")) << "the music plays";
    const auto* burst = scene().Find("WinBurst");
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->GetComponentInChildren<ParticleSystem>()->ParticleCount(), 0) << "the win bursts";
}

TEST_F(ShippedMomentsTest, AThrowBackSoundsAndBringsTheSwipePromptBackUntilTheNextGate)
{
    // A player who sees each gate too late to react meets it with the legs as they were, and is thrown
    // back before learning what it asks.
    AutoplayBot::Human late;
    late.reactionSeconds = 0.25f;
    late.lookAheadSeconds = 0.05f;
    AutoplayBot bot(late);
    const SwipePrompt& prompt = *scene().FindFirstObjectByType<SwipePrompt>();
    int promptedAt = -1;
    Play(bot, [&] {
        if (promptedAt < 0 && prompt.Showing()) {
            promptedAt = Time::FrameCount();
        }
    });
    ASSERT_GT(bot.GatesRejected(), 0);
    const auto played = sounds.Sounds();
    const auto thrown = std::find_if(played.begin(), played.end(),
                                     [](const SoundRecorder::Played& p) { return p.name == "ThrownBack"; });
    ASSERT_NE(thrown, played.end());
    EXPECT_EQ(promptedAt, thrown->frame) << "the prompt comes with the throw-back";
    EXPECT_FALSE(prompt.Showing()) << "gone by the end";
    EXPECT_EQ(played.front().name, "Start");
    EXPECT_EQ(static_cast<int>(
                  std::count_if(played.begin(), played.end(),
                                [](const SoundRecorder::Played& p) { return p.name == "GatePassed"; })),
              bot.GatesPassed());
}

} // namespace
