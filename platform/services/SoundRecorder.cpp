/*
 * Turns each sound request into data a test can read back. One-shot sounds are appended to a list
 * with their frame and pitch, while loops and gains keep only their latest values. Every method
 * that touches this data holds the one mutex, and the readers return copies, so a result stays as
 * it was when later calls arrive.
 */
#include "platform/services/SoundRecorder.hpp"

#include "platform/loop/Time.hpp"

namespace Engine {

SoundRecorder::SoundRecorder()
{
    // Installed without ownership: the recorder lives on the test's stack.
    previous_ = Sound::SetBackend(std::shared_ptr<SoundBackend>(this, [](SoundBackend*) {}));
}

SoundRecorder::~SoundRecorder()
{
    // Nested recorders must end in reverse order of creation, since each puts back the backend it
    // found.
    Sound::SetBackend(std::move(previous_));
}

void SoundRecorder::Play(std::string_view name, float pitch)
{
    std::lock_guard lock(mutex_);
    played_.push_back({std::string(name), Time::FrameCount(), pitch});
}

void SoundRecorder::SetLoop(std::string_view name, SoundChannel, float volume)
{
    std::lock_guard lock(mutex_);
    // A loop already running gets the new volume in place, so each name is held once.
    if (const auto found = loops_.find(name); found != loops_.end()) {
        found->second = volume;
    } else {
        loops_.emplace(std::string(name), volume);
    }
}

void SoundRecorder::StopLoop(std::string_view name)
{
    std::lock_guard lock(mutex_);
    // Stopping a loop that is not running changes nothing.
    if (const auto found = loops_.find(name); found != loops_.end()) {
        loops_.erase(found);
    }
}

void SoundRecorder::SetGains(float effects, float music)
{
    std::lock_guard lock(mutex_);
    effectsGain_ = effects;
    musicGain_ = music;
}

std::optional<float> SoundRecorder::LoopVolume(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    const auto found = loops_.find(name);
    // No value means the loop is not running, which differs from one running at volume 0.
    return found == loops_.end() ? std::nullopt : std::optional<float>(found->second);
}

float SoundRecorder::EffectsGain() const
{
    std::lock_guard lock(mutex_);
    return effectsGain_;
}

float SoundRecorder::MusicGain() const
{
    std::lock_guard lock(mutex_);
    return musicGain_;
}

std::vector<SoundRecorder::Played> SoundRecorder::Sounds() const
{
    std::lock_guard lock(mutex_);
    return played_;
}

std::vector<std::string> SoundRecorder::Names() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(played_.size());
    for (const Played& played : played_) {
        names.push_back(played.name);
    }
    return names;
}

void SoundRecorder::Clear()
{
    std::lock_guard lock(mutex_);
    // Empties the one-shot list only; loops and gains stay.
    played_.clear();
}

} // namespace Engine
