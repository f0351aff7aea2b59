#include "host/gl/DrawScaler.hpp"

#include <algorithm>

namespace Engine {

double DrawScaler::Ratio(double deviceRatio) const
{
    const double capped = std::min(deviceRatio, settings_.maxRatio);
    return std::max(capped * Steps[step_], std::min(deviceRatio, 1.0));
}

bool DrawScaler::Painted(double seconds, double targetSeconds)
{
    if (seconds <= 0 || targetSeconds <= 0) {
        return false;
    }
    sum_ += seconds;
    if (++frames_ < std::max(settings_.windowFrames, 1)) {
        return false;
    }
    const double mean = sum_ / frames_;
    frames_ = 0;
    sum_ = 0;
    if (settling_) {
        settling_ = false;
        return false;
    }
    if (mean > targetSeconds * settings_.slowShare) {
        fastInARow_ = 0;
        if (step_ + 1 >= Steps.size()) {
            return false;
        }
        // A step up that had to be taken back: the next one waits twice as long.
        if (steppedUp_) {
            fastWindows_ *= 2;
        }
        steppedUp_ = false;
        ++step_;
        settling_ = true;
        return true;
    }
    if (mean < targetSeconds * settings_.fastShare) {
        if (step_ > 0 && ++fastInARow_ >= fastWindows_) {
            fastInARow_ = 0;
            --step_;
            steppedUp_ = true;
            settling_ = true;
            return true;
        }
        return false;
    }
    fastInARow_ = 0;
    // A window neither slow nor fast: the step up before it held.
    steppedUp_ = false;
    return false;
}

} // namespace Engine
