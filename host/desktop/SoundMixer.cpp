#include "host/desktop/SoundMixer.hpp"

#include <algorithm>
#include <limits>

namespace Engine {

void SoundMixer::Start(const SoundClip& clip)
{
    if (clip.samples.empty()) {
        return;
    }
    if (count_ == MaxVoices) {
        // The oldest voice is first: shift it out.
        std::move(voices_.begin() + 1, voices_.end(), voices_.begin());
        --count_;
    }
    voices_[count_++] = {&clip, 0};
}

void SoundMixer::SetGain(float gain)
{
    gain_ = std::clamp(gain, 0.0f, 1.0f);
}

void SoundMixer::Mix(std::span<std::int16_t> out)
{
    constexpr float Low = std::numeric_limits<std::int16_t>::min();
    constexpr float High = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (std::size_t v = 0; v < count_; ++v) {
            const Voice& voice = voices_[v];
            if (voice.position + i < voice.clip->samples.size()) {
                sum += voice.clip->samples[voice.position + i];
            }
        }
        out[i] = static_cast<std::int16_t>(std::clamp(sum * gain_, Low, High));
    }
    // Advance every voice by what was mixed and drop the finished ones, keeping the order of the rest.
    std::size_t kept = 0;
    for (std::size_t v = 0; v < count_; ++v) {
        Voice voice = voices_[v];
        voice.position += out.size();
        if (voice.position < voice.clip->samples.size()) {
            voices_[kept++] = voice;
        }
    }
    count_ = kept;
}

} // namespace Engine
