/// @class Engine::Application
/// Facts about the running application that game code may ask for: its name, the frame rate it asks the
/// host for, where its persistent data lives, whether it runs inside the editor (tools and tests set
/// that), and whether its frames are ever drawn.
/// The name is the executable's file name unless the program sets one; the persistent data directory is
/// XDG data home + "/" + the name unless the program (a `--data-dir` option, a test) sets another; it is
/// created on first use. Safe to call from any thread.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class Application {
public:
    /// The application's name: what SetName gave, else the executable's file name. It names the default
    /// persistent data directory and the window's default title.
    static std::string Name();
    /// Names the application (a default data directory not chosen yet follows the new name).
    static void SetName(std::string name);

    /// The frame rate the host paces to; -1 lets the host choose.
    static int TargetFrameRate();
    /// Asks the host for this many frames per second (-1: as fast as the host goes).
    static void SetTargetFrameRate(int framesPerSecond);

    /// The directory for stored settings and save files; created (with its parents) on first use.
    static std::filesystem::path PersistentDataPath();
    /// Replaces the persistent data directory; an empty path returns to the default (XDG data home + name).
    static void SetPersistentDataPath(std::filesystem::path directory);

    /// Whether the program runs inside the editor; always false in the game itself.
    static bool IsEditor();
    /// Marks the program as running inside an editor (developer tools show).
    static void SetEditor(bool editor);

    /// Whether frames may be drawn; true unless the process says it never draws (a run that only plays
    /// and reports). Then what only dresses the scene for the eye may leave its work undone, as long as
    /// nothing a collider touches moves or changes for it.
    static bool DrawsFrames();
    /// Tells components whether frames are drawn (false in a headless run).
    static void SetDrawsFrames(bool drawn);
};

} // namespace Engine
