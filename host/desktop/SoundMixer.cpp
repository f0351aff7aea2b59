/*
 * Sums one-shot voices and repeating loops into one mono stream of 16-bit samples. Start and
 * SetLoop put entries into two fixed arrays, in use up to count_ and loopCount_, and Mix moves
 * each entry's position on for every sample it writes. The entries hold pointers to the clips, so
 * a clip has to stay where it is, samples included, while it plays or loops.
 */
#include "host/desktop/SoundMixer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

void SoundMixer::Start(const SoundClip& clip, float pitch)
{
    if (clip.samples.empty()) {
        return;
    }
    if (count_ == MaxVoices) {
        // The oldest voice is first: shift it out.
        std::move(voices_.begin() + 1, voices_.end(), voices_.begin());
        --count_;
    }
    // The pitch is the clip samples passed per output sample: at 0.25, 100 samples last for 400
    // outputs.
    voices_[count_++] = {&clip, 0, std::clamp(pitch, 0.25f, 4.0f)};
}

bool SoundMixer::SetLoop(const SoundClip& clip, SoundChannel channel, float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    // A loop is known by its clip's address; a repeated call keeps its position, so the sound runs
    // on without a restart.
    for (std::size_t i = 0; i < loopCount_; ++i) {
        if (loops_[i].clip == &clip) {
            loops_[i].volume = volume;
            loops_[i].channel = channel;
            return true;
        }
    }
    // Mix takes the position modulo the clip's size, so an empty clip must not get in.
    if (loopCount_ == MaxLoops || clip.samples.empty()) {
        return false;
    }
    loops_[loopCount_++] = {&clip, 0, channel, volume};
    return true;
}

void SoundMixer::StopLoop(const SoundClip& clip)
{
    const auto end = loops_.begin() + static_cast<std::ptrdiff_t>(loopCount_);
    const auto kept =
        std::remove_if(loops_.begin(), end, [&](const Loop& loop) { return loop.clip == &clip; });
    loopCount_ = static_cast<std::size_t>(kept - loops_.begin());
}

void SoundMixer::SetGain(float gain)
{
    gain_ = std::clamp(gain, 0.0f, 1.0f);
}

void SoundMixer::SetChannelGains(float effects, float music)
{
    effects_ = std::clamp(effects, 0.0f, 1.0f);
    music_ = std::clamp(music, 0.0f, 1.0f);
}

void SoundMixer::Mix(std::span<std::int16_t> out)
{
    constexpr float Low = std::numeric_limits<std::int16_t>::min();
    constexpr float High = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < out.size(); ++i) {
        float effects = 0;
        for (std::size_t v = 0; v < count_; ++v) {
            Voice& voice = voices_[v];
            const std::size_t size = voice.clip->samples.size();
            const auto at = static_cast<std::size_t>(voice.position);
            if (at < size) {
                // Between two samples the sound is taken on the straight line from one to the next.
                const float share = static_cast<float>(voice.position - static_cast<double>(at));
                const float here = voice.clip->samples[at];
                // After the last sample the line runs to silence: position 9.5 of a 10-sample clip
                // gives half the last sample.
                const float next = at + 1 < size ? voice.clip->samples[at + 1] : 0.0f;
                effects += here + (next - here) * share;
            }
            voice.position += voice.step;
        }
        float music = 0;
        for (std::size_t l = 0; l < loopCount_; ++l) {
            Loop& loop = loops_[l];
            const float sample = loop.clip->samples[loop.position] * loop.volume;
            (loop.channel == SoundChannel::Music ? music : effects) += sample;
            loop.position = (loop.position + 1) % loop.clip->samples.size();
        }
        // Clamped while still a float, as converting an out-of-range value is undefined: 60000 at
        // full gains becomes 32767.
        out[i] =
            static_cast<std::int16_t>(std::clamp((effects * effects_ + music * music_) * gain_, Low, High));
    }
    // Drop the finished voices, keeping the order of the rest.
    std::size_t kept = 0;
    for (std::size_t v = 0; v < count_; ++v) {
        if (voices_[v].position < static_cast<double>(voices_[v].clip->samples.size())) {
            voices_[kept++] = voices_[v];
        }
    }
    count_ = kept;
}

} // namespace Engine
