/// @class IGUI
/// IGUI: one row of the value-watcher overlay (GUIDebugger), drawn in the immediate-mode GUI pass.
#pragma once

class IGUI {
public:
    virtual ~IGUI() = default;
    /// Draws this row now; called from the overlay's OnGUI while it is open.
    virtual void OnGUI() = 0;
};
