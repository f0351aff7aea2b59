/// @class Engine::HapticsRecorder
/// HapticsRecorder: a haptics backend for tests. While it lives it is the installed backend and keeps
/// every tap in order; on destruction it puts the previous backend back.
#pragma once

#include "platform/services/Haptics.hpp"

#include <mutex>
#include <vector>

namespace Engine {

class HapticsRecorder final : public HapticsBackend {
public:
    HapticsRecorder();
    ~HapticsRecorder() override;
    HapticsRecorder(const HapticsRecorder&) = delete;
    HapticsRecorder& operator=(const HapticsRecorder&) = delete;

    /// Keeps the tap.
    void Play(HapticImpact impact) override;
    /// The taps kept, in order.
    std::vector<HapticImpact> Impacts() const;
    /// Taps of that strength kept.
    int Count(HapticImpact impact) const;
    /// Forgets the taps kept.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<HapticImpact> impacts_;
    std::shared_ptr<HapticsBackend> previous_;
};

} // namespace Engine
