// `splitrail validate FILE...`: each level file is loaded, checked for what the game relies on
// (LevelChecks.hpp), then played headless by the bot, steering and then not: it must win the first way and
// not the second. Every problem is one located line on stdout ("FILE: object 'a/b': field 'f': ..."); a
// file without any gets one line saying so, with the bot's time. Nothing touches the player's progress.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// 0 when no file has a problem, 1 otherwise (2 when there is no clean data directory to play in).
int ValidateLevels(const std::vector<std::string>& files, const std::filesystem::path& dataDir,
                   int frameLimit);
