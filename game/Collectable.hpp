// Collectable: a marker that level templates may place on pick-ups. Nothing in the game looks for it.
#pragma once

#include "platform/core/Behaviour.hpp"

class Collectable : public Engine::Behaviour {
public:
    template <class V> void Reflect(V&) {}
};
