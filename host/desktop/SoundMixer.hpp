/// @class Engine::SoundMixer
/// SoundMixer: adds up the sounds that play now into one mono stream of 16-bit samples, as the audio
/// device asks for them. A sound starts where it is added, at a pitch (2: twice as fast, an octave up), and
/// leaves when its last sample is out; at most MaxVoices play at once (a new one takes the place of the
/// oldest). Besides them up to MaxLoops clips loop, each at its own volume, following the effects' or the
/// music's gain. Mixing allocates nothing and never wraps around: sums past the sample range are held at
/// its ends. Not synchronised: the owner locks.
#pragma once

#include "host/desktop/SoundClip.hpp"
#include "platform/services/Sound.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

class SoundMixer {
public:
    /// Sounds mixed at once; a new one past this replaces the oldest.
    static constexpr std::size_t MaxVoices = 16;
    /// Loops that play at once at most.
    static constexpr std::size_t MaxLoops = 4;

    /// Starts the clip; it must outlive its playing.
    void Start(const SoundClip& clip, float pitch = 1.0f);
    /// Loops the clip at volume (0..1), or sets the volume of its loop; false when MaxLoops already play.
    /// The clip must outlive its loop.
    bool SetLoop(const SoundClip& clip, SoundChannel channel, float volume);
    /// Ends the clip's loop; nothing when it does not loop.
    void StopLoop(const SoundClip& clip);
    /// Fills out with the next samples of every voice (silence where none plays).
    void Mix(std::span<std::int16_t> out);
    /// Sounds mixing now.
    int PlayingCount() const { return static_cast<int>(count_); }
    /// Loops playing now.
    int LoopCount() const { return static_cast<int>(loopCount_); }
    /// Share of every sample that reaches the output, 0..1.
    void SetGain(float gain);
    /// Shares of the effects (the sounds started and the effect loops) and of the music loops, 0..1.
    void SetChannelGains(float effects, float music);

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        double position = 0;
        float step = 1;
    };
    struct Loop {
        const SoundClip* clip = nullptr;
        std::size_t position = 0;
        SoundChannel channel = SoundChannel::Effects;
        float volume = 0;
    };

    std::array<Voice, MaxVoices> voices_{};
    std::size_t count_ = 0;
    std::array<Loop, MaxLoops> loops_{};
    std::size_t loopCount_ = 0;
    float gain_ = 0.8f;
    float effects_ = 1.0f;
    float music_ = 1.0f;
};

} // namespace Engine
