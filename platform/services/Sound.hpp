/// @class Engine::Sound
/// Sound: the short sound effects game code asks for, by name ("GatePassed" plays the packaged
/// "sounds/GatePassed.wav"), as one static service. A host that can play sound installs a backend
/// (desktop: its audio device); without one, as in headless and muted runs, nothing plays. A backend that
/// fails is reported on the log and never stops the game. Safe to call from any thread.
#pragma once

#include <memory>
#include <string_view>

namespace Engine {

/// What a host implements to play sounds.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    /// Plays the named sound effect.
    virtual void Play(std::string_view name) = 0;
};

class Sound {
public:
    /// Starts the sound once, over whatever already plays.
    static void Play(std::string_view name);

    /// Installs the backend (nullptr: none); returns the one it replaces.
    static std::shared_ptr<SoundBackend> SetBackend(std::shared_ptr<SoundBackend> backend);
    /// The installed backend.
    static std::shared_ptr<SoundBackend> Backend();
};

} // namespace Engine
