/*
 * Stores taps in memory behind one mutex, so tests can read, count or clear them while other
 * threads still play.
 */
#include "platform/services/HapticsRecorder.hpp"

#include <algorithm>

namespace Engine {

HapticsRecorder::HapticsRecorder()
{
    // Installed without ownership: the recorder lives on the test's stack.
    previous_ = Haptics::SetBackend(std::shared_ptr<HapticsBackend>(this, [](HapticsBackend*) {}));
}

HapticsRecorder::~HapticsRecorder()
{
    // Replaces whatever is installed now without checking that it is this recorder, so overlapping
    // recorders must be destroyed in reverse order.
    Haptics::SetBackend(std::move(previous_));
}

void HapticsRecorder::Play(HapticImpact impact)
{
    std::lock_guard lock(mutex_);
    impacts_.push_back(impact);
}

std::vector<HapticImpact> HapticsRecorder::Impacts() const
{
    std::lock_guard lock(mutex_);
    return impacts_;
}

int HapticsRecorder::Count(HapticImpact impact) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(impacts_.begin(), impacts_.end(), impact));
}

void HapticsRecorder::Clear()
{
    std::lock_guard lock(mutex_);
    impacts_.clear();
}

} // namespace Engine
