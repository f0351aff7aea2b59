/*
 * Turns a sound file into mono 16-bit samples at the sample rate the caller asks for. The bytes go
 * through DecodeWave first and, if it declines them, through SDL's own WAV reader; either result
 * then passes through one SDL conversion into the clip. A failure at any step logs the file with a
 * reason and yields nullopt, so a returned clip holds at least one sample.
 */
#include "host/desktop/SoundClip.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/WaveDecoder.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>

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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Refuse(file, "cannot be opened");
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::variant<WaveSound, std::string> decoded = DecodeWave(bytes);
    // Formats the decoder leaves alone (floating point, a-law, ...) may still be ones SDL reads.
    Uint8* sdlBuffer = nullptr;
    SDL_AudioSpec loaded{};
    Uint32 length = 0;
    const Uint8* source = nullptr;
    if (auto* sound = std::get_if<WaveSound>(&decoded)) {
        loaded.format = AUDIO_S16SYS;
        loaded.channels = static_cast<Uint8>(sound->channels);
        loaded.freq = sound->sampleRate;
        source = reinterpret_cast<const Uint8*>(sound->samples.data());
        length = static_cast<Uint32>(sound->samples.size() * sizeof(std::int16_t));
    } else if (SDL_LoadWAV(file.c_str(), &loaded, &sdlBuffer, &length) != nullptr) {
        source = sdlBuffer;
    } else {
        // Both readers failed; the reason logged is DecodeWave's, not SDL's.
        return Refuse(file, std::get<std::string>(decoded));
    }
    // Frees SDL's buffer on every later return; after DecodeWave the pointer is null and the
    // deleter is not run. `source` points into this buffer or into `decoded`, so both must outlive
    // the copy below.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(sdlBuffer, &SDL_FreeWAV);

    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, loaded.format, loaded.channels, loaded.freq, AUDIO_S16SYS, 1,
                          sampleRate) < 0) {
        return Refuse(file, std::string("cannot be converted: ") + SDL_GetError());
    }
    // SDL converts in place, and intermediate steps can outgrow the input, so the buffer needs
    // len_mult times its length.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
    if (length > 0) {
        std::memcpy(work.data(), source, length);
    }
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
        return Refuse(file, std::string("cannot be converted: ") + SDL_GetError());
    }
    // len_cvt is set only by a conversion that ran. For example, 4000 bytes of 16-bit stereo at an
    // unchanged rate become 2000 bytes, or 1000 mono samples.
    const std::size_t converted = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : length;
    SoundClip clip;
    clip.sampleRate = sampleRate;
    clip.samples.resize(converted / sizeof(std::int16_t));
    if (clip.samples.empty()) {
        return Refuse(file, "holds no sound");
    }
    std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(std::int16_t));
    return clip;
}

} // namespace Engine
