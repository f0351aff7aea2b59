// The crowd behind the level table's first-try win rate: seeded simulated players, each with a reaction
// time, a look-ahead and a drag-size error of their own, who play every level once from its start. The
// engine keeps its clock, scene and stored settings process-wide, so the crowd plays in worker processes
// forked from the table's own: each inherits the loaded scene list and keeps its progress in a folder of
// its own under the table's data directory, which it removes when done.
#pragma once

#include "game/AutoplayBot.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Crowd {

/// How the players differ: each value drawn uniformly between these ends.
inline constexpr float ReactionLow = 0.20f;
inline constexpr float ReactionHigh = 0.45f;
inline constexpr float LookAheadLow = 0.6f;
inline constexpr float LookAheadHigh = 1.5f;
inline constexpr float DragErrorMost = 0.20f;

/// `count` players from `seed`: the same seed draws the same crowd on every machine.
std::vector<AutoplayBot::Human> Draw(int count, std::uint32_t seed);

/// Wins of one level over the players who played it.
struct Tally {
    int players = 0;
    int wins = 0;
};

/// Every player plays each of the first `levels` templates once (a fresh scene each, from the level's own
/// counter), in at most `workers` processes. `dataDir` is the table's clean data directory; its stored
/// settings must be closed while this runs. Nothing, with a line on stderr, when a worker cannot start or
/// fails.
std::optional<std::vector<Tally>> Play(int levels, const std::vector<AutoplayBot::Human>& players,
                                       int frameLimit, const std::filesystem::path& dataDir, int workers);

} // namespace Crowd
