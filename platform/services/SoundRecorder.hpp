/// @class Engine::SoundRecorder
/// SoundRecorder: a sound backend for tests. While it lives it is the installed backend and keeps the
/// name of every sound asked for, in order, with the frame it was asked in; on destruction it puts the
/// previous backend back.
#pragma once

#include "platform/services/Sound.hpp"

#include <mutex>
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
        /// Equal when every field is.
        bool operator==(const Played&) const = default;
    };

    SoundRecorder();
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    /// Keeps the sound.
    void Play(std::string_view name) override;
    /// The sounds kept, in order.
    std::vector<Played> Sounds() const;
    /// Only the names, in order.
    std::vector<std::string> Names() const;
    /// Forgets the sounds kept.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Played> played_;
    std::shared_ptr<SoundBackend> previous_;
};

} // namespace Engine
