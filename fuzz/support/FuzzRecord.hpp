// The record type the save-file fuzz targets load: one field of every kind a record may store, nested
// records and lists of lists included, so that generated files reach every branch of the record reader.
// Its name ("Fuzz::Progress") is what the binary file carries; the seeds are saved with this very type.
#pragma once

#include "kelvane/persistence/IData.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Fuzz {

enum class Difficulty : std::int32_t { Easy = 0, Hard = 2 };

struct Lap {
    int number = 0;
    float seconds = 0.0f;
    template <class V> void Reflect(V& v)
    {
        v("number", number);
        v("seconds", seconds);
    }
};

struct Stats {
    int best = 0;
    std::vector<Lap> laps;
    template <class V> void Reflect(V& v)
    {
        v("best", best);
        v("laps", laps);
    }
};

struct Progress : Kelvane::IData {
    int coins = 0;
    std::string name = "player";
    bool tutorialDone = false;
    float volume = 0.8f;
    double playTime = 0.0;
    std::uint8_t level = 1;
    std::int16_t lives = 3;
    std::int64_t score = 0;
    std::uint64_t seed = 0;
    Difficulty difficulty = Difficulty::Easy;
    Engine::Vector2 aim;
    Engine::Vector3 checkpoint;
    Engine::Color tint;
    std::vector<std::string> unlocked;
    std::vector<bool> stars;
    std::vector<std::vector<int>> grid;
    std::vector<Engine::Vector3> path;
    Stats stats;

    void Init() override { name = "new player"; }

    template <class V> void Reflect(V& v)
    {
        v("coins", coins);
        v("name", name);
        v("tutorialDone", tutorialDone);
        v("volume", volume);
        v("playTime", playTime);
        v("level", level);
        v("lives", lives);
        v("score", score);
        v("seed", seed);
        v("difficulty", difficulty);
        v("aim", aim);
        v("checkpoint", checkpoint);
        v("tint", tint);
        v("unlocked", unlocked);
        v("stars", stars);
        v("grid", grid);
        v("path", path);
        v("stats", stats);
    }
};

/// A record with every field away from its default, for the seeds.
inline Progress Sample()
{
    Progress record;
    record.coins = 1250;
    record.name = "Ada \u00e9\u4e2d";
    record.tutorialDone = true;
    record.volume = 0.35f;
    record.playTime = 5421.75;
    record.level = 12;
    record.lives = -1;
    record.score = -9007199254740993;
    record.seed = 18446744073709551615u;
    record.difficulty = Difficulty::Hard;
    record.aim = {0.5f, -1.25f};
    record.checkpoint = {10.0f, 2.5f, -300.125f};
    record.tint = {1.0f, 0.5f, 0.25f, 1.0f};
    record.unlocked = {"rails", "", "gates"};
    record.stars = {true, false, true};
    record.grid = {{1, 2, 3}, {}, {-4}};
    record.path = {{0, 0, 0}, {1, 2, 3}};
    record.stats.best = 7;
    record.stats.laps = {{1, 12.5f}, {2, 11.75f}};
    return record;
}

} // namespace Fuzz
