/// @file
/// Easer: a small record a component keeps as a field to ease something over `duration` seconds. Each
/// Update advances its own progress (0..1) by speed × deltaTime and stores the eased value; negative time
/// runs it back, never below 0. time, duration and easeType are the serialised fields (see Reflect);
/// speed is derived, on the first Update, at Init or when Duration is written.
#pragma once

#include "kelvane/math/Easing.hpp"

namespace Kelvane {

/// Eases a value from 0 to 1 over Duration() seconds, stepped by Update.
class Easer {
public:
    Easer() = default;

    /// The last eased value; 0 after construction and after Reset.
    float InterpolatedValue() const { return interpolatedValue_; }
    /// The curve the progress is eased by.
    Easing::EaseType EaseType() const { return easeType_; }
    /// Takes effect at the next Update.
    void SetEaseType(Easing::EaseType easeType) { easeType_ = easeType; }
    /// Seconds from progress 0 to 1.
    float Duration() const { return duration_; }
    /// Also recomputes the speed at once.
    void SetDuration(float duration);
    /// The progress, 0..1.
    float Time() const { return time_; }

    /// Marks the easer initialised and derives the speed from the duration.
    void Init();
    /// Back to progress 0 and eased value 0; the speed stays as it was.
    void Reset();
    /// Advances by deltaTime seconds; true while the ease is still running, false once at its end.
    bool Update(float deltaTime);

    /// Lists the serialised fields by name, in declaration order, for loading and copying.
    template <class Visitor> void Reflect(Visitor&& visit)
    {
        visit("time", time_);
        visit("duration", duration_);
        visit("easeType", easeType_);
    }

private:
    float interpolatedValue_ = 0.0f;
    float time_ = 0.0f;
    float duration_ = 1.0f;
    Easing::EaseType easeType_ = Easing::EaseType::Linear;
    float speed_ = 0.0f;
    bool isInitialized_ = false;
};

} // namespace Kelvane
