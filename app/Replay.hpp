// `--replay FILE`: a recorded run played again, from its recorded level, screen, frame length and seed,
// with its input fed in before the frames that routed it, on the headless host or in a window. A watching
// session keeps the score as for the recorded run; the replay prints each ended level's line, where the
// runner ends, and last the run's result line. The player's own progress is left alone.
#pragma once

#include <filesystem>
#include <string>

struct ReplayOptions {
    std::filesystem::path file;
    std::filesystem::path dataDir;
    /// A window (offscreen without `visible`) instead of the headless host.
    bool window = false;
    bool visible = false;
    /// A PNG of the last frame, in a window.
    std::string screenshot;
};

/// 0 when the replay ends as the recording did (result line and runner's place); 1 otherwise or when the
/// recording cannot be read, with a line on stderr saying which.
int ReplayRun(const ReplayOptions& options);
