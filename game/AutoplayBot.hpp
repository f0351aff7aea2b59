// AutoplayBot: plays a level through the real input path, as a finger would: it presses the input panel to
// start, then drags sideways toward the leg position the next gate or obstacle demands, and lifts the
// finger when the level ends. It reads the scene to decide but never sets a field: the runner's drag
// factor and leg range, the panel's scale, the gates' demands and the pieces' colliders. AutoplaySession
// calls Think() before every frame, on whichever host runs the frames. It also keeps the score a player would
// see: gates passed and gates that threw the runner back. A human model makes it play like a person: it sees
// only the pieces the runner reaches within its look-ahead (seconds at the runner's full pace), acts on what
// it saw a reaction time ago and misjudges the size of each drag by its own factor, correcting it only when
// a gate throws it back; the default sees the whole track, acts at once and drags exactly as far as it
// means to.
#pragma once

#include "game/Player.hpp"
#include "game/Shape.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"

#include <optional>
#include <string>
#include <vector>

class AutoplayBot {
public:
    enum class Result { Playing, Won, Lost };

    /// How a person plays: seconds of game clock.
    struct Human {
        /// From seeing a piece to moving the finger for it.
        float reactionSeconds = 0;
        /// How far ahead pieces are seen, as time to reach them at the runner's full pace; nothing: the
        /// whole track.
        std::optional<float> lookAheadSeconds;
        /// How far each drag goes for the distance meant: 1 exactly, 1.2 a fifth too far.
        float dragScale = 1;
    };

    AutoplayBot() : AutoplayBot(Human{}) {}
    explicit AutoplayBot(Human human);

    /// Queues this frame's pointer input.
    void Think();
    /// Keeps the score of a level someone else plays (a player, a replay), queuing no input: call it
    /// before the first frame and after each.
    void Watch();
    /// After a win or a loss: a tap on the end panel (on its button, where it has one), which reloads the
    /// scene.
    void PressRetry();

    Result GetResult() const;
    /// The leg positions the level asks for one after another: how many pieces ask for another one than
    /// the piece before them (the first against the legs at rest); 0 before the level is seen.
    int Decisions() const;
    int GatesPassed() const { return gatesPassed_; }
    int GatesRejected() const { return gatesRejected_; }
    /// Game-clock seconds from the start of the level to its end (or to now).
    float Seconds() const;
    bool Started() const { return started_; }

private:
    struct Demand {
        float distance;
        float halfDepth;
        float legPosition;
        Engine::Ref<Shape> gate;
        bool isGate = false;
        bool passed = false;
        /// The gate's throw-backs as last seen.
        int rejections = 0;
    };

    /// What the bot saw at a moment: the leg position the first piece in sight asks for, or nothing
    /// when no piece is in sight.
    struct Sighting {
        float time;
        std::optional<float> target;
    };

    /// The score after the frame just run; false once the level has ended or while there is no runner.
    bool KeepScore();
    void Survey(Player& player);
    std::optional<float> TargetFor(const Player& player) const;
    /// The target it acts on now, from what it saw a reaction time ago.
    std::optional<float> Recall(float now);
    /// Where a drag meant to take the legs to `target` takes them.
    float Aim(const Player& player, float target) const;
    void Drag(float pixels);

    Human human_;
    /// Oldest first from sightingsFrom_; what is older was forgotten. A vector reused in place, so a
    /// level played by the bot allocates only while it first fills.
    std::vector<Sighting> sightings_;
    std::size_t sightingsFrom_ = 0;
    float target_ = 0;
    /// Where the finger is taking the legs: the target, misjudged by the drag scale from where the legs
    /// stood when it was chosen.
    float aim_ = 0;
    Engine::Ref<Player> player_;
    std::vector<Demand> demands_;
    bool started_ = false;
    bool pressed_ = false;
    bool finished_ = false;
    float startTime_ = 0;
    float endTime_ = 0;
    float lastSeen_ = 0;
    float lastSpeed_ = 0;
    Engine::Vector2 finger_;
    int gatesPassed_ = 0;
    int gatesRejected_ = 0;
};

std::string ToString(AutoplayBot::Result result);
