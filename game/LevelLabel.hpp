// LevelLabel: shows "Level N" for the level being played (LevelProgress's level number) on its label.
#pragma once

#include "platform/core/Behaviour.hpp"

class LevelLabel : public Engine::Behaviour {
public:
    template <class V> void Reflect(V&) {}

protected:
    void Start() override;
};
