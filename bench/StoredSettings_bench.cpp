#include "platform/storage/StoredSettings.hpp"

#include "tests/support/TempDir.hpp"

#include <benchmark/benchmark.h>

using Engine::StoredSettings;

// One durable write: a committed, fully synced WAL frame per call (the level counter on a win).
static void BM_StoredSettingsSetIntDurable(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    int value = 0;
    for (auto _ : state) {
        StoredSettings::SetInt("Level", ++value);
    }
    StoredSettings::Close();
}
BENCHMARK(BM_StoredSettingsSetIntDurable)->Unit(benchmark::kMicrosecond);

// One read of a present key through the prepared statement (the level counter at scene load).
static void BM_StoredSettingsGetInt(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    StoredSettings::SetInt("Level", 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoredSettings::GetInt("Level"));
    }
    StoredSettings::Close();
}
BENCHMARK(BM_StoredSettingsGetInt)->Unit(benchmark::kMicrosecond);

// An absent key, which reads the default.
static void BM_StoredSettingsGetIntAbsent(benchmark::State& state)
{
    TempDir dir("splitrail-bench");
    StoredSettings::Open(dir / StoredSettings::FileName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoredSettings::GetInt("Absent"));
    }
    StoredSettings::Close();
}
BENCHMARK(BM_StoredSettingsGetIntAbsent)->Unit(benchmark::kMicrosecond);
