// Makes the game's sounds: short synthesised tones and noise bursts under simple envelopes, two seamless
// loops (the rail slide and the music), written as mono WAV files of 4-bit IMA ADPCM under a folder
// (`splitrail_soundmaker assets/sounds`): a quarter of the bytes of 16-bit samples, which every visit to the
// page downloads, read back by the engine's own decoder. Nothing is recorded or downloaded; the noise comes
// from a fixed seed, so every run writes the same bytes (`--check` compares the files with a fresh run). Each
// line printed gives how far the decoded file stays from the 16-bit samples (signal to noise). Change a sound
// here and run the tool again rather than editing the files.
#include "platform/services/WaveDecoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int SampleRate = 22050;

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Square };

/// One voice: a wave gliding from one pitch to another, with a quick attack and an exponential decay
/// (`decay` is the share of loudness left after one second).
struct Tone {
    float fromHz;
    float toHz;
    float seconds;
    Wave wave = Wave::Sine;
    float volume = 0.5f;
    float decay = 0.05f;
};

float Shape(Wave wave, double phase)
{
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return static_cast<float>(std::sin(2 * std::numbers::pi * cycle));
    case Wave::Triangle:
        return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
    case Wave::Square:
        // Softened: a hard square is harsh on small speakers.
        return static_cast<float>(std::tanh(4 * std::sin(2 * std::numbers::pi * cycle)) * 0.7);
    }
    return 0;
}

float Envelope(float t, float seconds, float decay)
{
    constexpr float Attack = 0.005f;
    constexpr float Release = 0.02f;
    const float attack = std::min(t / Attack, 1.0f);
    const float release = std::clamp((seconds - t) / Release, 0.0f, 1.0f);
    return attack * release * std::pow(decay, t);
}

Samples Make(const Tone& tone)
{
    const int count = static_cast<int>(tone.seconds * SampleRate);
    Samples out(static_cast<std::size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        // An exponential glide sounds even to the ear.
        const float hz = tone.fromHz * std::pow(tone.toHz / tone.fromHz, t / tone.seconds);
        phase += hz / SampleRate;
        out[static_cast<std::size_t>(i)] =
            Shape(tone.wave, phase) * tone.volume * Envelope(t, tone.seconds, tone.decay);
    }
    return out;
}

/// Noise through a one-pole low-pass (`smoothing` 0..1: more is duller).
Samples Noise(float seconds, float volume, float decay, float smoothing, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> white(-1, 1);
    const int count = static_cast<int>(seconds * SampleRate);
    Samples out(static_cast<std::size_t>(count));
    float state = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        state = state * smoothing + white(random) * (1 - smoothing);
        out[static_cast<std::size_t>(i)] = state * volume * Envelope(t, seconds, decay);
    }
    return out;
}

/// Adds `part` into `into`, starting `at` seconds in, growing it as needed.
void Add(Samples& into, const Samples& part, float at = 0)
{
    const auto start = static_cast<std::size_t>(at * SampleRate);
    if (into.size() < start + part.size()) {
        into.resize(start + part.size(), 0.0f);
    }
    for (std::size_t i = 0; i < part.size(); ++i) {
        into[start + i] += part[i];
    }
}

// ---- the sounds ----------------------------------------------------------------------------------------

Samples Start()
{
    // Two quick rising blips: "go".
    Samples out;
    Add(out, Make({520, 700, 0.08f, Wave::Square, 0.35f, 0.2f}));
    Add(out, Make({780, 1040, 0.14f, Wave::Square, 0.35f, 0.05f}), 0.09f);
    return out;
}

Samples GatePassed()
{
    // A bright chime, a fifth over its root, gliding up a little.
    Samples out;
    Add(out, Make({880, 990, 0.32f, Wave::Sine, 0.45f, 0.004f}));
    Add(out, Make({1320, 1480, 0.28f, Wave::Sine, 0.25f, 0.004f}), 0.02f);
    Add(out, Make({2640, 2960, 0.12f, Wave::Triangle, 0.08f, 0.001f}));
    return out;
}

Samples ThrownBack()
{
    // A dull thud and a falling "bwomp".
    Samples out;
    Add(out, Noise(0.12f, 0.7f, 0.0001f, 0.85f, 7));
    Add(out, Make({260, 90, 0.34f, Wave::Square, 0.45f, 0.02f}));
    return out;
}

Samples Win()
{
    // A rising major arpeggio, the last note held.
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    Samples out;
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const float at = 0.09f * static_cast<float>(i);
        Add(out, Make({notes[i], notes[i], last ? 0.5f : 0.16f, Wave::Triangle, 0.4f, last ? 0.05f : 0.01f}),
            at);
        Add(out, Make({notes[i] * 2, notes[i] * 2, last ? 0.4f : 0.12f, Wave::Sine, 0.12f, 0.01f}), at);
    }
    Add(out, Noise(0.35f, 0.05f, 0.01f, 0.2f, 11), 0.27f);
    return out;
}

Samples Loss()
{
    // Three falling notes, the last one sagging.
    Samples out;
    Add(out, Make({392, 392, 0.16f, Wave::Triangle, 0.45f, 0.05f}));
    Add(out, Make({330, 330, 0.16f, Wave::Triangle, 0.45f, 0.05f}), 0.17f);
    Add(out, Make({262, 200, 0.45f, Wave::Triangle, 0.45f, 0.1f}), 0.34f);
    return out;
}

Samples Whoosh()
{
    // Air past the ear: noise whose brightness and loudness swell and fall in a quarter of a second.
    constexpr float Seconds = 0.26f;
    std::mt19937 random(23);
    std::uniform_real_distribution<float> white(-1, 1);
    const int count = static_cast<int>(Seconds * SampleRate);
    Samples out(static_cast<std::size_t>(count));
    float low = 0;
    float lower = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        const float swell = static_cast<float>(std::sin(std::numbers::pi * t));
        // The smoothing opens toward the middle: the sound brightens as it passes.
        const float smoothing = 0.93f - 0.25f * swell;
        low = low * smoothing + white(random) * (1 - smoothing);
        lower = lower * 0.6f + low * 0.4f;
        out[static_cast<std::size_t>(i)] = (low - lower * 0.5f) * swell * swell;
    }
    return out;
}

/// Makes `out` loop without a click: its last `fade` seconds are blended into its start and cut off.
void CloseLoop(Samples& out, float fade)
{
    const auto overlap = std::min(static_cast<std::size_t>(fade * SampleRate), out.size() / 2);
    const std::size_t keep = out.size() - overlap;
    for (std::size_t i = 0; i < overlap; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(overlap);
        out[i] = out[i] * share + out[keep + i] * (1 - share);
    }
    out.resize(keep);
}

Samples RailSlide()
{
    // Metal sliding on metal: a grainy hiss over a low buzz and a faint high ring, one seamless second.
    constexpr float Seconds = 1.2f;
    const int count = static_cast<int>(Seconds * SampleRate);
    std::mt19937 random(31);
    std::uniform_real_distribution<float> white(-1, 1);
    Samples out(static_cast<std::size_t>(count));
    float hiss = 0;
    double buzz = 0;
    double ring = 0;
    for (int i = 0; i < count; ++i) {
        hiss = hiss * 0.55f + white(random) * 0.45f;
        buzz += 110.0 / SampleRate;
        ring += 2350.0 / SampleRate;
        const float t = static_cast<float>(i) / SampleRate;
        // A slow wobble in the grain, as of a rail's joints passing.
        const float wobble = 0.8f + 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * 5 * t));
        out[static_cast<std::size_t>(i)] =
            hiss * 0.5f * wobble + Shape(Wave::Triangle, buzz) * 0.12f + Shape(Wave::Sine, ring) * 0.05f;
    }
    CloseLoop(out, 0.2f);
    return out;
}

/// Adds `part` into the loop `into` (its length fixed), `at` seconds in; what passes its end wraps.
void AddWrapped(Samples& into, const Samples& part, float at)
{
    const auto start = static_cast<std::size_t>(at * SampleRate);
    for (std::size_t i = 0; i < part.size(); ++i) {
        into[(start + i) % into.size()] += part[i];
    }
}

Samples Music()
{
    // Four bars at 132 beats a minute over C, G, A minor and F: a plucked bass on the beats, a soft
    // arpeggio in eighths and a tick on the off-beats. Tails that pass the end wrap to the start.
    constexpr float Beat = 60.0f / 132.0f;
    constexpr int Bars = 4;
    Samples out(static_cast<std::size_t>(Bars * 4 * Beat * SampleRate), 0.0f);
    const auto note = [](int semitonesFromA4) {
        return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
    };
    // Root (from A4) and the chord's three tones of each bar.
    const int roots[Bars] = {-9, -2, 0, -4};
    const int chords[Bars][3] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};
    for (int bar = 0; bar < Bars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const float at = (static_cast<float>(bar * 4 + beat)) * Beat;
            const float bass = note(roots[bar] - 24);
            AddWrapped(out, Make({bass, bass, Beat * 0.9f, Wave::Triangle, 0.5f, 0.02f}), at);
            AddWrapped(out,
                       Noise(0.04f, 0.12f, 0.0001f, 0.1f, static_cast<std::uint32_t>(100 + bar * 4 + beat)),
                       at + Beat / 2);
            for (int half = 0; half < 2; ++half) {
                const int step = beat * 2 + half;
                const int tone = chords[bar][step % 3] + (step >= 4 ? 12 : 0);
                const float hz = note(tone);
                AddWrapped(out, Make({hz, hz, Beat * 0.45f, Wave::Square, 0.16f, 0.004f}),
                           at + static_cast<float>(half) * Beat / 2);
            }
        }
    }
    return out;
}

// ---- writing -------------------------------------------------------------------------------------------

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

/// 16-bit samples. Every sound is brought to the same loudness (root mean square), its peak held at
/// -1 dBFS, so that no effect drowns the others.
std::vector<std::int16_t> Pcm(const Samples& samples)
{
    constexpr float Loudness = 0.26f;
    constexpr float Peak = 0.89f;
    float peak = 0;
    double energy = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
        energy += static_cast<double>(s) * s;
    }
    const float rms =
        samples.empty() ? 0 : static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
    const float scale = peak > 0 ? std::min(Loudness / rms, Peak / peak) : 0;
    std::vector<std::int16_t> out;
    out.reserve(samples.size());
    for (float s : samples) {
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s * scale, -1.0f, 1.0f) * 32767)));
    }
    return out;
}

// ---- IMA ADPCM -----------------------------------------------------------------------------------------

// 512-byte blocks, as is usual for mono at this rate: 4 bytes of header and 1,016 codes, 1,017 samples.
constexpr std::size_t BlockBytes = 512;
constexpr std::size_t SamplesPerBlock = (BlockBytes - 4) * 2 + 1;

/// What the decoder holds between two codes; it is stepped here exactly as the decoder steps it.
struct AdpcmState {
    int predicted = 0;
    int index = 0;

    void Step(unsigned code)
    {
        const int step = Engine::ImaAdpcmSteps()[static_cast<std::size_t>(index)];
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
        predicted = std::clamp(predicted + ((code & 8) ? -difference : difference), -32768, 32767);
        index = std::clamp(index + Engine::ImaAdpcmIndexMoves()[code & 7], 0, 88);
    }
};

double Squared(int difference)
{
    return static_cast<double>(difference) * difference;
}

/// The code for the next sample: of all 16, the one whose error, with the best code after it, is least.
/// Looking one sample ahead keeps the step size from lagging behind a sudden attack.
unsigned NextCode(const AdpcmState& state, int sample, int following)
{
    unsigned best = 0;
    double bestError = 0;
    for (unsigned code = 0; code < 16; ++code) {
        AdpcmState first = state;
        first.Step(code);
        double nextError = -1;
        for (unsigned next = 0; next < 16; ++next) {
            AdpcmState second = first;
            second.Step(next);
            const double error = Squared(second.predicted - following);
            nextError = nextError < 0 ? error : std::min(nextError, error);
        }
        const double error = Squared(first.predicted - sample) + nextError;
        if (code == 0 || error < bestError) {
            best = code;
            bestError = error;
        }
    }
    return best;
}

/// RIFF WAVE, IMA ADPCM (format tag 0x11), one channel, with the fact chunk that holds the sample count.
std::string AdpcmWav(const std::vector<std::int16_t>& pcm)
{
    const std::size_t blocks = (pcm.size() + SamplesPerBlock - 1) / SamplesPerBlock;
    std::string data;
    AdpcmState state;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t first = block * SamplesPerBlock;
        // The header carries the first sample exactly and the step size reached so far.
        state.predicted = pcm[first];
        PutLittleEndian(data, static_cast<std::uint16_t>(pcm[first]), 2);
        PutLittleEndian(data, static_cast<std::uint32_t>(state.index), 2);
        const auto sampleAt = [&](std::size_t i) { return i < pcm.size() ? static_cast<int>(pcm[i]) : 0; };
        unsigned pending = 0;
        for (std::size_t i = 1; i < SamplesPerBlock; ++i) {
            const std::size_t at = first + i;
            const unsigned code = NextCode(state, sampleAt(at), sampleAt(at + 1));
            state.Step(code);
            if (i % 2 == 1) {
                pending = code;
            } else {
                data.push_back(static_cast<char>(pending | (code << 4)));
            }
        }
    }
    const auto dataBytes = static_cast<std::uint32_t>(data.size());
    std::string out = "RIFF";
    PutLittleEndian(out, 4 + 28 + 12 + 8 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 20, 4);
    PutLittleEndian(out, 0x11, 2); // IMA ADPCM
    PutLittleEndian(out, 1, 2);    // mono
    PutLittleEndian(out, SampleRate, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(SampleRate * BlockBytes / SamplesPerBlock), 4);
    PutLittleEndian(out, BlockBytes, 2);
    PutLittleEndian(out, 4, 2); // bits per sample
    PutLittleEndian(out, 2, 2); // two more bytes of format:
    PutLittleEndian(out, SamplesPerBlock, 2);
    out += "fact";
    PutLittleEndian(out, 4, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(pcm.size()), 4);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    return out + data;
}

/// How far the decoded file is from the samples it was made of, in dB (signal power over error power).
double SignalToNoise(const std::vector<std::int16_t>& pcm, const std::string& file)
{
    const auto decoded =
        Engine::DecodeWave(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    const auto* sound = std::get_if<Engine::WaveSound>(&decoded);
    if (sound == nullptr || sound->samples.size() != pcm.size()) {
        return -1;
    }
    double signal = 0;
    double noise = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        signal += Squared(pcm[i]);
        noise += Squared(pcm[i] - sound->samples[i]);
    }
    return noise > 0 ? 10 * std::log10(signal / noise) : 99;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: splitrail_soundmaker [--check] SOUNDS_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[check ? 2 : 1];
    std::error_code error;
    if (!check) {
        std::filesystem::create_directories(folder, error);
    }
    if (error) {
        std::fprintf(stderr, "splitrail_soundmaker: cannot make '%s': %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    const std::pair<const char*, Samples> sounds[] = {
        {"Start", Start()}, {"GatePassed", GatePassed()}, {"ThrownBack", ThrownBack()}, {"Win", Win()},
        {"Loss", Loss()},   {"Whoosh", Whoosh()},         {"RailSlide", RailSlide()},   {"Music", Music()},
    };
    int differing = 0;
    for (const auto& [name, samples] : sounds) {
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        const std::vector<std::int16_t> pcm = Pcm(samples);
        const std::string bytes = AdpcmWav(pcm);
        if (check) {
            std::ifstream in(file, std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (kept != bytes) {
                std::fprintf(stderr, "splitrail_soundmaker: '%s' is not what this tool makes: run it again\n",
                             file.c_str());
                ++differing;
            }
            continue;
        }
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        out.close();
        if (!out) {
            std::fprintf(stderr, "splitrail_soundmaker: cannot write '%s'\n", file.c_str());
            return 1;
        }
        std::printf("%s: %.2f s, %zu bytes, %.1f dB signal to noise\n", file.c_str(),
                    static_cast<double>(samples.size()) / SampleRate, bytes.size(),
                    SignalToNoise(pcm, bytes));
    }
    return differing == 0 ? 0 : 1;
}
