// A program of a user of the installed package who links the game's layer and has a Player class of
// its own: the two classes share a name, so the registry must say so in one line at start.
#include "platform/core/Behaviour.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cstdio>

class Player : public Engine::Behaviour {
public:
    int lives = 3;
    template <class V> void Reflect(V& v) { v("lives", lives); }
};

SPLITRAIL_COMPONENT(Player)

int main()
{
    std::printf("registered Player: %s\n", Engine::ComponentRegistry::Find("Player")->origin.c_str());
    return 0;
}
