/// @class DebugLayer
/// DebugLayer: the root of a scene's developer overlays (debug panel, frame-rate counter, value watcher).
/// Its children stay as the scene left them (hidden) unless the program was asked for its debug tools
/// (`--debug`) or runs in the editor; then it shows them on creation, and with `--debug=panel` it also
/// opens the debug panel below it. The request is process-wide and outlives scene loads.
#pragma once

#include "platform/core/Behaviour.hpp"

class DebugLayer : public Engine::Behaviour {
public:
    /// Hidden: children stay as the scene left them; Shown: they show; PanelOpen: they show and the debug
    /// panel opens.
    enum class Mode { Hidden, Shown, PanelOpen };

    /// No fields: the layer's state is process-wide.
    template <class V> void Reflect(V&) {}

    /// Sets the process-wide request (from `--debug` or `--debug=panel`) for every later layer.
    static void SetMode(Mode mode);
    /// The process-wide request.
    static Mode GetMode();
    /// Whether layers show their children: asked for, or inside the editor.
    static bool Shown();

protected:
    void Awake() override;
};
