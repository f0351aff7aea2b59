/*
 * Scores a finished run and keeps the best stars and the farthest percentage per template;
 * recording reads the old value first and writes only a higher one.
 */
#include "game/LevelStars.hpp"

#include "platform/storage/StoredSettings.hpp"

#include <algorithm>

using namespace Engine;

int LevelStars::Earned(const Run& run)
{
    if (!run.won) {
        return 0;
    }
    const bool clean = run.throwBacks == 0;
    // The third star needs the second: without throw-backs, 4 perfect gates of 4 give 3 and 3 of 4
    // give 2, while one throw-back leaves 1 either way. A level without gates passes as 0 >= 0.
    return 1 + (clean ? 1 : 0) + (clean && run.perfectGates >= run.gates ? 1 : 0);
}

std::string LevelStars::StarsKey(int templateNumber)
{
    return "Stars" + std::to_string(templateNumber);
}

std::string LevelStars::BestKey(int templateNumber)
{
    return "Best" + std::to_string(templateNumber);
}

int LevelStars::Stars(int templateNumber)
{
    return std::clamp(StoredSettings::GetInt(StarsKey(templateNumber)), 0, 3);
}

int LevelStars::RecordStars(int templateNumber, int stars)
{
    const int stored = Stars(templateNumber);
    if (stars > stored) {
        StoredSettings::SetInt(StarsKey(templateNumber), std::min(stars, 3));
        return std::min(stars, 3);
    }
    return stored;
}

int LevelStars::Total(int templateCount)
{
    int total = 0;
    for (int number = 1; number <= templateCount; ++number) {
        total += Stars(number);
    }
    return total;
}

int LevelStars::BestPercent(int templateNumber)
{
    return std::clamp(StoredSettings::GetInt(BestKey(templateNumber)), 0, 100);
}

int LevelStars::RecordPercent(int templateNumber, int percent)
{
    // Clamped before comparing, so 140 counts as 100 and does not replace a stored 100.
    percent = std::clamp(percent, 0, 100);
    const int stored = BestPercent(templateNumber);
    if (percent > stored) {
        StoredSettings::SetInt(BestKey(templateNumber), percent);
        return percent;
    }
    return stored;
}
