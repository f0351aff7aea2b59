// LevelProgress: how far the player has come, and the one place that knows how it is kept. The counter
// (levels won so far) lives in the stored settings under "Level", 0 when absent. Players see level
// counter + 1; the template played is counter mod the number of templates. A win adds one and holds the
// counter at INT_MAX, the largest value the store keeps, so the level number (64-bit for that reason)
// never wraps to a negative.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class LevelProgress {
public:
    /// The stored-settings key of the counter.
    static constexpr std::string_view StoredKey = "Level";

    explicit LevelProgress(int counter = 0) : counter_(counter) {}

    /// The counter as stored now.
    static LevelProgress Stored();
    /// The progress at which level `levelNumber` is played (1 is the first; lower numbers mean 1).
    static LevelProgress AtLevel(int levelNumber);

    int Counter() const { return counter_; }
    /// The level number players see: counter + 1.
    std::int64_t LevelNumber() const { return static_cast<std::int64_t>(counter_) + 1; }
    /// LevelNumber() as decimal text, the form the analytics reports and the label take.
    std::string LevelText() const;
    /// The index of the template to play among `templateCount` (> 0). A negative counter, which the game
    /// never writes, still selects one.
    int TemplateIndex(int templateCount) const;
    /// The progress after a win.
    LevelProgress Advanced() const;

    /// Writes the counter to the stored settings.
    void Store() const;
    /// Adds a win to the stored counter, read again and written in one step of the store: a win another
    /// game process on the same data directory stores at the same moment is kept too. The progress now
    /// stored.
    static LevelProgress StoreWin();

    bool operator==(const LevelProgress&) const = default;

private:
    int counter_;
};
