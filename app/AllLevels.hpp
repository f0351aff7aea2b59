// `--levels all`: the bot plays every level template once, in order, from a clean start, and prints one
// table row per level. The clean start is the given data directory, emptied of stored settings, or
// without one a scratch directory under the system's temporary directory, removed when the run ends.
// The last column is the level's difficulty figure: the shortest look-ahead (seconds, in steps of 0.05)
// with which a bot that reacts in 0.25 s still wins, from fresh runs of the level; "-" when 3 s lose.
// Then the leg positions the level asks for per second of the bot's run, and the share of `crowd` seeded
// simulated players (Crowd) who win the level at their first try.
#pragma once

#include <filesystem>

/// 0 when every level was won; 1 after a loss, or with one line on stderr when nothing could be played.
int PlayAllLevels(const std::filesystem::path& dataDir, int frameLimit, int crowd);
