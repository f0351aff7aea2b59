// LevelFunnel: what the delivered reports say of each level, per install in report order: how many start
// it, win it, lose it and try it again, the share of installs that win it at their first try, and the
// median time from a start to its finish. Header-only so the tests check the counting in process.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// One delivered report, as the database holds it.
struct DeliveredReport {
    std::string installId;
    std::uint64_t seq = 0;
    bool started = false;
    bool levelComplete = false;
    std::string level;
    std::optional<std::int64_t> timeMs;
};

struct LevelFunnelRow {
    std::string level;
    int starts = 0;
    int wins = 0;
    int losses = 0;
    /// Starts after an install's first start of the level.
    int retries = 0;
    /// Installs whose first start of the level has an end, and those of them that won it.
    int firstTries = 0;
    int firstTryWins = 0;
    std::optional<double> medianSeconds;

    double FirstTryWinRate() const { return firstTries == 0 ? 0.0 : double(firstTryWins) / firstTries; }
};

/// The rows by level, in the order of the level numbers (texts that are not numbers last, by text).
/// `reports` must be ordered by install, then by seq.
inline std::vector<LevelFunnelRow> LevelFunnel(const std::vector<DeliveredReport>& reports)
{
    struct Level {
        LevelFunnelRow row;
        std::vector<double> seconds;
    };
    std::map<std::string, Level> levels;
    std::map<std::string, bool> triedBefore; // by level, for the install being walked
    std::map<std::string, bool> firstOpen;   // by level: the install's first try awaits its end
    std::optional<DeliveredReport> openStart;
    std::string install;
    for (const DeliveredReport& report : reports) {
        if (report.installId != install) {
            install = report.installId;
            triedBefore.clear();
            firstOpen.clear();
            openStart.reset();
        }
        Level& level = levels[report.level];
        level.row.level = report.level;
        if (report.started) {
            ++level.row.starts;
            if (triedBefore[report.level]) {
                ++level.row.retries;
            } else {
                triedBefore[report.level] = true;
                firstOpen[report.level] = true;
            }
            openStart = report;
            continue;
        }
        report.levelComplete ? ++level.row.wins : ++level.row.losses;
        if (firstOpen[report.level]) {
            firstOpen[report.level] = false;
            ++level.row.firstTries;
            level.row.firstTryWins += report.levelComplete ? 1 : 0;
        }
        if (openStart && openStart->level == report.level && openStart->timeMs && report.timeMs &&
            *report.timeMs >= *openStart->timeMs) {
            level.seconds.push_back(double(*report.timeMs - *openStart->timeMs) / 1000.0);
        }
        openStart.reset();
    }
    std::vector<LevelFunnelRow> rows;
    for (auto& [name, level] : levels) {
        if (!level.seconds.empty()) {
            auto middle = level.seconds.begin() + static_cast<std::ptrdiff_t>(level.seconds.size() / 2);
            std::nth_element(level.seconds.begin(), middle, level.seconds.end());
            double median = *middle;
            if (level.seconds.size() % 2 == 0) {
                median = (median + *std::max_element(level.seconds.begin(), middle)) / 2.0;
            }
            level.row.medianSeconds = median;
        }
        rows.push_back(std::move(level.row));
    }
    const auto number = [](const std::string& text) -> std::optional<long> {
        if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
            return std::nullopt;
        }
        return std::stol(text);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const LevelFunnelRow& a, const LevelFunnelRow& b) {
        const auto x = number(a.level);
        const auto y = number(b.level);
        if (x && y) {
            return *x < *y;
        }
        if (x || y) {
            return x.has_value();
        }
        return a.level < b.level;
    });
    return rows;
}
