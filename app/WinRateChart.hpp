// WinRateChart: the first-try win rate by level as a PNG: what the players did (observed, blue) against
// what the simulated crowd predicts (orange), 0 to 100 % up, levels across.
#pragma once

#include <filesystem>
#include <map>

/// Writes the chart; either series may be empty. False, after one error line naming the file, when the
/// picture cannot be written.
bool WriteWinRateChart(const std::filesystem::path& file, const std::map<int, double>& observed,
                       const std::map<int, double>& predicted);
