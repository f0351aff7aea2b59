/// @class Engine::WebSound
/// WebSound: the game's sounds in a browser, through Web Audio. Browsers let a page make sound only after
/// a touch, a click or a key, so the audio context is made (or resumed) by the first of them; the "*.wav"
/// files of the packaged sounds folder are then decoded by the engine's wave decoder (WaveDecoder), one a
/// turn of the page's event loop, each under its name without extension. Effects asked for before that are
/// not heard; loops asked for before are remembered and start once their sound is decoded. Effects and music
/// each pass one gain; a hidden tab suspends the context and a shown one resumes it. What it has started is
/// counted on window.splitrail.sound, for the browser tests.
#pragma once

#include "platform/services/Sound.hpp"

#include <string>

namespace Engine {

class WebSound final : public SoundBackend {
public:
    /// Listens for the first gesture; the sounds come from `folder` of the page's file system.
    explicit WebSound(const std::string& folder);

    void Play(std::string_view name, float pitch) override;
    void SetLoop(std::string_view name, SoundChannel channel, float volume) override;
    void StopLoop(std::string_view name) override;
    void SetGains(float effects, float music) override;
};

} // namespace Engine
