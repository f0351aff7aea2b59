#include "kelvane/pooling/PoolableObject.hpp"

#include "platform/core/Log.hpp"

namespace Kelvane {

PoolableObject::PoolableObject(Engine::GameObject& owner) : sceneObject(&owner) {}

void PoolableObject::Init(std::string newPoolId)
{
    if (isInitialized) {
        Engine::Log::Error(
            "You are attempting to initialize a poolable object, but it's already initialized!!");
        return;
    }
    poolId = std::move(newPoolId);
    isInitialized = true;
}

} // namespace Kelvane
