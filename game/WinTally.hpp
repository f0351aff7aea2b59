// WinTally: the win panel's count-up: the run's stars come in one by one ("★" lit, "☆" not yet or not
// earned), then the player's total of stars counts up to its new value; in unscaled time, since a win
// may come while the game is slowed. Count(stars, totalBefore, totalAfter) starts it.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Text.hpp"

class WinTally : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Text> starsLabel;
    Engine::Ref<Engine::Text> totalLabel;
    /// Seconds between one star and the next, and between counts.
    float stepSeconds = 0.3f;

    template <class V> void Reflect(V& v)
    {
        v("starsLabel", starsLabel);
        v("totalLabel", totalLabel);
        v("stepSeconds", stepSeconds);
        v.Transient("stars", stars_);
        v.Transient("before", before_);
        v.Transient("after", after_);
        v.Transient("shownStars", shownStars_);
        v.Transient("shownTotal", shownTotal_);
        v.Transient("age", age_);
        v.Transient("counting", counting_);
    }

    void Count(int stars, int totalBefore, int totalAfter);
    /// What the labels show now (for tests).
    int StarsShown() const { return shownStars_; }
    int TotalShown() const { return shownTotal_; }

protected:
    void Update() override;

private:
    void Refresh();

    int stars_ = 0;
    int before_ = 0;
    int after_ = 0;
    int shownStars_ = 0;
    int shownTotal_ = 0;
    float age_ = 0;
    bool counting_ = false;
};
