/*
 * Turns the stored win counter into a level number and a template index, and writes it back whole
 * or one win at a time.
 */
#include "game/LevelProgress.hpp"

#include "platform/storage/StoredSettings.hpp"

#include <algorithm>
#include <limits>

LevelProgress LevelProgress::Stored()
{
    return LevelProgress(Engine::StoredSettings::GetInt(StoredKey));
}

LevelProgress LevelProgress::AtLevel(int levelNumber)
{
    return LevelProgress(std::max(levelNumber, 1) - 1);
}

std::string LevelProgress::LevelText() const
{
    return std::to_string(LevelNumber());
}

int LevelProgress::TemplateIndex(int templateCount) const
{
    // % keeps the counter's sign, so the count is added before a second %: with 5 templates, -7
    // gives -2, then 3.
    return (counter_ % templateCount + templateCount) % templateCount;
}

LevelProgress LevelProgress::Advanced() const
{
    return LevelProgress(counter_ < std::numeric_limits<int>::max() ? counter_ + 1 : counter_);
}

void LevelProgress::Store() const
{
    Engine::StoredSettings::SetInt(StoredKey, counter_);
}

LevelProgress LevelProgress::StoreWin()
{
    return LevelProgress(Engine::StoredSettings::UpdateInt(
        StoredKey, 0, [](int counter) { return LevelProgress(counter).Advanced().Counter(); }));
}
