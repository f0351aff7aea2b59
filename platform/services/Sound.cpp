/*
 * Forwards sounds and loops to the installed backend and keeps the volumes and the mute switch
 * here, apart from any backend. A change of level is stored first and then sent as a pair of
 * gains, so it also holds while no backend is installed. Calls to the backend go through one guard
 * that turns exceptions into log lines.
 */
#include "platform/services/Sound.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ServiceSlot.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <utility>

namespace Engine {
namespace {

ServiceSlot<SoundBackend>& Slot()
{
    static ServiceSlot<SoundBackend> slot;
    return slot;
}

struct Levels {
    std::atomic<float> effects{1.0f};
    std::atomic<float> music{1.0f};
    std::atomic<bool> muted{false};
};

Levels& Current()
{
    static Levels levels;
    return levels;
}

// Runs one backend call, containing its failure as one line naming the sound.
template <class Call> void Guarded(std::string_view what, std::string_view failed, Call&& call)
{
    // Holding a copy keeps the backend alive for the whole call, even if it is replaced meanwhile.
    const std::shared_ptr<SoundBackend> backend = Sound::Backend();
    if (!backend) {
        return;
    }
    try {
        call(*backend);
    } catch (const std::exception& error) {
        Log::Error("Sound: '" + std::string(what) + "' " + std::string(failed) + ": " + error.what());
    }
}

// Muting sends zeros but leaves the stored volumes alone: with effects at 0.5, muting sends 0 and
// unmuting sends 0.5 again.
void SendGains(SoundBackend& backend)
{
    const Levels& levels = Current();
    const bool muted = levels.muted.load();
    backend.SetGains(muted ? 0.0f : levels.effects.load(), muted ? 0.0f : levels.music.load());
}

} // namespace

void Sound::Play(std::string_view name, float pitch)
{
    // Pitch is held between a quarter and four times: 8 becomes 4, and 0.1 becomes 0.25.
    Guarded(name, "failed to play",
            [&](SoundBackend& backend) { backend.Play(name, std::clamp(pitch, 0.25f, 4.0f)); });
}

void Sound::SetLoop(std::string_view name, SoundChannel channel, float volume)
{
    Guarded(name, "failed to loop",
            [&](SoundBackend& backend) { backend.SetLoop(name, channel, std::clamp(volume, 0.0f, 1.0f)); });
}

void Sound::StopLoop(std::string_view name)
{
    Guarded(name, "failed to stop", [&](SoundBackend& backend) { backend.StopLoop(name); });
}

void Sound::SetVolume(SoundChannel channel, float volume)
{
    (channel == SoundChannel::Music ? Current().music : Current().effects)
        .store(std::clamp(volume, 0.0f, 1.0f));
    Guarded("volume", "failed to change", SendGains);
}

// Gives the stored volume even while muted, not the gain last sent.
float Sound::Volume(SoundChannel channel)
{
    return (channel == SoundChannel::Music ? Current().music : Current().effects).load();
}

void Sound::SetMuted(bool muted)
{
    Current().muted.store(muted);
    Guarded("mute", "failed to change", SendGains);
}

bool Sound::Muted()
{
    return Current().muted.load();
}

std::shared_ptr<SoundBackend> Sound::SetBackend(std::shared_ptr<SoundBackend> backend)
{
    // Passed as a copy because backend is tested again below. The slot is filled before the gains
    // go out, since Guarded fetches the backend from it; a new backend thus starts with the
    // current levels.
    std::shared_ptr<SoundBackend> previous = Slot().Set(backend);
    if (backend) {
        Guarded("volume", "failed to change", SendGains);
    }
    return previous;
}

std::shared_ptr<SoundBackend> Sound::Backend()
{
    return Slot().Get();
}

} // namespace Engine
