/*
 * Loads the clips, opens the device and passes the game's requests to the mixer, which the
 * device's callback drains. Open fills clips_ before the device runs and nothing changes it
 * afterwards, so look-ups need no lock and the mixer can be handed references into the map. The
 * mixer is shared with the audio thread, so each call into it from the game's side holds the
 * device lock.
 */
#include "host/desktop/AudioOutput.hpp"

#include "platform/core/Log.hpp"

#include <SDL.h>

#include <span>
#include <system_error>

namespace Engine {

std::shared_ptr<AudioOutput> AudioOutput::Open(const std::filesystem::path& soundsFolder)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no sound driver, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    // Created only once the subsystem has started, so the destructor's quit matches exactly one
    // start on every way out. The private constructor rules out make_shared.
    std::shared_ptr<AudioOutput> output(new AudioOutput());
    std::error_code error;
    // With an error code a missing folder does not throw: the loop runs zero times, the error is
    // logged below, and the device still opens, without clips.
    for (const auto& entry : std::filesystem::directory_iterator(soundsFolder, error)) {
        if (entry.path().extension() != ".wav" || !entry.is_regular_file(error)) {
            continue;
        }
        // A file that yields no clip is skipped; the others still load.
        if (std::optional<SoundClip> clip = LoadSoundClip(entry.path(), SampleRate)) {
            output->clips_.emplace(entry.path().stem().string(), std::move(*clip));
        }
    }
    if (error) {
        Log::Error("Audio: the sounds folder '" + soundsFolder.string() +
                   "' cannot be read: " + error.message());
    }

    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    // About 23 ms a callback: short enough that a sound follows its moment, long enough not to crackle.
    wanted.samples = 512;
    wanted.callback = &AudioOutput::Callback;
    // The callback gets a bare pointer, which does not keep the object alive; the destructor must
    // therefore close the device before the members go.
    wanted.userdata = output.get();
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer's format is fixed.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (output->device_ == 0) {
        Log::Info(std::string("Audio: no audio device, playing silently: ") + SDL_GetError());
        // The destructor stops the subsystem the start above began.
        return nullptr;
    }
    // SDL opens a device paused; it is started last, when the clips and the device id are in
    // place.
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

AudioOutput::~AudioOutput()
{
    // Closing waits for a running callback, so no voice reads a clip after this.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    // Comes after the device is closed, and balances the start in Open.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Callback(void* self, std::uint8_t* stream, int bytes)
{
    auto& output = *static_cast<AudioOutput*>(self);
    // SDL gives the length in bytes: 1024 bytes are 512 mono samples of 16 bits.
    output.mixer_.Mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                              static_cast<std::size_t>(bytes) / sizeof(std::int16_t)));
}

const SoundClip* AudioOutput::Find(std::string_view name)
{
    const auto found = clips_.find(name);
    if (found != clips_.end()) {
        return &found->second;
    }
    // Guards only reported_, since missing names may be asked for from several threads at once;
    // insert tells whether this is the first time, so a name is logged once.
    std::lock_guard lock(reportedMutex_);
    if (reported_.insert(std::string(name)).second) {
        Log::Error("Audio: no sound '" + std::string(name) + "' (sounds/" + std::string(name) + ".wav)");
    }
    return nullptr;
}

void AudioOutput::Play(std::string_view name, float pitch)
{
    if (const SoundClip* clip = Find(name)) {
        // The look-up is done before the lock is taken, so logging a missing name does not hold up
        // the callback.
        SDL_LockAudioDevice(device_);
        mixer_.Start(*clip, pitch);
        SDL_UnlockAudioDevice(device_);
    }
}

void AudioOutput::SetLoop(std::string_view name, SoundChannel channel, float volume)
{
    if (const SoundClip* clip = Find(name)) {
        SDL_LockAudioDevice(device_);
        mixer_.SetLoop(*clip, channel, volume);
        SDL_UnlockAudioDevice(device_);
    }
}

void AudioOutput::StopLoop(std::string_view name)
{
    if (const SoundClip* clip = Find(name)) {
        SDL_LockAudioDevice(device_);
        mixer_.StopLoop(*clip);
        SDL_UnlockAudioDevice(device_);
    }
}

void AudioOutput::SetGains(float effects, float music)
{
    SDL_LockAudioDevice(device_);
    mixer_.SetChannelGains(effects, music);
    SDL_UnlockAudioDevice(device_);
}

// The map keeps its keys sorted, which gives the order of the names.
std::vector<std::string> AudioOutput::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) {
        names.push_back(name);
    }
    return names;
}

int AudioOutput::PlayingCount() const
{
    // Mix may be changing the voices on the audio thread, so even a count is read under the lock.
    SDL_LockAudioDevice(device_);
    const int count = mixer_.PlayingCount();
    SDL_UnlockAudioDevice(device_);
    return count;
}

int AudioOutput::LoopCount() const
{
    SDL_LockAudioDevice(device_);
    const int count = mixer_.LoopCount();
    SDL_UnlockAudioDevice(device_);
    return count;
}

} // namespace Engine
