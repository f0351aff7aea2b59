/*
 * Decodes a WAV file through SDL, converts it inside a work buffer to 16-bit mono at the requested
 * rate and copies the result into a clip. Each failure logs one line and returns an empty
 * optional, so a returned clip holds at least one sample.
 */
#include "host/desktop/SoundClip.hpp"

#include "platform/core/Log.hpp"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

namespace Engine {
namespace {

std::optional<SoundClip> Refuse(const std::filesystem::path& file, const std::string& why)
{
    Log::Error("Sound file '" + file.string() + "': " + why);
    return std::nullopt;
}

} // namespace

std::optional<SoundClip> LoadSoundClip(const std::filesystem::path& file, int sampleRate)
{
    SDL_AudioSpec loaded{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.c_str(), &loaded, &buffer, &length) == nullptr) {
        return Refuse(file, SDL_GetError());
    }
    // Frees SDL's buffer on every return from here on, refusals included.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);

    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, loaded.format, loaded.channels, loaded.freq, AUDIO_S16SYS, 1,
                          sampleRate) < 0) {
        return Refuse(file, std::string("cannot be converted: ") + SDL_GetError());
    }
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // mono need at least 2000 as 16-bit.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
    if (length > 0) {
        std::memcpy(work.data(), buffer, length);
    }
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
        return Refuse(file, std::string("cannot be converted: ") + SDL_GetError());
    }
    // Only a conversion sets len_cvt; otherwise the loaded length already counts the final bytes.
    const std::size_t bytes = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : length;
    SoundClip clip;
    clip.sampleRate = sampleRate;
    clip.samples.resize(bytes / sizeof(std::int16_t));
    if (clip.samples.empty()) {
        return Refuse(file, "holds no sound");
    }
    std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(std::int16_t));
    return clip;
}

} // namespace Engine
