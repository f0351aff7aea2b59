// Coach: shows a player what to do. On level 1 it teaches: as each gate comes near with the legs in the
// wrong pose, a hand loops the drag that fixes them, as long as the drag is (`hand`), with a line that
// names it (`tip`); the pose legend comes once, at the first gate; and at the first gate the level's time
// runs slow (`slowTimeScale`) until the legs are right or the gate is met. On every level it helps a stuck
// player: after `arrowAfter` throw-backs at the same gate an arrow over the runner (`arrow`) points the way
// to drag while the legs are wrong, and after `handAfter` the hand shows the drag itself. It reads the
// level and never changes it: the runner keeps its own rules (a gate still throws back, without limit).
#pragma once

#include "game/GameManager.hpp"
#include "game/Player.hpp"
#include "game/Shape.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

#include <optional>
#include <vector>

class Coach : public Engine::Behaviour {
public:
    /// The hand that loops the drag, on the canvas; its parent's centre is where the drag starts.
    Engine::Ref<Engine::RectTransform> hand;
    /// The bar under the hand, as long as the drag.
    Engine::Ref<Engine::RectTransform> handPath;
    /// The arrow over the runner; its text is set to point the way.
    Engine::Ref<Engine::Text> arrow;
    /// Level 1's line under the hand.
    Engine::Ref<Engine::Text> tip;
    /// Throw-backs at one gate before the arrow, and before the hand, comes.
    int arrowAfter = 2;
    int handAfter = 4;
    /// Level 1: how long before a gate (at full pace) its drag is shown.
    float leadSeconds = 1.6f;
    /// Level 1: the time scale at the first gate while the legs are wrong.
    float slowTimeScale = 0.25f;
    /// Level 1: how close to the first gate, at full pace, the time slows.
    float slowSeconds = 0.9f;
    /// Seconds of one loop of the hand's drag, unscaled.
    float loopSeconds = 1.3f;

    template <class V> void Reflect(V& v)
    {
        v("hand", hand);
        v("handPath", handPath);
        v("arrow", arrow);
        v("tip", tip);
        v("arrowAfter", arrowAfter);
        v("handAfter", handAfter);
        v("leadSeconds", leadSeconds);
        v("slowTimeScale", slowTimeScale);
        v("slowSeconds", slowSeconds);
        v("loopSeconds", loopSeconds);
        v.Transient("manager", manager_);
        v.Transient("player", player_);
        v.Transient("gates", gates_);
        v.Transient("tutorial", tutorial_);
        v.Transient("slowed", slowed_);
        v.Transient("legendShown", legendShown_);
        v.Transient("handShown", handShown_);
        v.Transient("arrowShown", arrowShown_);
        v.Transient("handSince", handSince_);
        v.Transient("direction", direction_);
    }

    /// What the player sees now, for tests and tools.
    bool HandShown() const { return handShown_; }
    bool ArrowShown() const { return arrowShown_; }
    /// The way the arrow or the hand points: +1 right (spread), -1 left (close), 0 while neither shows.
    int Direction() const { return direction_; }
    bool Slowed() const { return slowed_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The next gate the runner meets, its distance ahead and its order along the track.
    struct Ahead {
        Shape* gate = nullptr;
        float distance = 0;
        bool first = false;
    };
    Ahead NextGate() const;
    void ShowHand(float drag, bool show);
    void ShowArrow(int direction, bool show);
    void ShowTip(const char* text);
    void Slow(bool slow);

    Engine::Ref<GameManager> manager_;
    Engine::Ref<Player> player_;
    std::vector<Engine::Ref<Shape>> gates_;
    bool tutorial_ = false;
    bool slowed_ = false;
    bool legendShown_ = false;
    bool handShown_ = false;
    bool arrowShown_ = false;
    float handSince_ = 0;
    int direction_ = 0;
};
