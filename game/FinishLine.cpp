/*
 * Registers the marker, which has no behaviour to define here.
 */
#include "game/FinishLine.hpp"

#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(FinishLine)
