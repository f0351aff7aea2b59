/// @struct Engine::SoundClip
/// SoundClip: one sound effect in memory, as the desktop's mixer plays it: 16-bit signed mono samples at
/// the mixer's rate. Loading reads a WAV file with the engine's wave decoder (the game's sounds are IMA
/// ADPCM), or with SDL for a format the decoder does not read, and converts it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Engine {

struct SoundClip {
    /// Mono samples.
    std::vector<std::int16_t> samples;
    /// Samples per second.
    int sampleRate = 0;

    /// Length in seconds.
    float Seconds() const
    {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
    }
};

/// The file as mono samples at sampleRate; nothing, with one error line naming the file, when it is not
/// a WAV file the decoder or SDL can read.
std::optional<SoundClip> LoadSoundClip(const std::filesystem::path& file, int sampleRate);

} // namespace Engine
