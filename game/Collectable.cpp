/*
 * Registers the marker component; it has no behaviour to define here.
 */
#include "game/Collectable.hpp"

#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(Collectable)
