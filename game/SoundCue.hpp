// SoundCue: one sound effect to play by name, for scene events to call (a LevelEvents moment, a button).
// The name is that of a packaged sound ("GatePassed": "sounds/GatePassed.wav"); where the host plays no
// sound, nothing is heard.
#pragma once

#include "platform/core/Behaviour.hpp"

#include <string>

class SoundCue : public Engine::Behaviour {
public:
    std::string sound;

    template <class V> void Reflect(V& v)
    {
        v("sound", sound);
        v.Method("Play", &SoundCue::Play);
    }

    void Play();
};
