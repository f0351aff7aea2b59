/*
 * Hands the cue's name to the sound service unless it is empty.
 */
#include "game/SoundCue.hpp"

#include "platform/scene/ComponentRegistry.hpp"
#include "platform/services/Sound.hpp"

SPLITRAIL_COMPONENT(SoundCue)

void SoundCue::Play()
{
    if (!sound.empty()) {
        Engine::Sound::Play(sound);
    }
}
