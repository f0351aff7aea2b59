// RunFeedback: what the player gets back from the run, in game time. It judges every gate: a gate passed
// with the legs already in its pose when the runner came within `perfectDistance` (world units) of it is
// perfect. On a pass: the chime, a whole tone higher for each clean gate in a row (a throw-back starts the
// row again), "Nice!" or "Perfect!", a burst of particles at the gate, a squash of the runner and a kick of
// the camera. On a loss: a shake, the runner's fall, the reason ("Hit the wall") and how far the run came
// with the best so far. On a win: the stars the run earned go to the stored record (LevelStars) and to the
// win panel's tally, and the camera turns to the runner. The level is the scene GameManager's.
#pragma once

#include "game/FollowCamera.hpp"
#include "game/GameManager.hpp"
#include "game/LevelStars.hpp"
#include "game/PopupText.hpp"
#include "game/RunnerJuice.hpp"
#include "game/Shape.hpp"
#include "game/WinTally.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/ui/Text.hpp"

#include <string>
#include <vector>

class RunFeedback : public Engine::Behaviour {
public:
    float perfectDistance = 1.0f;
    Engine::Ref<PopupText> popup;
    Engine::Ref<RunnerJuice> juice;
    /// Played at each gate passed: a short cycle that is not looping (scene data says how many fly).
    Engine::Ref<Engine::ParticleSystem> gateBurst;
    Engine::Ref<Engine::Text> lossReason;
    Engine::Ref<Engine::Text> lossProgress;
    Engine::Ref<WinTally> tally;
    float kick = 0.35f;

    template <class V> void Reflect(V& v)
    {
        v("perfectDistance", perfectDistance);
        v("popup", popup);
        v("juice", juice);
        v("gateBurst", gateBurst);
        v("lossReason", lossReason);
        v("lossProgress", lossProgress);
        v("tally", tally);
        v("kick", kick);
        v.Transient("manager", manager_);
        v.Transient("camera", camera_);
        v.Transient("gates", gates_);
        v.Transient("run", run_);
        v.Transient("streak", streak_);
        v.Transient("lastSpeed", lastSpeed_);
        v.Transient("ended", ended_);
        v.Transient("started", started_);
    }

    /// How the run has gone so far.
    const LevelStars::Run& Tally() const { return run_; }
    /// Clean gates in a row now.
    int Streak() const { return streak_; }
    /// The chime's pitch for the `streak`-th clean gate in a row (1: the first), up to an octave.
    static float ChimePitch(int streak);
    /// The words for what ended a run, from the obstacle touched (nullptr: none known).
    static std::string_view LossReason(const Engine::GameObject* obstacle);

protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    struct Gate {
        Engine::Ref<Shape> shape;
        bool judged = false;
        bool inPose = false;
        bool passed = false;
    };

    void Passed(Gate& gate);
    void Lost();
    void Won();
    const Engine::GameObject* TouchedObstacle() const;

    Engine::Ref<GameManager> manager_;
    Engine::Ref<FollowCamera> camera_;
    std::vector<Gate> gates_;
    LevelStars::Run run_;
    int streak_ = 0;
    float lastSpeed_ = 0;
    bool started_ = false;
    bool ended_ = false;
};
