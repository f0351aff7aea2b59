/// @class Engine::Sound
/// Sound: the sounds game code asks for, by name ("GatePassed" plays the packaged "sounds/GatePassed.*"),
/// as one static service: effects played once (at a pitch), and named loops (the rail slide, the music)
/// whose volume the game follows. Effects and music have a volume each, and mute silences both; the service
/// keeps them and hands the backend the gains that result, so a backend installed later starts with them.
/// A host that can play sound installs a backend (desktop: its audio device; the page: Web Audio); without
/// one, as in headless runs, nothing plays. A backend that fails is reported on the log and never stops the
/// game. Safe to call from any thread.
#pragma once

#include <memory>
#include <string_view>

namespace Engine {

/// Which volume a loop follows.
enum class SoundChannel { Effects, Music };

/// What a host implements to play sounds.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    /// Starts the sound once, over whatever already plays; pitch 2 plays it an octave up (twice as fast).
    virtual void Play(std::string_view name, float pitch) = 0;
    /// Starts `name` looping on `channel` at `volume` (0..1), or sets the volume of that loop if it plays.
    virtual void SetLoop(std::string_view name, SoundChannel channel, float volume) = 0;
    /// Stops the loop `name`; nothing when it does not play.
    virtual void StopLoop(std::string_view name) = 0;
    /// The share of every effect and of the music that reaches the speakers, 0..1 (mute is 0 for both).
    virtual void SetGains(float effects, float music) = 0;
};

/// The sound service game code calls.
class Sound {
public:
    /// Starts the sound once, over whatever already plays.
    static void Play(std::string_view name, float pitch = 1.0f);
    /// Starts the loop, or sets its volume (0..1) if it already plays.
    static void SetLoop(std::string_view name, SoundChannel channel, float volume);
    /// Stops the loop; nothing when it does not play.
    static void StopLoop(std::string_view name);

    /// The volume of a channel, 0..1 (1 at first).
    static void SetVolume(SoundChannel channel, float volume);
    /// The volume set for the channel.
    static float Volume(SoundChannel channel);
    /// Mute silences effects and music alike, whatever their volumes.
    static void SetMuted(bool muted);
    /// Whether mute is on.
    static bool Muted();

    /// Installs the backend (nullptr: none), with the current gains; returns the one it replaces.
    static std::shared_ptr<SoundBackend> SetBackend(std::shared_ptr<SoundBackend> backend);
    /// The installed backend.
    /// The installed backend.
    static std::shared_ptr<SoundBackend> Backend();
};

} // namespace Engine
