/*
 * Registers Image as a component; its behaviour is in headers.
 */
#include "platform/ui/Image.hpp"

#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(Engine::Image)
