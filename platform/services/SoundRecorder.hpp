/// @class Engine::SoundRecorder
/// SoundRecorder: a sound backend for tests. While it lives it is the installed backend and keeps the
/// name of every sound asked for, in order, with the frame it was asked in and its pitch, the loops playing
/// now with their volumes, and the last gains; on destruction it puts the previous backend back.
#pragma once

#include "platform/services/Sound.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class SoundRecorder final : public SoundBackend {
public:
    /// One sound played.
    struct Played {
        /// The sound's name.
        std::string name;
        /// Time::FrameCount() when it was asked for.
        int frame;
        /// The pitch it was asked at.
        float pitch = 1.0f;
        /// Equal when every field is.
        bool operator==(const Played&) const = default;
    };

    SoundRecorder();
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    /// Keeps the sound.
    void Play(std::string_view name, float pitch) override;
    /// Keeps the loop's volume.
    void SetLoop(std::string_view name, SoundChannel channel, float volume) override;
    /// Forgets the loop.
    void StopLoop(std::string_view name) override;
    /// Keeps the gains.
    void SetGains(float effects, float music) override;
    /// The sounds kept, in order.
    std::vector<Played> Sounds() const;
    /// Only the names, in order.
    std::vector<std::string> Names() const;
    /// Forgets the sounds kept.
    /// Forgets the sounds kept.
    void Clear();
    /// The volume of the loop `name`; nothing when it does not play.
    std::optional<float> LoopVolume(std::string_view name) const;
    /// The last effects gain the service gave.
    float EffectsGain() const;
    /// The last music gain the service gave.
    float MusicGain() const;

private:
    mutable std::mutex mutex_;
    std::vector<Played> played_;
    std::map<std::string, float, std::less<>> loops_;
    float effectsGain_ = 1.0f;
    float musicGain_ = 1.0f;
    std::shared_ptr<SoundBackend> previous_;
};

} // namespace Engine
