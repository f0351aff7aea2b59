// The search behind the level table's difficulty figure: the fewest grid steps of look-ahead, 0..most,
// with which a run of the level wins. Winning is monotone in the look-ahead (seeing further never plays
// worse), so a win at k and a loss at k - 1 settle the figure. Each run is a whole replay of the level, so
// the search starts at a guess (the figure of the level before it: the levels get harder slowly) and asks
// each step at most once. A loss is cheap when it comes early, a win always plays the level to its end, so
// upward the search walks a step at a time before it starts to stride.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace DifficultySearch {

/// What the search found: the figure in steps, or nothing when even `most` steps lose.
struct Found {
    std::optional<int> steps;
};

/// `wins(k)` plays one run with k steps of look-ahead: true when it wins, nothing when the level cannot be
/// played (the search stops there and gives nothing).
template <class Wins> std::optional<Found> Smallest(int most, int guess, Wins&& wins)
{
    std::vector<std::optional<bool>> known(static_cast<std::size_t>(most) + 1);
    bool failed = false;
    const auto ask = [&](int steps) {
        std::optional<bool>& result = known[static_cast<std::size_t>(steps)];
        if (!result && !failed) {
            result = wins(steps);
            failed = !result.has_value();
        }
        return result.value_or(false);
    };
    // Past this many single steps upward the stride doubles at each further loss.
    constexpr int SingleSteps = 4;

    int losing = -1;
    int winning = -1;
    guess = std::clamp(guess, 0, most);
    if (ask(guess)) {
        winning = guess;
        for (int stride = 1; winning > 0 && losing < 0 && !failed; stride *= 2) {
            const int below = std::max(winning - stride, 0);
            (ask(below) ? winning : losing) = below;
        }
    } else {
        losing = guess;
        for (int stride = 1, walked = 0; losing < most && winning < 0 && !failed; ++walked) {
            if (walked >= SingleSteps) {
                stride *= 2;
            }
            const int above = std::min(losing + stride, most);
            (ask(above) ? winning : losing) = above;
        }
    }
    while (winning >= 0 && winning - losing > 1 && !failed) {
        const int middle = (losing + winning) / 2;
        (ask(middle) ? winning : losing) = middle;
    }
    if (failed) {
        return std::nullopt;
    }
    return Found{winning >= 0 ? std::optional<int>(winning) : std::nullopt};
}

} // namespace DifficultySearch
