/// @struct Engine::AnalyticsReport
/// One report to the publisher's analytics SDK: a game started (with the level number text) or a game
/// finished (completion flag, score, level number text, extra properties). Stored as one JSON object per
/// line, keys in the order the SDK takes the arguments, e.g.
///   {"event":"GameFinished","levelComplete":true,"score":0.0,"level":"12","properties":{}}
/// A score that is not finite is written as null and read back as NaN.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Extra key and value pairs of a report.
using AnalyticsProperties = std::map<std::string, std::string>;

struct AnalyticsReport {
    /// A start or an end of a level.
    enum class Kind { GameStarted, GameFinished };

    /// A start or an end of a level.
    Kind kind = Kind::GameStarted;
    /// The level's name.
    std::string level;
    /// Whether the level was won (ends only).
    bool levelComplete = false;
    /// The score (ends only).
    float score = 0;
    /// Extra key and value pairs.
    AnalyticsProperties properties;

    /// The report of a level's start.
    static AnalyticsReport Started(std::string level);
    /// The report of a level's end.
    static AnalyticsReport Finished(bool levelComplete, float score, std::string level,
                                    AnalyticsProperties properties = {});

    /// The JSON line, without its newline.
    std::string ToJsonLine() const;
    /// The report in a line written by ToJsonLine; nullopt for anything else.
    static std::optional<AnalyticsReport> FromJsonLine(std::string_view line);

    /// Equal when every field is.
    bool operator==(const AnalyticsReport&) const = default;
};

} // namespace Engine
