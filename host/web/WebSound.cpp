#include "host/web/WebSound.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Engine {
namespace {

// clang-format off
EM_JS(void, splitrail_sound_start, (const char* folderText), {
    const folder = UTF8ToString(folderText);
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
        let names = [];
        try {
            names = FS.readdir(folder).filter((n) => n !== "." && n !== "..");
        } catch (error) {
            console.error("Audio: the sounds folder '" + folder + "' cannot be read: " + error);
        }
        names.forEach((file) => {
            const dot = file.lastIndexOf(".");
            const name = dot > 0 ? file.slice(0, dot) : file;
            const bytes = FS.readFile(folder + "/" + file);
            context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
                .then((buffer) => {
                    state.buffers[name] = buffer;
                    state.decoded += 1;
                    state.startLoop(name);
                    report();
                })
                .catch((error) => console.error("Sound file '" + folder + "/" + file + "': " + error));
        });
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
        loop = state.loops[name] = { channel: channel, volume: volume, node: null, gain: null };
        state.startLoop(name);
        return;
    }
    loop.volume = volume;
    // A short glide: a volume that follows the game frame by frame should not click.
    if (loop.gain) loop.gain.gain.setTargetAtTime(volume, state.context.currentTime, 0.03);
});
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

// The names reach the page as C strings; a name longer than this is no sound of ours.
using NameText = std::array<char, 64>;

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
    splitrail_sound_start(folder.c_str());
}

void WebSound::Play(std::string_view name, float pitch)
{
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
