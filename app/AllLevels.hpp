// `--levels all`: the bot plays every level template once, in order, from a clean start, and prints one
// table row per level. The clean start is the given data directory, emptied of stored settings, or
// without one a scratch directory under the system's temporary directory, removed when the run ends.
#pragma once

#include <filesystem>

/// 0 when every level was won; 1 after a loss, or with one line on stderr when nothing could be played.
int PlayAllLevels(const std::filesystem::path& dataDir, int frameLimit);
