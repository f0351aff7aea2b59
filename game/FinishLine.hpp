// FinishLine: the marker of a level's end. No fields, no steps: GameManager looks it up on its first frame.
#pragma once

#include "platform/core/Behaviour.hpp"

class FinishLine final : public Engine::Behaviour {
public:
    template <class V> void Reflect(V&) {}
};
