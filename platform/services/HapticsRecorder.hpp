// HapticsRecorder: a haptics backend for tests. While it lives it is the installed backend and keeps
// every tap in order; on destruction it puts the previous backend back.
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

    void Play(HapticImpact impact) override;
    std::vector<HapticImpact> Impacts() const;
    int Count(HapticImpact impact) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<HapticImpact> impacts_;
    std::shared_ptr<HapticsBackend> previous_;
};

} // namespace Engine
