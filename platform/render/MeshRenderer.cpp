#include "platform/render/MeshRenderer.hpp"

#include "platform/scene/ComponentRegistry.hpp"

namespace Engine {

// Out of line so that every use of the class links this file, and with it the registration below.
MeshRenderer::~MeshRenderer() = default;

} // namespace Engine

SPLITRAIL_COMPONENT(Engine::MeshRenderer)
