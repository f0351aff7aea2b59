/// @struct Engine::WaveSound
/// WaveDecoder: the samples of a WAV file held in memory, for the hosts that play the game's sounds. It
/// reads 8- and 16-bit PCM and 4-bit IMA ADPCM (format tag 0x11: a quarter of the bytes of 16-bit PCM,
/// which is how the game's sounds ship), any number of channels, and answers with 16-bit samples,
/// channels interleaved. It reads only what the file says it holds and refuses, with a reason, anything
/// short, inconsistent or of another format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

struct WaveSound {
    /// 16-bit samples, channels interleaved.
    std::vector<std::int16_t> samples;
    /// Samples per second of each channel.
    int sampleRate = 0;
    /// Channels (1 is mono).
    int channels = 0;
};

/// The sound in `bytes` (a whole WAV file), or why it cannot be read ("not a WAV file", "format tag 3 is
/// not read here", ...).
std::variant<WaveSound, std::string> DecodeWave(std::span<const std::uint8_t> bytes);

/// The step sizes of IMA ADPCM, by step index 0..88: what an encoder must predict with to be decoded here.
std::span<const std::int16_t, 89> ImaAdpcmSteps();

/// How each 4-bit code moves the step index (the code's sign bit aside).
std::span<const std::int8_t, 8> ImaAdpcmIndexMoves();

} // namespace Engine
