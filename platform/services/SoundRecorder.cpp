/*
 * Notes sounds instead of playing them: Play appends under a mutex, and Sounds and Names return
 * copies taken under the same one.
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
    // Overlapping recorders must be destroyed in reverse order, so that this never reinstalls a
    // dead one.
    Sound::SetBackend(std::move(previous_));
}

void SoundRecorder::Play(std::string_view name)
{
    std::lock_guard lock(mutex_);
    // The name is copied because the view may point at text that is gone after the call.
    played_.push_back({std::string(name), Time::FrameCount()});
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
    played_.clear();
}

} // namespace Engine
