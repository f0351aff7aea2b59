// Facts about the running application that game code may ask for: the frame rate it asks the host for,
// where its persistent data lives, and whether it runs inside the editor (tools and tests set that).
// The persistent data directory is XDG data home + "/splitrail" unless the command line (`--data-dir`)
// or a test sets another; it is created on first use. Safe to call from any thread.
#pragma once

#include <filesystem>

namespace Engine {

class Application {
public:
    /// The frame rate the host paces to; -1 lets the host choose.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// The directory for stored settings and save files; created (with its parents) on first use.
    static std::filesystem::path PersistentDataPath();
    /// Replaces the persistent data directory; an empty path returns to the XDG default.
    static void SetPersistentDataPath(std::filesystem::path directory);

    /// Whether the program runs inside the editor; always false in the game itself.
    static bool IsEditor();
    static void SetEditor(bool editor);
};

} // namespace Engine
