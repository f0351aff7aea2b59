/// @class Engine::SoundMixer
/// SoundMixer: adds up the sounds that play now into one mono stream of 16-bit samples, as the audio
/// device asks for them. A sound starts where it is added and leaves when its last sample is out; at most
/// MaxVoices play at once (a new one takes the place of the oldest). Mixing allocates nothing and never
/// wraps around: sums past the sample range are held at its ends. Not synchronised: the owner locks.
#pragma once

#include "host/desktop/SoundClip.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

class SoundMixer {
public:
    /// Sounds mixed at once; a new one past this replaces the oldest.
    static constexpr std::size_t MaxVoices = 16;

    /// Starts the clip; it must outlive its playing.
    void Start(const SoundClip& clip);
    /// Fills out with the next samples of every voice (silence where none plays).
    void Mix(std::span<std::int16_t> out);
    /// Sounds mixing now.
    int PlayingCount() const { return static_cast<int>(count_); }
    /// Share of every sample that reaches the output, 0..1.
    void SetGain(float gain);

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        std::size_t position = 0;
    };

    std::array<Voice, MaxVoices> voices_{};
    std::size_t count_ = 0;
    float gain_ = 0.8f;
};

} // namespace Engine
