// Record types the persistence tests store, shared with the helper process of the kill tests (the binary
// file carries the type's name, so both sides must name the very same type).
#pragma once

#include "kelvane/persistence/IData.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace PersistenceTest {

enum class Difficulty : std::int32_t { Easy = 0, Hard = 2 };

struct Lap {
    int number = 0;
    float seconds = 0.0f;
    template <class V> void Reflect(V& v)
    {
        v("number", number);
        v("seconds", seconds);
    }
    bool operator==(const Lap&) const = default;
};

struct Stats {
    int best = 0;
    std::vector<Lap> laps;
    template <class V> void Reflect(V& v)
    {
        v("best", best);
        v("laps", laps);
    }
    bool operator==(const Stats&) const = default;
};

/// A player's progress with a field of every storable kind; initCalls is not stored.
struct Progress : Kelvane::IData {
    int coins = 0;
    std::string name = "player";
    bool tutorialDone = false;
    float volume = 0.8f;
    double playTime = 0.0;
    std::uint8_t level = 1;
    std::int64_t score = 0;
    std::uint64_t seed = 0;
    Difficulty difficulty = Difficulty::Easy;
    Engine::Vector2 aim;
    Engine::Vector3 checkpoint;
    Engine::Color tint;
    std::vector<std::string> unlocked;
    std::vector<bool> stars;
    std::vector<std::vector<int>> grid;
    Stats stats;
    int initCalls = 0;

    void Init() override
    {
        ++initCalls;
        coins = 100;
        name = "new player";
    }

    template <class V> void Reflect(V& v)
    {
        v("coins", coins);
        v("name", name);
        v("tutorialDone", tutorialDone);
        v("volume", volume);
        v("playTime", playTime);
        v("level", level);
        v("score", score);
        v("seed", seed);
        v("difficulty", difficulty);
        v("aim", aim);
        v("checkpoint", checkpoint);
        v("tint", tint);
        v("unlocked", unlocked);
        v("stars", stars);
        v("grid", grid);
        v("stats", stats);
    }
};

/// A second record type with one field in common with Progress.
struct Settings : Kelvane::IData {
    int coins = 0;
    float sensitivity = 1.0f;
    int initCalls = 0;

    void Init() override
    {
        ++initCalls;
        sensitivity = 2.0f;
    }

    template <class V> void Reflect(V& v)
    {
        v("coins", coins);
        v("sensitivity", sensitivity);
    }
};

/// The smallest record: two fields, for exact bytes and the kill tests.
struct Tally : Kelvane::IData {
    int count = 0;
    std::string label;
    int initCalls = 0;

    void Init() override { ++initCalls; }

    template <class V> void Reflect(V& v)
    {
        v("count", count);
        v("label", label);
    }
};

} // namespace PersistenceTest
