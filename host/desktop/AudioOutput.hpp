/// @class Engine::AudioOutput
/// AudioOutput: the sound backend of the desktop. It loads every "*.wav" of a folder (the assets'
/// "sounds/") once, by file name without extension, opens the default audio device for mono 16-bit samples
/// and mixes the sounds the game starts in the device's callback (SoundMixer). Play may come from any
/// thread; the callback runs on SDL's audio thread, and the device lock keeps the two apart. A name
/// without a file is reported once. Starts and stops SDL's audio subsystem itself.
#pragma once

#include "host/desktop/SoundClip.hpp"
#include "host/desktop/SoundMixer.hpp"
#include "platform/services/Sound.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace Engine {

class AudioOutput final : public SoundBackend {
public:
    /// Output rate of the device, in samples per second.
    static constexpr int SampleRate = 22050;

    /// The device with the folder's sounds loaded; nullptr, with one information line, when there is no
    /// audio device to open.
    static std::shared_ptr<AudioOutput> Open(const std::filesystem::path& soundsFolder);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Mixes the named sound effect in from now.
    void Play(std::string_view name) override;
    /// The names of the sounds loaded, in order.
    std::vector<std::string> Names() const;
    /// Sounds playing now.
    int PlayingCount() const;

private:
    AudioOutput() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    std::map<std::string, SoundClip, std::less<>> clips_;
    SoundMixer mixer_;
    mutable std::mutex reportedMutex_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace Engine
