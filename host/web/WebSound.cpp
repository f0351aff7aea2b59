/*
 * Plays effects and loops through Web Audio. Playback state lives on the script side, in the
 * object the constructor puts on Module; C++ keeps only the sorted list of wave files. The first
 * gesture creates the context and its two gains, then calls back into C++ with a rising file
 * index, one file per timer turn. Each decoded file returns to script as a buffer under its name,
 * and a loop already waiting for that name starts at that moment. Calls made before the
 * constructor has run find no state and do nothing.
 */
#include "host/web/WebSound.hpp"

#include <emscripten/emscripten.h>

#include "platform/core/Log.hpp"
#include "platform/services/WaveDecoder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace Engine {
namespace {

// clang-format off
EM_JS(void, splitrail_sound_start, (), {
    const state = {
        context: null, effects: null, music: null, buffers: {}, loops: {}, gains: [1, 1],
        started: 0, decoded: 0, unlocked: false
    };
    Module["splitrailSound"] = state;
    const report = () => {
        if (!window.splitrail) return;
        window.splitrail.sound = {
            state: state.context ? state.context.state : "none", started: state.started,
            decoded: state.decoded, loops: Object.keys(state.loops).filter((n) => state.loops[n].node).length,
            gains: state.gains.slice()
        };
    };
    state.report = report;
    state.startLoop = (name) => {
        const loop = state.loops[name];
        const buffer = state.buffers[name];
        if (!loop || loop.node || !buffer || !state.context) return;
        const gain = state.context.createGain();
        gain.gain.value = loop.volume;
        gain.connect(loop.channel === 1 ? state.music : state.effects);
        const node = state.context.createBufferSource();
        node.buffer = buffer;
        node.loop = true;
        node.connect(gain);
        node.start();
        loop.node = node;
        loop.gain = gain;
        state.started += 1;
        report();
    };
    const unlock = () => {
        if (state.unlocked) {
            // The listeners stay installed after the first gesture, so a later one can restart a
            // context that is suspended. A hidden page is left alone, because the visibility
            // listener suspended it on purpose.
            if (state.context && state.context.state === "suspended" && !document.hidden) state.context.resume();
            return;
        }
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        state.unlocked = true;
        const context = new Context();
        state.context = context;
        state.effects = context.createGain();
        state.music = context.createGain();
        state.effects.gain.value = state.gains[0];
        state.music.gain.value = state.gains[1];
        state.effects.connect(context.destination);
        state.music.connect(context.destination);
        context.onstatechange = report;
        if (context.state === "suspended") context.resume();
        // The files are decoded by the engine's own wave decoder (the browsers' decoders do not all read
        // ADPCM), one a turn of the event loop so that the tap's frame does not wait for all of them.
        const decodeFrom = (index) => {
            if (Module["_splitrail_sound_decode"](index)) setTimeout(() => decodeFrom(index + 1), 0);
        };
        decodeFrom(0);
        report();
    };
    ["pointerdown", "touchend", "keydown", "mousedown"].forEach((type) => {
        window.addEventListener(type, unlock, { capture: true });
    });
    document.addEventListener("visibilitychange", () => {
        if (!state.context) return;
        if (document.hidden) state.context.suspend(); else state.context.resume();
    });
    report();
});
EM_JS(void, splitrail_sound_buffer, (const char* nameText, const std::int16_t* samples, int frames, int rate,
                                     int channels), {
    const state = Module["splitrailSound"];
    if (!state || !state.context) return;
    const name = UTF8ToString(nameText);
    let buffer;
    try {
        buffer = state.context.createBuffer(channels, frames, rate);
    } catch (error) {
        // Web Audio takes rates from 8000 (or 3000) to 96000 a second and up to 32 channels.
        console.error("Sound '" + name + "': this browser plays no " + rate + " Hz sound of " + channels +
                      " channels (" + error + ")");
        // The name gets no buffer, so effects of that name are dropped and a loop of that name
        // keeps waiting. Decoding still goes on to the next file.
        return;
    }
    const first = samples >> 1;
    for (let c = 0; c < channels; ++c) {
        const data = buffer.getChannelData(c);
        // Samples are interleaved: in stereo, frame 3 of channel 1 is at offset 3 * 2 + 1 = 7 from
        // the first. Dividing by 32768 maps -32768 to -1 and 32767 to just under 1.
        for (let i = 0; i < frames; ++i) data[i] = HEAP16[first + i * channels + c] / 32768;
    }
    state.buffers[name] = buffer;
    state.decoded += 1;
    state.startLoop(name);
    state.report();
});
// An effect is dropped, not queued, while its buffer is missing or the context is not running. A
// source node can be started only once, so each call makes its own, and plays of one sound may
// overlap. Pitch scales the playback rate: 2 sounds an octave higher and lasts half as long.
EM_JS(void, splitrail_sound_play, (const char* nameText, float pitch), {
    const state = Module["splitrailSound"];
    const buffer = state && state.buffers[UTF8ToString(nameText)];
    if (!buffer || state.context.state !== "running") return;
    const node = state.context.createBufferSource();
    node.buffer = buffer;
    node.playbackRate.value = pitch;
    node.connect(state.effects);
    node.start();
    state.started += 1;
    state.report();
});
EM_JS(void, splitrail_sound_loop, (const char* nameText, int channel, float volume), {
    const state = Module["splitrailSound"];
    if (!state) return;
    const name = UTF8ToString(nameText);
    let loop = state.loops[name];
    if (!loop) {
        // The entry is stored before the start is tried. If the buffer is not there yet, startLoop
        // returns early and splitrail_sound_buffer calls it again later. The channel is fixed
        // here; later calls for the same name change only the volume.
        loop = state.loops[name] = { channel: channel, volume: volume, node: null, gain: null };
        state.startLoop(name);
        return;
    }
    loop.volume = volume;
    // A short glide: a volume that follows the game frame by frame should not click.
    if (loop.gain) loop.gain.gain.setTargetAtTime(volume, state.context.currentTime, 0.03);
});
// The entry is removed even when nothing plays yet, so a loop stopped before its sound is decoded
// does not start afterwards. A new SetLoop begins the sound from its start.
EM_JS(void, splitrail_sound_stop_loop, (const char* nameText), {
    const state = Module["splitrailSound"];
    const name = UTF8ToString(nameText);
    const loop = state && state.loops[name];
    if (!loop) return;
    if (loop.node) {
        loop.node.stop();
        loop.node.disconnect();
        loop.gain.disconnect();
    }
    delete state.loops[name];
    state.report();
});
// The gains are also kept in the state, since the gain nodes exist only after the first gesture,
// which then reads them from there.
EM_JS(void, splitrail_sound_gains, (float effects, float music), {
    const state = Module["splitrailSound"];
    if (!state) return;
    state.gains = [effects, music];
    if (state.effects) {
        state.effects.gain.value = effects;
        state.music.gain.value = music;
    }
    state.report();
});
// clang-format on

// The sound files of the folder the backend was made with, decoded one by one once the page may play.
std::vector<std::filesystem::path>& SoundFiles()
{
    // Shared between the constructor and splitrail_sound_decode, a plain C function with no
    // WebSound to ask. The script walks it by index, so its order must not change while decoding
    // runs.
    static std::vector<std::filesystem::path> files;
    return files;
}

// The names reach the page as C strings; a name longer than this is no sound of ours.
using NameText = std::array<char, 64>;

// Keeps at most 63 bytes; the zeroed array supplies the terminator. File names and requested names
// are cut the same way, so they still match, but two names with the same first 63 bytes would
// share one sound.
NameText Terminated(std::string_view name)
{
    NameText text{};
    const std::size_t length = std::min(name.size(), text.size() - 1);
    std::memcpy(text.data(), name.data(), length);
    return text;
}

} // namespace

WebSound::WebSound(const std::string& folder)
{
    std::vector<std::filesystem::path>& files = SoundFiles();
    files.clear();
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty range, so the list
    // stays empty and the error is logged below. The extension must match exactly, in lower case.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".wav") {
            files.push_back(entry.path());
        }
    }
    if (error) {
        Log::Error("Audio: the sounds folder '" + folder + "' cannot be read: " + error.message());
    }
    std::sort(files.begin(), files.end());
    splitrail_sound_start();
}

void WebSound::Play(std::string_view name, float pitch)
{
    // The temporary array lives until the end of this statement, and the script copies the text
    // during the call.
    splitrail_sound_play(Terminated(name).data(), pitch);
}

void WebSound::SetLoop(std::string_view name, SoundChannel channel, float volume)
{
    splitrail_sound_loop(Terminated(name).data(), channel == SoundChannel::Music ? 1 : 0, volume);
}

void WebSound::StopLoop(std::string_view name)
{
    splitrail_sound_stop_loop(Terminated(name).data());
}

void WebSound::SetGains(float effects, float music)
{
    splitrail_sound_gains(effects, music);
}

} // namespace Engine

/// Decodes the index-th sound file into the page's audio context; 0 once there is none left.
extern "C" EMSCRIPTEN_KEEPALIVE int splitrail_sound_decode(int index)
{
    using namespace Engine;
    const std::vector<std::filesystem::path>& files = SoundFiles();
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) {
        return 0;
    }
    const std::filesystem::path& file = files[static_cast<std::size_t>(index)];
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const std::variant<WaveSound, std::string> decoded = DecodeWave(bytes);
    if (const auto* sound = std::get_if<WaveSound>(&decoded); sound && !sound->samples.empty()) {
        // The sample count covers all channels: 88200 samples in 2 channels make 44100 frames.
        const auto frames =
            static_cast<int>(sound->samples.size() / static_cast<std::size_t>(sound->channels));
        // The stem is the name the game plays by: "click.wav" becomes "click". The script copies
        // the samples before returning, so the decoded data may go when this function ends.
        splitrail_sound_buffer(Terminated(file.stem().string()).data(), sound->samples.data(), frames,
                               sound->sampleRate, sound->channels);
    } else {
        // Reached both by a failed decode, where the variant holds the reason, and by a sound
        // without samples, where it holds no text to read.
        Log::Error("Sound file '" + file.string() +
                   "': " + (sound ? std::string("holds no sound") : std::get<std::string>(decoded)));
    }
    // A file that failed also answers 1, since 0 would end the script's walk and leave the files
    // after it undecoded.
    return 1;
}
