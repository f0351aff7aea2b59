/*
 * Walks the chunks of a WAV file held in memory and hands the data chunk to one of two decoders,
 * picked by the format tag. The format chunk must come before the data, and a fact chunk counts
 * only if it does too, because decoding starts and the walk ends at the first data chunk. Each
 * failure comes back as a string in the variant, so callers must check which alternative they
 * hold. Sizes are checked before the bytes are read, as the small readers check nothing
 * themselves.
 */
#include "platform/services/WaveDecoder.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace Engine {
namespace {

constexpr std::array<std::int16_t, 89> Steps = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a code's low three bits: small differences lower the step index by one, large ones
// raise it by up to 8.
constexpr std::array<std::int8_t, 8> IndexMoves = {-1, -1, -1, -1, 2, 4, 6, 8};

constexpr int PcmTag = 1;
constexpr int ImaAdpcmTag = 0x11;

// Reads `count` bytes (at most 4) as a little-endian number, highest byte first: 0x34 0x12 gives
// 0x1234. The caller makes sure the bytes exist.
std::uint32_t Read(std::span<const std::uint8_t> bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// The tag's array has five elements because of its terminating null; only the four letters are
// compared.
bool Is(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5])
{
    return std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

struct Format {
    int tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
    // 0 means the format chunk did not say, and the check against the block size is then skipped.
    int samplesPerBlock = 0;
};

/// One channel's decoder state: the prediction and the step index.
struct Channel {
    int predicted = 0;
    int index = 0;

    // Bits 4, 2 and 1 add the whole, half and quarter step to a base of an eighth, and bit 8 is
    // the sign. From prediction 0 and index 0 (step 7), code 7 gives 0 + 7 + 3 + 1 = 11 and moves
    // the index to 8.
    std::int16_t Next(unsigned code)
    {
        const int step = Steps[static_cast<std::size_t>(index)];
        int difference = step >> 3;
        if (code & 4) {
            difference += step;
        }
        if (code & 2) {
            difference += step >> 1;
        }
        if (code & 1) {
            difference += step >> 2;
        }
        // Without the clamp, a loud passage would wrap around in the 16-bit cast.
        predicted = std::clamp(predicted + ((code & 8) ? -difference : difference), -32768, 32767);
        index = std::clamp(index + IndexMoves[code & 7], 0, 88);
        return static_cast<std::int16_t>(predicted);
    }
};

std::variant<WaveSound, std::string> Pcm(const Format& format, std::span<const std::uint8_t> data)
{
    if (format.bits != 8 && format.bits != 16) {
        return std::to_string(format.bits) + "-bit PCM is not read here";
    }
    const std::size_t frame = static_cast<std::size_t>(format.channels * format.bits / 8);
    WaveSound sound{{}, format.sampleRate, format.channels};
    // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, so 4
    // samples.
    const std::size_t count = data.size() / frame * static_cast<std::size_t>(format.channels);
    sound.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512; 16-bit
        // ones are already signed.
        sound.samples[i] = format.bits == 8 ? static_cast<std::int16_t>((data[i] - 128) * 256)
                                            : static_cast<std::int16_t>(Read(data, 2 * i, 2));
    }
    return sound;
}

// A block: per channel the first sample and the step index (4 bytes), then per channel in turn four bytes
// of eight codes each, low nibble first.
std::variant<WaveSound, std::string> ImaAdpcm(const Format& format, std::span<const std::uint8_t> data,
                                              std::optional<std::uint32_t> frames)
{
    const auto channels = static_cast<std::size_t>(format.channels);
    const auto blockAlign = static_cast<std::size_t>(format.blockAlign);
    // A block must hold every channel's header and then whole groups of four bytes per channel.
    if (format.bits != 4 || blockAlign < 4 * channels || (blockAlign - 4 * channels) % (4 * channels) != 0) {
        return std::string("the IMA ADPCM block layout is not one this decoder knows");
    }
    // Two codes per byte plus the header's sample: a mono block of 256 bytes holds 252 * 2 + 1 =
    // 505 samples.
    const std::size_t perBlock = (blockAlign - 4 * channels) / channels * 2 + 1;
    if (format.samplesPerBlock != 0 && static_cast<std::size_t>(format.samplesPerBlock) != perBlock) {
        return std::string("the IMA ADPCM samples per block do not match the block size");
    }
    WaveSound sound{{}, format.sampleRate, format.channels};
    sound.samples.reserve((data.size() / blockAlign + 1) * perBlock * channels);
    std::vector<Channel> state(channels);
    // A last block cut short is still decoded if its headers are complete; a shorter tail is
    // ignored.
    for (std::size_t at = 0; at + 4 * channels <= data.size(); at += blockAlign) {
        const std::span<const std::uint8_t> block = data.subspan(at, std::min(blockAlign, data.size() - at));
        for (std::size_t c = 0; c < channels; ++c) {
            // The cast restores the sign (0xFFFF is -1). Each block's header replaces the state,
            // so no error carries over from the block before.
            state[c].predicted = static_cast<std::int16_t>(Read(block, 4 * c, 2));
            state[c].index = block[4 * c + 2];
            // Next looks up the step before it clamps the index, so a larger one would read past
            // the table.
            if (state[c].index > 88) {
                return "a block at byte " + std::to_string(at) + " has step index " +
                       std::to_string(state[c].index) + " (at most 88)";
            }
            sound.samples.push_back(static_cast<std::int16_t>(state[c].predicted));
        }
        // Whole groups only: each holds eight samples of every channel.
        const std::size_t groups = (block.size() - 4 * channels) / (4 * channels);
        std::array<std::int16_t, 8> decoded{};
        const std::size_t first = sound.samples.size();
        // Sized up front because each channel's eight samples are written to scattered,
        // interleaved places.
        sound.samples.resize(first + groups * 8 * channels);
        for (std::size_t g = 0; g < groups; ++g) {
            for (std::size_t c = 0; c < channels; ++c) {
                const std::size_t from = 4 * channels + (g * channels + c) * 4;
                for (std::size_t b = 0; b < 4; ++b) {
                    decoded[2 * b] = state[c].Next(block[from + b] & 0x0F);
                    decoded[2 * b + 1] = state[c].Next(block[from + b] >> 4);
                }
                for (std::size_t s = 0; s < 8; ++s) {
                    // In stereo, sample 2 of group 1 on the second channel lands at first + (8 +
                    // 2) * 2 + 1 = first + 21.
                    sound.samples[first + (g * 8 + s) * channels + c] = decoded[s];
                }
            }
        }
    }
    // The last block is padded: the fact chunk says how many samples the file holds.
    if (frames && *frames < sound.samples.size() / channels) {
        // The count only ever shortens the sound; one larger than what was decoded is ignored.
        sound.samples.resize(static_cast<std::size_t>(*frames) * channels);
    }
    return sound;
}

} // namespace

std::variant<WaveSound, std::string> DecodeWave(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !Is(bytes, 0, "RIFF") || !Is(bytes, 8, "WAVE")) {
        return std::string("not a WAV file");
    }
    std::optional<Format> format;
    std::optional<std::uint32_t> frames;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Read(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Subtracting from the file size, which the loop condition keeps at or above `body`,
        // cannot overflow as adding an untested size might.
        if (size > bytes.size() - body) {
            // A data chunk cut short still plays as far as it goes; any other is broken.
            if (!Is(bytes, at, "data")) {
                return "the chunk at byte " + std::to_string(at) + " runs past the end of the file";
            }
        }
        const std::span<const std::uint8_t> chunk =
            bytes.subspan(body, std::min<std::size_t>(size, bytes.size() - body));
        if (Is(bytes, at, "fmt ")) {
            if (chunk.size() < 16) {
                return std::string("the format chunk is too short");
            }
            Format read;
            read.tag = static_cast<int>(Read(chunk, 0, 2));
            read.channels = static_cast<int>(Read(chunk, 2, 2));
            // Capped at 1048576 so that the cast to int cannot turn negative; a higher rate is
            // lowered, not refused.
            read.sampleRate = static_cast<int>(std::min<std::uint32_t>(Read(chunk, 4, 4), 1 << 20));
            read.blockAlign = static_cast<int>(Read(chunk, 12, 2));
            read.bits = static_cast<int>(Read(chunk, 14, 2));
            // The samples per block are read only when the extension's own length, at byte 16,
            // covers them.
            if (chunk.size() >= 20 && Read(chunk, 16, 2) >= 2) {
                read.samplesPerBlock = static_cast<int>(Read(chunk, 18, 2));
            }
            // The decoders divide by values built from the channels and block size, so neither may
            // be zero.
            if (read.channels < 1 || read.channels > 8 || read.sampleRate < 1 || read.blockAlign < 1) {
                return std::string("the format chunk names no channels, rate or block size");
            }
            format = read;
        } else if (Is(bytes, at, "fact") && chunk.size() >= 4) {
            frames = Read(chunk, 0, 4);
        } else if (Is(bytes, at, "data")) {
            if (!format) {
                return std::string("the data comes before the format chunk");
            }
            if (format->tag == PcmTag) {
                return Pcm(*format, chunk);
            }
            if (format->tag == ImaAdpcmTag) {
                return ImaAdpcm(*format, chunk, frames);
            }
            return "format tag " + std::to_string(format->tag) + " is not read here";
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    // Reached only when no data chunk was found.
    return std::string(format ? "no data chunk" : "no format chunk");
}

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const std::int16_t, 89> ImaAdpcmSteps()
{
    return Steps;
}

std::span<const std::int8_t, 8> ImaAdpcmIndexMoves()
{
    return IndexMoves;
}

} // namespace Engine
