// DebugWatches: what a developer watches while playing with the debug tools on: the level number, the
// runner's progress along the curve (0 to 1), its speed and leg position, and the frame number, as rows
// of the value watcher; it also names the level on the debug panel and under the frame-rate counter. It
// sits in the scene's debug layer, so it only runs when that layer is shown.
#pragma once

#include "debug/DebugManager.hpp"
#include "debug/FPSCounter.hpp"
#include "debug/GUIDebugger.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"

#include <vector>

class DebugWatches : public Engine::Behaviour {
public:
    Engine::Ref<Kelvane::GUIDebugger> watcher;
    Engine::Ref<DebugManager> debugManager;
    Engine::Ref<FPSCounter> fpsCounter;

    template <class V> void Reflect(V& v)
    {
        v("watcher", watcher);
        v("debugManager", debugManager);
        v("fpsCounter", fpsCounter);
        v.Transient("rows", rows);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<int> rows;
};
