// Makes the game's sounds: short synthesised tones and noise bursts under simple envelopes, two seamless
// loops (the rail slide and the music), written as 16-bit mono WAV files under a folder
// (`splitrail_soundmaker assets/sounds`). Nothing is
// recorded or downloaded; the noise comes from a fixed seed, so every run writes the same bytes. Change a
// sound here and run the tool again rather than editing the files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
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

/// RIFF WAVE, PCM, 16 bits, one channel. Every sound is brought to the same loudness (root mean square),
/// its peak held at -1 dBFS, so that no effect drowns the others.
std::string Wav(const Samples& samples)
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
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 1, 2); // mono
    PutLittleEndian(out, SampleRate, 4);
    PutLittleEndian(out, SampleRate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (float s : samples) {
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s * scale, -1.0f, 1.0f) * 32767));
        PutLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splitrail_soundmaker SOUNDS_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "splitrail_soundmaker: cannot make '%s': %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    const std::pair<const char*, Samples> sounds[] = {
        {"Start", Start()}, {"GatePassed", GatePassed()}, {"ThrownBack", ThrownBack()}, {"Win", Win()},
        {"Loss", Loss()},   {"Whoosh", Whoosh()},         {"RailSlide", RailSlide()},   {"Music", Music()},
    };
    for (const auto& [name, samples] : sounds) {
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        std::ofstream out(file, std::ios::binary);
        out << Wav(samples);
        out.close();
        if (!out) {
            std::fprintf(stderr, "splitrail_soundmaker: cannot write '%s'\n", file.c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", file.c_str(), static_cast<double>(samples.size()) / SampleRate);
    }
    return 0;
}
