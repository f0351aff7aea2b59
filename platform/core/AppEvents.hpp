/// @class Engine::AppEvents
/// AppEvents: what the host tells the game about the application as a whole: whether it has the player's
/// attention (the window has focus, the page's tab shows), and the back key (Esc, a phone's back). Game
/// code installs one back handler; the host asks it first and quits (where it can) only when there is none
/// or it answers false. Main thread only.
#pragma once

#include <functional>

namespace Engine {

class AppEvents {
public:
    /// Hosts call this as focus comes and goes; true at first.
    static void SetFocused(bool focused);
    /// Whether the application has the player's attention now.
    static bool Focused();
    /// How many times focus was lost so far, so that a reader sees a loss even if focus is back by then.
    static int FocusLosses();

    /// nullptr removes it.
    static void SetBackHandler(std::function<bool()> handler);
    /// The back key was pressed: true when the game took it (the host then does nothing more).
    static bool Back();
};

} // namespace Engine
