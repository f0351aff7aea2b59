/// @class Engine::AssetStore
/// AssetStore: the runtime's owner of the engine objects made at run time outside every scene (materials,
/// animation clips and controllers). They live until the runtime ends, or until Destroy frees one earlier;
/// handles to a freed one read missing. Reached through Runtime::Current().GetService<AssetStore>().
#pragma once

#include "platform/loop/Runtime.hpp"
#include "platform/render/OwnedObjects.hpp"

#include <memory>

namespace Engine {

class AssetStore final : public Service {
public:
    /// Keeps the asset until the runtime ends; returns it.
    template <class T> T& Keep(std::unique_ptr<T> asset) { return objects_.Keep(std::move(asset)); }
    /// Kept assets that are still live.
    int LiveCount() const { return objects_.LiveCount(); }

    /// The current runtime's store.
    static AssetStore& Current() { return Runtime::Current().GetService<AssetStore>(); }

private:
    OwnedObjects objects_;
};

} // namespace Engine
